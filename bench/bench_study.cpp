// The study record's two figures, in-process, with the real windows, the real
// Juniper bank and the installation files of the build:
//  - Next with and without recording: the click on "cmd_buttons_0" until it
//    returns, over whole Quiz A tests, the Nexts taking turns between no
//    study record and recording into a record that already holds 10,000
//    answers; and the commit of one answer alone;
//  - Study Progress: from creating the window until it has painted (shown,
//    exposed, repainted) over a generated record of 10,000 answers; the row
//    gives the median open and meets its target when the first open does too.
//   bench_study [--tests N] [--opens N] [--bin DIR]

#include "benchutil.h"
#include "testsession.h"

#include "study/studyprogress.h"
#include "study/studysession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <memory>
#include <unistd.h>

namespace {

using kzbench::msSince;
using kzbench::Session;
using kzbench::settle;

// Quiz A with the answer windows off, then every Next; the click times. The
// Nexts take turns recording and not, so both meet the same machine load.
bool runTest(Session &s, const std::shared_ptr<kz::study::StudySession> &recording, int turn, std::vector<double> &without,
             std::vector<double> &with)
{
    kz::pick_a_quiz *setup = s.openSetup(300);
    if (!setup)
        return false;
    setup->which_quiz[1]->click();
    setup->answer_when_wrong->setChecked(false);
    setup->answer_when_right->setChecked(false);
    setup->Command1->click();
    auto *q = qobject_cast<kz::quest *>(s.windows->window(kz::WindowId::quest));
    if (!q)
        return false;
    settle(200);
    QElapsedTimer t;
    while (s.program.run.position < s.program.plan.N) {
        const bool record = turn++ % 2 == 1;
        s.program.study_session = record ? recording : nullptr;
        t.start();
        q->cmd_buttons[0]->click();
        (record ? with : without).push_back(msSince(t));
        QCoreApplication::processEvents();
    }
    s.program.study_session = recording;
    q->cmd_buttons[0]->click();  // the results
    return true;
}

// A record of `n` answers of one student over 90 days, in tests of 40.
void fillRecord(const QString &file, const kz::Program &p, const kz::study::BankKey &key, int n)
{
    kz::study::StudyRecord record(file);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-90);
    const int count = qMax<int>(1, p.header.question_count);
    qint64 test = 0;
    int right = 0;
    for (int i = 0; i < n; ++i) {
        const QDateTime when = start.addSecs(qint64(i) * 90 * 86400 / n);
        if (i % 40 == 0) {
            kz::study::TestRow t;
            t.student = key.student;
            t.product = key.product;
            t.testNumber = key.testNumber;
            t.quizOption = 1 + (i / 40) % 6;
            t.selection = QStringLiteral("ALL");
            t.started = when;
            test = record.startTest(t);
            right = 0;
        }
        const int r = 1 + (i * 7) % count;
        kz::study::AnswerRow a;
        a.student = key.student;
        a.product = key.product;
        a.testNumber = key.testNumber;
        a.qid = p.questions[r].qid;
        const int c = p.questions[r].category;
        a.category = c >= 1 && c <= p.cats.cat_count ? p.cats.cat_names[c].trimmed() : QString();
        a.right = (i * 13) % 10 < 6 + (i * 3) / n;
        right += a.right ? 1 : 0;
        a.answer = QStringLiteral("B");
        a.seconds = 5 + (i % 50);
        a.when = when;
        a.testId = test;
        record.addAnswer(a);
        if (i % 40 == 39)
            record.endTest(test, when.addSecs(30), 40, right, right * 100 / 40);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QCommandLineParser args;
    args.addOption({QStringLiteral("tests"), QStringLiteral("Quiz A tests."), QStringLiteral("n"), QStringLiteral("6")});
    args.addOption({QStringLiteral("opens"), QStringLiteral("Opens of the progress window."), QStringLiteral("n"), QStringLiteral("10")});
    args.addOption({QStringLiteral("bin"), QStringLiteral("The program folder."), QStringLiteral("dir")});
    args.process(app);
    const QString bin = kzbench::binFolder(args);
    const int tests = qMax(1, args.value(QStringLiteral("tests")).toInt());
    const int opens = qMax(1, args.value(QStringLiteral("opens")).toInt());

    Session s(bin);
    if (!s.openSetup(300)) {
        std::printf("the setup window did not open (program folder %s)\n", qPrintable(bin));
        return 1;
    }
    const QString file = s.dir.filePath(QStringLiteral("data/kavex-zerud/study.sqlite"));
    const kz::study::BankKey key{QStringLiteral("BENCH"), s.program.header.product_number, s.program.header.test_number};
    QElapsedTimer fill;
    fill.start();
    fillRecord(file, s.program, key, 10000);
    std::printf("  generated a study record of 10,000 answers in %.0f ms\n", msSince(fill));
    auto recording = std::make_shared<kz::study::StudySession>(file);

    std::vector<double> without, with;
    bool ok = true;
    s.program.study_session = recording;
    for (int i = 0; i < tests && ok; ++i)
        ok = runTest(s, recording, i, without, with);
    if (!ok) {
        std::printf("  a Quiz A test did not run\n");
        return 1;
    }
    // The commit of one judged answer alone, into the same record.
    std::vector<double> commits;
    {
        kz::study::StudyRecord record(file);
        kz::study::AnswerRow a;
        a.student = key.student;
        a.product = key.product;
        a.testNumber = key.testNumber;
        a.qid = 1;
        for (int i = 0; i < 300; ++i) {
            a.when = QDateTime::currentDateTimeUtc();
            QElapsedTimer t;
            t.start();
            record.addAnswer(a);
            commits.push_back(msSince(t));
        }
    }

    // The progress window over the 10,000 answers: its figures alone, then the whole window.
    std::vector<double> figureTimes;
    if (kz::study::StudyRecord *r = recording->record(s.program, nullptr)) {
        for (int i = 0; i < opens; ++i) {
            QElapsedTimer t;
            t.start();
            const auto f = kz::study::progressFigures(s.program, *r, key, QDateTime::currentDateTime());
            figureTimes.push_back(msSince(t));
        }
    }
    std::vector<double> openTimes;
    kz::study::StudyRecord *record = recording->record(s.program, nullptr);
    double first = 0;
    for (int i = 0; i < opens && record; ++i) {
        QElapsedTimer t;
        t.start();
        auto *w = new kz::StudyProgress(s.program, *record, key);
        w->show();
        while (!(w->windowHandle() && w->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        w->repaint();
        const double ms = msSince(t);
        if (i == 0)
            first = ms;
        openTimes.push_back(ms);
        if (i == 0)
            std::printf("  progress window: %d graded tests, %d answers, %d categories\n", int(w->figures().tests.size()),
                        w->figures().answers, int(w->figures().mastery.size()));
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(50);
    }

    const auto sWithout = kzbench::stats(without), sWith = kzbench::stats(with), sCommit = kzbench::stats(commits);
    const auto sOpen = kzbench::stats(openTimes);
    kzbench::printStats("Next, no study record (click until it returns)", sWithout, "ms");
    kzbench::printStats("Next, recording into 10,000 answers", sWith, "ms");
    kzbench::printStats("one judged answer committed alone", sCommit, "ms");
    kzbench::printStats("Study Progress figures alone (read and work out)", kzbench::stats(figureTimes), "ms");
    kzbench::printStats("Study Progress open until painted", sOpen, "ms");
    std::printf("  first open %.2f ms\n", first);
    const double added = sWith.median - sWithout.median;
    kzbench::printRow(QStringLiteral("Next with the study record (ref: without)"), QStringLiteral("ms"), sWith.median, sWithout.median,
                      sWithout.median > 0 ? sWith.median / sWithout.median : -1, QStringLiteral("adds <= 1 ms"),
                      added <= 1.0 && sCommit.median <= 1.0);
    kzbench::printRow(QStringLiteral("Study Progress open, 10,000 answers"), QStringLiteral("ms"), sOpen.median, -1, -1,
                      QStringLiteral("< 200 ms"), sOpen.median < 200.0 && first < 200.0);
    return 0;
}
