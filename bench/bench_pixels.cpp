// What a candidate sees on a real X server: the pixels of the page area after
// a real click, watched by bench_pixelwatch (XTEST clicks, MIT-SHM reads every
// 2 ms), for the program's windows and, side by side in the same run, for bare
// QWebEngineViews that write the same pages:
//  - Next: the click on "cmd_buttons_0" until the page area first changes and
//    until it last changes; the bare view's button writes the same page with
//    one document.write;
//  - Start Quiz: the click on "Command1" until the first question has settled
//    (its last change); the bare reference opens a window with a fresh view,
//    loads blank.htm and writes the same page;
//  - the answer window after a wrong answer: the click on Next until its page
//    has settled; the bare reference opens a dialog with a fresh view, loads
//    blank.htm and writes the same page.
// Run under Xvfb with QT_QPA_PLATFORM=xcb (bench_all does, through xvfb-run).
//   bench_pixels [--tests N] [--nexts N] [--answers N] [--bin DIR] [--dump DIR] [--verbose]

#include "benchutil.h"
#include "testsession.h"
#include "webprobe.h"

#include "testrun/theanswer.h"
#include "testrun/webbrowser.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QWebEngineView>
#include <functional>

using namespace kzbench;

namespace {

const int kQuietMs = 300;
const int kTimeoutMs = 4000;

QRect onScreen(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QPoint centreOf(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

// bench_pixelwatch, driven through its standard input and output.
class Watcher : public QObject {
public:
    struct Result {
        double first = -1, last = -1, seen = -1;
        int changes = 0;
        bool ok = false;
        QString times;
        // When the region had settled: its last change, or when it was first
        // read if it never changed after that.
        double settled() const { return last >= 0 ? last : seen; }
    };

    bool start(const QString &program)
    {
        m_process.setProgram(program);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(&m_process, &QProcess::readyReadStandardOutput, this, &Watcher::readLines);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QEventLoop loop;
        m_onLine = [&](const QString &l) {
            if (l == QLatin1String("ready"))
                loop.quit();
        };
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        m_onLine = nullptr;
        return m_process.state() == QProcess::Running;
    }
    ~Watcher() override
    {
        send(QStringLiteral("quit"));
        m_process.waitForFinished(2000);
    }

    // Sends a command and waits for its answer; `onResult` runs as soon as the
    // answer arrives, in whatever event loop is running then (for instance a
    // modal window's, which it may close).
    Result run(const QString &command, const std::function<void()> &onResult = {})
    {
        Result r;
        QEventLoop loop;
        bool done = false;
        m_onLine = [&](const QString &l) {
            const QStringList f = l.split(QLatin1Char(' '));
            if (f.value(0) != QLatin1String("result") || f.size() < 5)
                return;
            r.first = f[1].toDouble();
            r.last = f[2].toDouble();
            r.changes = f[3].toInt();
            r.seen = f[4].toDouble();
            r.times = f.value(5);
            r.ok = r.seen >= 0;
            done = true;
            m_onLine = nullptr;
            if (onResult)
                onResult();
            loop.quit();
        };
        send(command);
        QTimer::singleShot(kTimeoutMs + 5000, &loop, &QEventLoop::quit);
        if (!done)
            loop.exec();
        return r;
    }
    Result watch(const QRect &region, const QPoint &click)
    {
        return run(QStringLiteral("watch %1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(region.x())
                       .arg(region.y())
                       .arg(region.width())
                       .arg(region.height())
                       .arg(kQuietMs)
                       .arg(kTimeoutMs)
                       .arg(click.x())
                       .arg(click.y()));
    }
    // The window the click opens reports its region through `region`.
    Result watchNew(const QPoint &click, const std::function<void()> &onResult = {})
    {
        return run(QStringLiteral("watchnew %1 %2 %3 %4").arg(kQuietMs).arg(kTimeoutMs).arg(click.x()).arg(click.y()), onResult);
    }
    void region(const QRect &r)
    {
        send(QStringLiteral("region %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    }
    void dump(const QString &file, const QRect &r)
    {
        QEventLoop loop;
        m_onLine = [&](const QString &) { loop.quit(); };
        send(QStringLiteral("dump %1 %2 %3 %4 %5").arg(file).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        m_onLine = nullptr;
    }

private:
    void send(const QString &line)
    {
        if (m_process.state() != QProcess::Running)
            return;
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(1000);  // now, not when the event loop gets to it
    }
    void readLines()
    {
        m_pending += m_process.readAllStandardOutput();
        int nl;
        while ((nl = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(nl));
            m_pending.remove(0, nl + 1);
            // A copy: the handler may replace itself while it runs.
            if (const auto handler = m_onLine)
                handler(line);
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    std::function<void(const QString &)> m_onLine;
};

// Tells the watcher where a window that a click opens shows its page: on the
// show event of the first widget that `matches`, before the window is mapped.
class RegionReporter : public QObject {
public:
    explicit RegionReporter(Watcher &w) : m_watcher(w) { qApp->installEventFilter(this); }
    void arm(std::function<bool(QWidget *)> matches) { m_matches = std::move(matches); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && m_matches && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (m_matches(w)) {
                m_matches = nullptr;
                m_watcher.region(onScreen(w));
            }
        }
        return false;
    }

private:
    Watcher &m_watcher;
    std::function<bool(QWidget *)> m_matches;
};

void writeBare(QWebEngineView *view, const QString &page)
{
    const QByteArray j = QJsonDocument::fromVariant(QVariantList{page}).toJson(QJsonDocument::Compact);
    view->page()->runJavaScript(QStringLiteral("document.open(); document.write(") + QString::fromUtf8(j.mid(1, j.size() - 2))
                                + QStringLiteral("); document.close();"));
}

// The references: a warm view the size of the test window's browser whose
// "Next" writes the page it is given with one document.write; "Start" and
// "Answer" open a window with a fresh view that loads blank.htm and then
// writes the page, as the test and answer windows do.
class BarePanel : public QWidget {
public:
    QWebEngineView *view;
    QPushButton *next, *start, *answer;
    QString page;  // what the next click writes
    QPointer<QWidget> opened;

    explicit BarePanel(const QString &blank) : m_blank(QUrl::fromLocalFile(blank))
    {
        setWindowTitle(QStringLiteral("bare view"));
        setGeometry(10, 10, 672, 440);
        view = new QWebEngineView(this);
        view->setGeometry(0, 0, 625, 385);
        next = new QPushButton(QStringLiteral("Next"), this);
        next->setGeometry(592, 400, 73, 25);
        start = new QPushButton(QStringLiteral("Start"), this);
        start->setGeometry(8, 400, 73, 25);
        answer = new QPushButton(QStringLiteral("Answer"), this);
        answer->setGeometry(96, 400, 73, 25);
        connect(next, &QPushButton::clicked, this, [this] { writeBare(view, page); });
        connect(start, &QPushButton::clicked, this, [this] { open(QRect(10, 500, 672, 460), QRect(0, 0, 625, 385)); });
        connect(answer, &QPushButton::clicked, this, [this] { open(QRect(1380, 10, 630, 443), QRect(8, 8, 617, 361)); });
        view->load(m_blank);
    }
    void closeOpened()
    {
        delete opened.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    void open(const QRect &window, const QRect &browser)
    {
        closeOpened();
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("bare window"));
        w->setGeometry(window);
        auto *v = new QWebEngineView(w);
        v->setObjectName(QStringLiteral("bare browser"));
        v->setGeometry(browser);
        const QString text = page;
        connect(v, &QWebEngineView::loadFinished, v, [v, text] { writeBare(v, text); }, Qt::SingleShotConnection);
        w->show();
        v->load(m_blank);
        opened = w;
    }
    QUrl m_blank;
};

struct Figures {
    std::vector<double> nextFirst, nextLast, bareFirst, bareLast;
    std::vector<double> start, bareStart, answer, bareAnswer;
    int nextOnce = 0, bareOnce = 0, nexts = 0, missed = 0;
    double firstStart = -1;
};

bool isTestBrowser(QWidget *w)
{
    return w->objectName() == QLatin1String("WebBrowser1") && qobject_cast<kz::quest *>(w->window());
}

bool isAnswerBrowser(QWidget *w)
{
    return w->objectName() == QLatin1String("text1") && qobject_cast<kz::theanswer *>(w->window());
}

bool isBareBrowser(QWidget *w)
{
    return w->objectName() == QLatin1String("bare browser");
}

// One test: Start Quiz, `nexts` measured Nexts, `answers` answer windows, then
// Next without watching until the results window.
bool runTest(Session &s, Watcher &watcher, RegionReporter &reporter, BarePanel &bare, int nexts, int answers, const QString &dumpDir,
             bool verbose, Figures &f)
{
    kz::pick_a_quiz *setup = s.openSetup(1000);
    if (!prepareQuizA(setup)) {
        std::printf("  no setup window with Quiz A and Command1\n");
        return false;
    }
    auto *startButton = setup->findChild<QPushButton *>(QStringLiteral("Command1"));
    settle(300);  // the setup window on screen before the pointer goes there
    reporter.arm(isTestBrowser);
    const auto start = watcher.watchNew(centreOf(startButton));
    kz::quest *q = s.test();
    if (!q || !start.ok) {
        std::printf("  Start Quiz: no test window seen\n");
        return false;
    }
    f.start.push_back(start.settled());
    if (f.firstStart < 0)
        f.firstStart = start.settled();
    bare.page = pageOnScreen(s.program);
    reporter.arm(isBareBrowser);
    const auto bareStart = watcher.watchNew(centreOf(bare.start));
    bare.closeOpened();
    if (bareStart.ok)
        f.bareStart.push_back(bareStart.settled());
    writeBare(bare.view, bare.page);  // both views start from the same page
    settle(kQuietMs);

    auto *next = q->findChild<QPushButton *>(QStringLiteral("cmd_buttons_0"));
    kz::Program &p = s.program;
    // Each window is watched in a block of its own, active throughout as in
    // use: the bare view then writes the pages the test window showed. (Clicks
    // that alternate between windows would make each one also re-activate its
    // window and its page, a cost no candidate pays.)
    QStringList pages;
    std::vector<Watcher::Result> ours, refs;
    q->activateWindow();
    settle(kQuietMs);
    for (int i = 0; i < nexts && p.run.position < p.plan.N; ++i) {
        ours.push_back(watcher.watch(onScreen(q->WebBrowser1), centreOf(next)));
        pages << pageOnScreen(p);
        if (!dumpDir.isEmpty() && f.nexts == 0 && i == 0)
            watcher.dump(dumpDir + QStringLiteral("/next_ours.ppm"), onScreen(q->WebBrowser1));
    }
    bare.activateWindow();
    settle(kQuietMs);
    for (const QString &page : pages) {
        bare.page = page;
        refs.push_back(watcher.watch(onScreen(bare.view), centreOf(bare.next)));
        if (!dumpDir.isEmpty() && f.nexts == 0 && refs.size() == 1)
            watcher.dump(dumpDir + QStringLiteral("/next_bare.ppm"), onScreen(bare.view));
    }
    for (size_t i = 0; i < ours.size(); ++i) {
        ++f.nexts;
        if (verbose)
            std::printf("    Next %d: changes at %s ms; bare view at %s ms\n", f.nexts, qPrintable(ours[i].times), qPrintable(refs[i].times));
        if (ours[i].first < 0 || refs[i].first < 0) {
            ++f.missed;
            continue;
        }
        f.nextFirst.push_back(ours[i].first);
        f.nextLast.push_back(ours[i].last);
        f.bareFirst.push_back(refs[i].first);
        f.bareLast.push_back(refs[i].last);
        f.nextOnce += ours[i].changes == 1 ? 1 : 0;
        f.bareOnce += refs[i].changes == 1 ? 1 : 0;
    }
    q->activateWindow();
    settle(kQuietMs);

    // Nothing is chosen, so the answer is wrong; with the option on, Next
    // opens the answer window, which the watcher's answer closes again.
    for (int i = 0; i < answers && p.run.position < p.plan.N; ++i) {
        if ((p.run.input_kind != kz::kinds::radio && p.run.input_kind != kz::kinds::check) || p.run.correct_count < 1) {
            next->click();
            continue;
        }
        p.options.show_when_wrong = 1;
        QString answerPage;
        reporter.arm(isAnswerBrowser);
        const auto shown = watcher.watchNew(centreOf(next), [&] {
            auto *a = qobject_cast<kz::theanswer *>(s.windows->window(kz::WindowId::theanswer));
            if (!a)
                return;
            answerPage = a->text1->evaluate(QStringLiteral("document.documentElement.outerHTML")).toString();
            if (!dumpDir.isEmpty() && f.answer.empty())
                watcher.dump(dumpDir + QStringLiteral("/answer_ours.ppm"), onScreen(a->text1));
            a->Closeb->click();
        });
        p.options.show_when_wrong = 0;
        if (!shown.ok || answerPage.isEmpty()) {
            std::printf("  the answer window was not seen\n");
            continue;
        }
        f.answer.push_back(shown.settled());
        bare.page = answerPage;
        reporter.arm(isBareBrowser);
        const auto ref = watcher.watchNew(centreOf(bare.answer));
        if (!dumpDir.isEmpty() && f.bareAnswer.empty() && bare.opened)
            watcher.dump(dumpDir + QStringLiteral("/answer_bare.ppm"), onScreen(bare.opened->findChild<QWebEngineView *>()));
        bare.closeOpened();
        if (ref.ok)
            f.bareAnswer.push_back(ref.settled());
    }
    while (p.run.position < p.plan.N)
        next->click();
    next->click();  // the last Next ends the test
    return s.windows->isLoaded(kz::WindowId::finalscore);
}

void row(const QString &what, const Stats &ours, const Stats &ref, const QString &target, double limit)
{
    const double ratio = ref.median > 0 ? ours.median / ref.median : -1;
    kzbench::printRow(what, QStringLiteral("ms"), ours.median, ref.median, ratio, target, limit < 0 || (ratio >= 0 && ratio <= limit));
}

}  // namespace

int main(int argc, char *argv[])
{
    const auto app = kzbench::startAsMain(argc, argv);

    QCommandLineParser args;
    args.addOption({QStringLiteral("tests"), QStringLiteral("Whole tests to run."), QStringLiteral("n"), QStringLiteral("5")});
    args.addOption({QStringLiteral("nexts"), QStringLiteral("Nexts watched per test."), QStringLiteral("n"), QStringLiteral("12")});
    args.addOption({QStringLiteral("answers"), QStringLiteral("Answer windows watched per test."), QStringLiteral("n"), QStringLiteral("2")});
    args.addOption({QStringLiteral("bin"), QStringLiteral("Program folder (default: ../bin beside this program)."), QStringLiteral("dir")});
    args.addOption({QStringLiteral("dump"), QStringLiteral("Write pictures of the watched regions here."), QStringLiteral("dir")});
    args.addOption({QStringLiteral("verbose"), QStringLiteral("Print the time of every change of every Next.")});
    args.process(*app);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::printf("bench_pixels needs an X server (QT_QPA_PLATFORM=xcb), not %s\n", qPrintable(QGuiApplication::platformName()));
        return 1;
    }

    Watcher watcher;
    if (!watcher.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_pixelwatch"))) {
        std::printf("bench_pixelwatch did not start\n");
        return 1;
    }
    RegionReporter reporter(watcher);
    Session s(binFolder(args));
    BarePanel bare(binFolder(args) + QStringLiteral("juniper/blank.htm"));
    bare.show();
    settle(500);

    const int tests = qMax(1, args.value(QStringLiteral("tests")).toInt());
    Figures f;
    for (int i = 0; i < tests; ++i) {
        const size_t before = f.nextLast.size();
        if (!runTest(s, watcher, reporter, bare, args.value(QStringLiteral("nexts")).toInt(), args.value(QStringLiteral("answers")).toInt(),
                     args.value(QStringLiteral("dump")), args.isSet(QStringLiteral("verbose")), f)) {
            std::printf("test %d did not run to the results window\n", i + 1);
            return 1;
        }
        const std::vector<double> last(f.nextLast.begin() + long(before), f.nextLast.end()),
            bareLast(f.bareLast.begin() + long(before), f.bareLast.end());
        std::printf("  test %d: start settled %.1f ms (bare %.1f), Next last change median %.1f ms (bare %.1f)\n", i + 1, f.start.back(),
                    f.bareStart.empty() ? -1.0 : f.bareStart.back(), stats(last).median, stats(bareLast).median);
    }

    std::printf("Pixels under X (%s, Quiz A, %d tests; page area read every 2 ms, settled = no change for %d ms):\n",
                qPrintable(s.program.header.test_name), tests, kQuietMs);
    const auto nextFirst = stats(f.nextFirst), nextLast = stats(f.nextLast), bareFirst = stats(f.bareFirst), bareLast = stats(f.bareLast);
    printStats("Next: click -> page area first changes", nextFirst, "ms");
    printStats("Next: click -> page area last changes", nextLast, "ms");
    printStats("bare view: click -> page area first changes", bareFirst, "ms");
    printStats("bare view: click -> page area last changes", bareLast, "ms");
    const int measured = int(f.nextLast.size());
    std::printf("  Nexts whose page changed once (first = last): %d of %d; bare view %d of %d; not seen: %d\n", f.nextOnce, measured,
                f.bareOnce, measured, f.missed);
    const auto start = stats(f.start), bareStart = stats(f.bareStart), answer = stats(f.answer), bareAnswer = stats(f.bareAnswer);
    printStats("Start Quiz: click -> first question settled", start, "ms");
    printStats("bare window: click -> fresh view loaded and written", bareStart, "ms");
    printStats("answer window: Next -> answer page settled", answer, "ms");
    printStats("bare dialog: click -> fresh view loaded and written", bareAnswer, "ms");

    row(QStringLiteral("X11: Next -> page last changes (vs bare view write)"), nextLast, bareLast, QStringLiteral("<= 1.3 x bare"), 1.3);
    row(QStringLiteral("X11: Next -> page first changes (vs bare view write)"), nextFirst, bareFirst, QStringLiteral("-"), -1);
    const double once = measured ? 100.0 * f.nextOnce / measured : 0, bareOnce = measured ? 100.0 * f.bareOnce / measured : 0;
    kzbench::printRow(QStringLiteral("X11: Nexts painted in one change (vs bare view)"), QStringLiteral("%"), once, bareOnce, -1,
                      QStringLiteral("most (> 50 %)"), once > 50);
    row(QStringLiteral("X11: Start Quiz -> first question settled (vs bare)"), start, bareStart, QStringLiteral("-"), -1);
    kzbench::printRow(QStringLiteral("  same, first test after start-up"), QStringLiteral("ms"), f.firstStart, -1, -1, QStringLiteral("-"), true);
    row(QStringLiteral("X11: answer window after a wrong answer settled (vs bare)"), answer, bareAnswer, QStringLiteral("-"), -1);
    return f.missed * 4 > f.nexts ? 2 : 0;
}
