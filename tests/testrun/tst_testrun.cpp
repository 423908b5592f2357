// The rules of a running test, driven without any window: the order of the
// answers, judging, the live score, the category recount, the clock and the
// results breakdown.

#include "bank/bankfill.h"
#include "coredoubles.h"
#include "testrun/pages.h"
#include "testrun/testrun.h"

#include <QDir>
#include <QFile>

using namespace kz;
using kz::test::TestProgram;

namespace {

const QString kRunFixtures = QStringLiteral(KZ_SOURCE_DIR "/tests/testrun/fixtures");

// The small test-run bank, a plan asking `records` in that order.
struct Run {
    TestProgram t{kRunFixtures};
    bool ready = false;

    explicit Run(const QList<int> &records)
    {
        t->install.start_bank = QStringLiteral("run");
        if (!runStartBank(*t))
            return;
        deriveAtStartup(*t);
        TestPlan &plan = t->plan;
        plan.bank_size = t->header.question_count;
        plan.quiz_option = 5;
        plan.quiz_base = 1;
        plan.quiz_stride = 1;
        plan.N = qint16(records.size());
        for (int i = 0; i < records.size(); ++i)
            plan.asked[i + 1] = qint16(records[i]);
        plan.test_start_time = t.clock->now();
        for (int r : records)
            t->questions[r].status = status::unanswered;
        t->options.shuffle_answers = 0;
        ready = true;
    }
    TestRun model() { return TestRun(t->questions, t->cats, t->plan, t->options, t->run); }
    // Shows the next question, chooses the answers at the given display
    // positions (or types `typed`) and judges it.
    bool answer(const QList<int> &positions, const QString &typed = {})
    {
        TestRun m = model();
        m.advance(*t.random);
        PageAnswer a;
        for (int k : positions)
            a.chosen[k] = true;
        a.typed = typed;
        m.takeAnswer(a, false);
        return m.judge(t->install.program_folder);
    }
};

}  // namespace

class TestTestRun : public QObject {
    Q_OBJECT
private slots:
    void advance_fixesTheAnswerOrderOnce()
    {
        Run r({1, 9});
        QVERIFY(r.ready);
        r.t->options.shuffle_answers = 1;
        // Four answers: the swap draw moves the correct "OSPF" (position 2).
        r.t.random->values = {0.99, 0.0, 0.0, 0.0};
        TestRun m = r.model();
        const QuestionStep first = m.advance(*r.t.random);
        QCOMPARE(first.record, 1);
        QVERIFY(!first.ended);
        const QString shown = r.t->run.working.answers[1] + r.t->run.working.answers[2] + r.t->run.working.answers[3]
            + r.t->run.working.answers[4];
        QVERIFY2(shown != QStringLiteral("RIPOSPFIGRPBGP"), qPrintable(shown));
        QCOMPARE(r.t->run.input_kind, kinds::radio);
        QCOMPARE(int(r.t->run.answer_count), 4);
        QCOMPARE(int(r.t->questions[1].shuffled), 1);
        // Back and Next again: the same order, whatever the draw says now.
        r.t.random->values = {0.0};
        m.stepBack();
        QCOMPARE(m.advance(*r.t.random).record, 1);
        const QString again = r.t->run.working.answers[1] + r.t->run.working.answers[2] + r.t->run.working.answers[3]
            + r.t->run.working.answers[4];
        QCOMPARE(again, shown);
        QCOMPARE(m.advance(*r.t.random).record, 9);
        QVERIFY(m.advance(*r.t.random).ended);
    }

    void advance_inputKinds_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("radioOption");
        QTest::addColumn<QString>("kind");
        QTest::newRow("single answer") << 9 << true << kinds::radio;
        QTest::newRow("single answer, radio option off") << 9 << false << kinds::check;
        QTest::newRow("two correct answers") << 2 << true << kinds::check;
        QTest::newRow("fill-in") << 3 << true << kinds::fill;
        QTest::newRow("router task") << 5 << true << kinds::sim;
        QTest::newRow("drag and drop") << 6 << true << kinds::dragDrop;
    }
    void advance_inputKinds()
    {
        QFETCH(int, record);
        QFETCH(bool, radioOption);
        QFETCH(QString, kind);
        Run r({record});
        r.t->options.radio = radioOption;
        r.model().advance(*r.t.random);
        QCOMPARE(r.t->run.input_kind, kind);
    }

    void advance_recordOutsideTheTable()
    {
        Run r({9});
        r.t->plan.asked[1] = 2000;
        const QuestionStep s = r.model().advance(*r.t.random);
        QVERIFY(s.badRecord);
        QVERIFY(!s.ended);
    }

    void judge_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("inWords");
        QTest::newRow("single, right") << 9 << QList<int>{3} << "" << true << " C";
        QTest::newRow("single, wrong") << 9 << QList<int>{1} << "" << false << " A";
        QTest::newRow("nothing chosen") << 9 << QList<int>{} << "" << false << "";
        QTest::newRow("two of two") << 2 << QList<int>{1, 6} << "" << true << " A F";
        QTest::newRow("one of two") << 2 << QList<int>{1} << "" << false << " A";
        QTest::newRow("three for two") << 2 << QList<int>{1, 2, 6} << "" << false << " A B F";
        QTest::newRow("fill-in, any case and blanks") << 3 << QList<int>{} << "  Ospf " << true << "  Ospf ";
        QTest::newRow("fill-in, second accepted answer") << 3 << QList<int>{} << "OSPF AREA 0" << true << "OSPF AREA 0";
        QTest::newRow("fill-in, wrong") << 3 << QList<int>{} << "RIP" << false << "RIP";
    }
    void judge()
    {
        QFETCH(int, record);
        QFETCH(QList<int>, chosen);
        QFETCH(QString, typed);
        QFETCH(bool, right);
        QFETCH(QString, inWords);
        Run r({record});
        const int qid = r.t->questions[record].qid;
        r.t->plan.answer_flags[qid] = right ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(r.answer(chosen, typed), right);
        QCOMPARE(r.t->questions[record].status, right ? status::right : status::wrong);
        QCOMPARE(r.t->run.verdict, right ? verdicts::right : verdicts::wrong);
        QCOMPARE(r.t->plan.answer_flags[qid], right ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(r.t->run.answer_text[record], inWords);
    }

    // A drag-and-drop result counts only from a run started for the question.
    void judge_taskResultNeedsAStartedRun()
    {
        for (const bool started : {false, true}) {
            Run r({6});
            QDir().mkpath(r.t->install.program_folder);
            QFile out(r.t->install.program_folder + QStringLiteral("out.ini"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("[Answer]\r\nresult=Success\r\n");
            out.close();
            TestRun m = r.model();
            m.advance(*r.t.random);
            r.t->run.task_program_started = started;
            QCOMPARE(m.judge(r.t->install.program_folder), started);
            QVERIFY(!QFile::exists(out.fileName()));
        }
    }

    // What a task's judging checked stays with its record for the answer window,
    // read before the result file goes.
    void judge_keepsWhatATaskChecked_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QStringList>("checks");
        const QString dash = QStringLiteral(" \u2014 ");
        QTest::newRow("router task") << 5 << false << QByteArray("[general]\r\nhostname=Router\r\ne0_mask=255.255.255.0\r\n") << false
                                     << QStringList{"Wrong: host name is R1" + dash + "found Router", "Right: Ethernet0 subnet mask is 255.255.255.0"};
        QTest::newRow("drag and drop, misplaced") << 6 << true << QByteArray("[Answer]\r\nresult=Failure\r\nmisplaced=IPX | V.35\r\n") << false
                                                  << QStringList{"Misplaced: IPX", "Misplaced: V.35"};
        QTest::newRow("drag and drop, solved") << 6 << true << QByteArray("[Answer]\r\nresult=Success\r\n") << true << QStringList{};
        QTest::newRow("drag and drop, never started")
            << 6 << false << QByteArray("[Answer]\r\nresult=Success\r\n") << false
            << QStringList{"The exercise was not started from this question, so there was nothing to check."};
    }
    void judge_keepsWhatATaskChecked()
    {
        QFETCH(int, record);
        QFETCH(bool, started);
        QFETCH(QByteArray, out);
        QFETCH(bool, right);
        QFETCH(QStringList, checks);
        Run r({9, record});
        QVERIFY(r.ready);
        r.t->run.task_checks[record] = QStringList{QStringLiteral("left from an earlier test")};
        QDir().mkpath(r.t->install.program_folder);
        QFile file(r.t->install.program_folder + QStringLiteral("out.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(out);
        file.close();
        r.answer({3});
        QVERIFY(r.t->run.task_checks[9].isEmpty());  // a choice question checks nothing of this kind
        TestRun m = r.model();
        m.advance(*r.t.random);
        r.t->run.task_program_started = started;
        QCOMPARE(m.judge(r.t->install.program_folder), right);
        QCOMPARE(r.t->run.task_checks[record], checks);
    }

    void scoreAndCategories()
    {
        Run r({9, 10, 11, 12, 1});
        QVERIFY(r.answer({3}));   // 9 Routing: right
        QVERIFY(!r.answer({2}));  // 10 Switching: wrong
        QVERIFY(r.answer({2}));   // 11 Routing: right
        TestRun m = r.model();
        const LiveScore s = m.score();
        QCOMPARE(s.right, 2);
        QCOMPARE(s.judged, 3);
        QCOMPARE(s.text(), QStringLiteral(" 2/ 3"));
        QCOMPARE(*s.percent(), 66.7);
        QCOMPARE(s.wrongShare(), 1.0 - 2.0 / 3.0);
        QVERIFY(!LiveScore().percent());
        m.recountCategories();
        // Every asked question counts as asked, judged or not.
        QCOMPARE(r.t->cats.cat_asked[1], qint16(3));
        QCOMPARE(r.t->cats.cat_right[1], qint16(2));
        QCOMPARE(r.t->cats.cat_asked[2], qint16(2));
        QCOMPARE(r.t->cats.cat_right[2], qint16(0));
    }

    void timeLeft_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<double>("left");  // below 0: expired
        QTest::newRow("half a minute of 13") << 13 << 30 << 12.5;
        QTest::newRow("cut to tenths") << 13 << 50 << 12.2;
        QTest::newRow("the last second") << 1 << 60 << 0.0;
        QTest::newRow("past the limit") << 1 << 61 << -1.0;
    }
    void timeLeft()
    {
        QFETCH(int, limit);
        QFETCH(int, elapsed);
        QFETCH(double, left);
        Run r({9});
        r.t->options.time_limit = qint16(limit);
        const auto got = r.model().timeLeft(r.t.clock->now().addSecs(elapsed));
        if (left < 0)
            QVERIFY(!got);
        else
            QCOMPARE(*got, left);
    }

    void results_breakdownAndMissedList()
    {
        Run r({9, 10, 11, 12});
        r.answer({3});  // right
        r.answer({2});  // wrong
        r.answer({1});  // wrong
        TestRun m = r.model();
        m.recountCategories();
        TestHeader &h = r.t->header;
        h.missed_qids[3] = 77;  // left from an earlier, longer list
        const ResultsBreakdown b = m.results(1, h);
        QCOMPARE(b.percent, 25);
        QVERIFY(b.percentValid);
        QCOMPARE(b.verdictLine, QStringLiteral("Take this test until you get 100%"));
        QCOMPARE(b.categoryLines, (QStringList{QStringLiteral(" 50% (1/2) Routing"), QStringLiteral("  0% (0/2) Switching")}));
        QCOMPARE(b.scoreTexts, (QStringList{QStringLiteral(" 50% (1/2)"), QStringLiteral("  0% (0/2)")}));
        QCOMPARE(b.missedQids, (QList<qint16>{10, 11}));
        QCOMPARE(h.missed_count, qint16(2));
        QCOMPARE(h.missed_qids[1], qint16(10));
        QCOMPARE(h.missed_qids[2], qint16(11));
        const QStringList log = m.resultLog(h).split(QStringLiteral("\r\n"));
        QCOMPARE(log.mid(0, 6), (QStringList{"NUMBER WRONG: 2", "Wrong Questions: ", " 0 ", " 10 ", " 11 ", " 77 "}));
        QCOMPARE(log.mid(log.indexOf(QStringLiteral("Correct Questions"))), (QStringList{"Correct Questions", " 9 ", ""}));
        QVERIFY(m.categoryLog().startsWith(QStringLiteral("Category Information\r\nRouting:  2 \r\nSwitching:  2 \r\nQuestion History\r\n")));

        r.t->plan.N = 0;
        QVERIFY(!r.model().results(0, h).percentValid);
    }
};

QTEST_GUILESS_MAIN(TestTestRun)
#include "tst_testrun.moc"
