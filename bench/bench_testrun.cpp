// The test run in-process, built as the window tests build it (real windows,
// real seams except the dialogs, the real Juniper bank and installation files):
//  - Start Quiz: the click on "Command1" until the first question page is painted;
//  - Next: the click on "cmd_buttons_0" until the next page is painted, over a
//    whole Quiz A, each page also written into a bare warm QWebEngineView;
// "Painted" = the click (or the bare write) has returned and the page then ran
// one requestAnimationFrame callback (see webprobe.h).
//   bench_testrun [--tests N] [--bin DIR]            measure, print figures and rows
//   bench_testrun --memory [--dump-page FILE]         one test only, for bench_all's sampler

#include "benchutil.h"
#include "testsession.h"
#include "webprobe.h"

#include "testrun/webbrowser.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QWebEngineView>

using namespace kzbench;

namespace {

struct TestFigures {
    double startClick = 0, startPainted = 0;
    std::vector<double> nextClick, nextPainted, bareWrite, barePainted;
    double lastNext = 0;
    int questions = 0, identical = 0, compared = 0, timeouts = 0;
    bool resultsShown = false, endedProgram = false;
    QString firstPage;
};

// One whole test: Start Quiz, then Next until the results window. With a
// bare view, each new page is also written there right after the test window showed it.
bool runTest(Session &s, kz::pick_a_quiz *setup, QWebEngineView *bare, TestFigures &f)
{
    if (!prepareQuizA(setup)) {
        std::printf("  no setup window with Quiz A and Command1\n");
        return false;
    }
    auto *start = setup->findChild<QPushButton *>(QStringLiteral("Command1"));
    QElapsedTimer t;
    t.start();
    start->click();
    f.startClick = msSince(t);
    kz::quest *q = s.test();
    if (!q) {
        std::printf("  Start Quiz opened no test window (message boxes: %d)\n", s.dialogs->asked);
        return false;
    }
    f.timeouts += kzbench::waitForFrame(q->WebBrowser1->page()) ? 0 : 1;
    f.startPainted = msSince(t);
    f.questions = s.program.plan.N;
    f.firstPage = pageOnScreen(s.program);
    if (bare) {
        // Warm the bare view with the same first page.
        kzbench::writeDocument(bare->page(), f.firstPage);
        kzbench::waitForFrame(bare->page());
    }

    auto *next = q->findChild<QPushButton *>(QStringLiteral("cmd_buttons_0"));
    while (s.program.run.position < s.program.plan.N) {
        t.start();
        next->click();
        f.nextClick.push_back(msSince(t));
        f.timeouts += kzbench::waitForFrame(q->WebBrowser1->page()) ? 0 : 1;
        f.nextPainted.push_back(msSince(t));
        if (!bare)
            continue;
        const QString page = pageOnScreen(s.program);
        t.start();
        kzbench::writeDocument(bare->page(), page);
        f.bareWrite.push_back(msSince(t));
        f.timeouts += kzbench::waitForFrame(bare->page()) ? 0 : 1;
        f.barePainted.push_back(msSince(t));
        // The two views must hold the same page, or the comparison is void.
        ++f.compared;
        f.identical += bodyOf(q->WebBrowser1->page()) == bodyOf(bare->page()) ? 1 : 0;
    }
    // The last Next ends the test and shows the results window.
    const int endsBefore = s.app->ends;
    t.start();
    next->click();
    f.lastNext = msSince(t);
    f.endedProgram = s.app->ends > endsBefore;
    f.resultsShown = s.windows->isLoaded(kz::WindowId::finalscore);
    return s.program.run.position >= s.program.plan.N;
}

// The steps of the first page of a test window, one by one, on a fresh
// browser as the test window creates it: what Start Quiz spends its time on.
// Then the cost of one script round trip, which Next pays per form read and
// per step after the write.
void breakdown(const QString &blank, const QString &page, int runs)
{
    std::vector<double> create, navigate, write, font, focus, hook, frame, roundTrip;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto *window = new QWidget;
        window->resize(673, 460);
        auto *b = new kz::WebBrowser(window);
        b->setGeometry(0, 0, 625, 385);
        window->show();
        create.push_back(msSince(t));
        t.start();
        QEventLoop loop;
        QObject::connect(b, &kz::WebBrowser::completed, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        b->navigate(QStringLiteral("FILE://") + blank);
        loop.exec();
        navigate.push_back(msSince(t));
        t.start();
        b->writeDocument(page);
        write.push_back(msSince(t));
        t.start();
        b->applyPageFont(12, QStringLiteral("Times New Roman"));
        font.push_back(msSince(t));
        t.start();
        b->focusFirstFormControl();
        focus.push_back(msSince(t));
        t.start();
        b->hookExhibitLinks(window, QStringLiteral("deleteLater"));
        hook.push_back(msSince(t));
        t.start();
        kzbench::waitForFrame(b->page());
        frame.push_back(msSince(t));
        for (int k = 0; k < 20; ++k) {
            t.start();
            b->evaluate(QStringLiteral("1"));
            roundTrip.push_back(msSince(t));
        }
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kzbench::settle(200);
    }
    std::printf("First page on a fresh browser, step by step (%d runs):\n", runs);
    kzbench::printStats("create the browser and show its window", kzbench::stats(create), "ms");
    kzbench::printStats("navigate to blank.htm until completed", kzbench::stats(navigate), "ms");
    kzbench::printStats("writeDocument", kzbench::stats(write), "ms");
    kzbench::printStats("applyPageFont", kzbench::stats(font), "ms");
    kzbench::printStats("focusFirstFormControl", kzbench::stats(focus), "ms");
    kzbench::printStats("hookExhibitLinks", kzbench::stats(hook), "ms");
    kzbench::printStats("then one animation frame", kzbench::stats(frame), "ms");
    kzbench::printStats("one script round trip (evaluate)", kzbench::stats(roundTrip), "ms");
}

int memoryRun(const QCommandLineParser &args)
{
    Session s(binFolder(args));
    TestFigures f;
    const bool ok = runTest(s, s.openSetup(1000), nullptr, f);
    if (args.isSet(QStringLiteral("dump-page"))) {
        QFile out(args.value(QStringLiteral("dump-page")));
        if (out.open(QIODevice::WriteOnly))
            out.write(f.firstPage.toUtf8());
        QTextStream(stdout) << "base: " << s.program.install.resource_folder << "blank.htm" << Qt::endl;
    }
    kzbench::settle(1000);
    QTextStream(stdout) << "memory run: " << f.questions << " questions" << (ok ? "" : ", FAILED") << Qt::endl;
    return ok ? 0 : 1;
}

int measureRun(const QCommandLineParser &args)
{
    const int tests = qMax(1, args.value(QStringLiteral("tests")).toInt());
    Session s(binFolder(args));

    kz::pick_a_quiz *setup = s.openSetup(1000);
    if (!setup) {
        std::printf("the setup window did not open (program folder %s)\n", qPrintable(s.program.install.program_folder));
        return 1;
    }
    QWebEngineView bare;
    bare.setWindowTitle(QStringLiteral("bare view"));
    bare.resize(625, 385);
    bare.show();
    bare.load(QUrl::fromLocalFile(s.program.install.resource_folder + QStringLiteral("blank.htm")));
    if (!kzbench::waitForLoad(bare.page()))
        std::printf("  the bare view did not load blank.htm from %s\n", qPrintable(s.program.install.resource_folder));

    QString firstPage;
    std::vector<double> startClick, startPainted, nextClick, nextPainted, bareWrite, barePainted, lastNext;
    double firstStart = 0;
    int identical = 0, compared = 0, timeouts = 0, questions = 0, resultsShown = 0, endedProgram = 0;
    for (int i = 0; i < tests; ++i) {
        if (i > 0)
            setup = s.openSetup(300);
        TestFigures f;
        if (!runTest(s, setup, &bare, f)) {
            std::printf("test %d did not run to the results window\n", i + 1);
            return 1;
        }
        if (i == 0) {
            firstStart = f.startPainted;
            firstPage = f.firstPage;
        }
        startClick.push_back(f.startClick);
        startPainted.push_back(f.startPainted);
        lastNext.push_back(f.lastNext);
        auto append = [](std::vector<double> &to, const std::vector<double> &from) { to.insert(to.end(), from.begin(), from.end()); };
        append(nextClick, f.nextClick);
        append(nextPainted, f.nextPainted);
        append(bareWrite, f.bareWrite);
        append(barePainted, f.barePainted);
        resultsShown += f.resultsShown ? 1 : 0;
        endedProgram += f.endedProgram ? 1 : 0;
        identical += f.identical;
        compared += f.compared;
        timeouts += f.timeouts;
        questions = f.questions;
        std::printf("  test %d: %d questions, start %.1f ms, Next median %.2f ms, bare median %.2f ms\n", i + 1, f.questions,
                    f.startPainted, kzbench::stats(f.nextPainted).median, kzbench::stats(f.barePainted).median);
    }

    std::printf("Test run (%s, Quiz A, %d tests of %d questions):\n", qPrintable(s.program.header.test_name), tests, questions);
    kzbench::printStats("Start Quiz: click returned (first page written)", kzbench::stats(startClick), "ms");
    const auto start = kzbench::stats(startPainted);
    kzbench::printStats("Start Quiz: first question painted", start, "ms");
    std::printf("  %-52s %9.2f ms\n", "Start Quiz: first question painted, first test", firstStart);
    kzbench::printStats("Next: click returned (next page written)", kzbench::stats(nextClick), "ms");
    const auto next = kzbench::stats(nextPainted);
    kzbench::printStats("Next: next question painted", next, "ms");
    kzbench::printStats("bare view: write returned", kzbench::stats(bareWrite), "ms");
    const auto bareStats = kzbench::stats(barePainted);
    kzbench::printStats("bare view: page painted", bareStats, "ms");
    kzbench::printStats("last Next: click returned", kzbench::stats(lastNext), "ms");
    std::printf("  after the last Next: results window loaded in %d of %d tests; exit routine ran in %d\n", resultsShown, tests,
                endedProgram);
    std::printf("  pages identical in both views: %d of %d; frame waits timed out: %d; message boxes: %d\n", identical,
                compared, timeouts, s.dialogs->asked);

    breakdown(s.program.install.resource_folder + QStringLiteral("blank.htm"), firstPage, qMax(3, tests));

    kzbench::printRow(QStringLiteral("Start Quiz -> first question painted"), QStringLiteral("ms"), start.median, -1, -1,
                      QStringLiteral("<= 250 ms"), start.median <= 250);
    kzbench::printRow(QStringLiteral("  same, first test after start-up"), QStringLiteral("ms"), firstStart, -1, -1,
                      QStringLiteral("<= 250 ms"), firstStart <= 250);
    const double ratio = bareStats.median > 0 ? next.median / bareStats.median : -1;
    kzbench::printRow(QStringLiteral("Next -> next question painted (vs bare view write)"), QStringLiteral("ms"), next.median,
                      bareStats.median, ratio, QStringLiteral("<= 1.3 x bare"), ratio >= 0 && ratio <= 1.3);
    return identical == compared && timeouts == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char *argv[])
{
    const auto app = kzbench::startAsMain(argc, argv);

    QCommandLineParser args;
    args.addOption({QStringLiteral("tests"), QStringLiteral("Whole tests to run."), QStringLiteral("n"), QStringLiteral("5")});
    args.addOption({QStringLiteral("bin"), QStringLiteral("Program folder (default: ../bin beside this program)."), QStringLiteral("dir")});
    args.addOption({QStringLiteral("memory"), QStringLiteral("Run one test only, nothing else.")});
    args.addOption({QStringLiteral("dump-page"), QStringLiteral("With --memory: write the first page here."), QStringLiteral("file")});
    args.process(*app);
    return args.isSet(QStringLiteral("memory")) ? memoryRun(args) : measureRun(args);
}
