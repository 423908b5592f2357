#include "bank/records.h"
#include "coredoubles.h"

using namespace kz;

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void answerCount_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("blanks only") << QStringList{"   ", ""} << 0;
        QTest::newRow("four") << QStringList{"a", "b", "c", "d"} << 4;
        QTest::newRow("six") << QStringList{"a", "b", "c", "d", "e", "f"} << 6;
        // A gap counts the filled positions only; readers then address 1..count.
        QTest::newRow("gap") << QStringList{"a", " ", "c"} << 2;
    }
    void answerCount()
    {
        QFETCH(QStringList, answers);
        QuestionRecord r;
        for (int i = 0; i < answers.size(); ++i)
            r.answers[i + 1] = answers[i];
        QFETCH(int, count);
        QCOMPARE(kz::answerCount(r), count);
    }

    void typeRules_data()
    {
        QTest::addColumn<QString>("qtype");
        QTest::addColumn<bool>("fillIn");
        QTest::addColumn<bool>("noReorder");
        QTest::newRow("single") << "single_answer" << false << false;
        QTest::newRow("fill") << "fill_in_the_blank" << true << false;
        QTest::newRow("fill upper") << "FILLX" << true << false;
        QTest::newRow("fil short") << "fil" << false << false;
        QTest::newRow("no_reorder any case") << "No_Reorder" << false << true;
        QTest::newRow("no_reorder padded") << "no_reorder " << false << false;
    }
    void typeRules()
    {
        QFETCH(QString, qtype);
        QFETCH(bool, fillIn);
        QFETCH(bool, noReorder);
        QuestionRecord r;
        r.qtype = qtype;
        QCOMPARE(isFillIn(r), fillIn);
        QCOMPARE(isNoReorder(r), noReorder);
    }

    void markers_data()
    {
        QTest::addColumn<QString>("slot1");
        QTest::addColumn<QString>("marker");
        for (const auto &m : {"xxsim", "xxxdnd", "xxxmssim", "xxxmssim2", "winsim"})
            QTest::newRow(m) << QString::fromLatin1(m) << QString::fromLatin1(m);
        QTest::newRow("case matters") << "XXSIM" << "";
        QTest::newRow("picture") << "topo.gif" << "";
        QTest::newRow("reserved 1900") << "1900" << "";
    }
    void markers()
    {
        QFETCH(QString, slot1);
        QFETCH(QString, marker);
        QuestionRecord r;
        r.diagrams[1] = slot1;
        QCOMPARE(simulatorMarker(r), marker);
    }

    void quizOfRecord_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("quiz");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("5") << 5 << 1;
        QTest::newRow("8") << 8 << 4;
        QTest::newRow("227") << 227 << 3;
        QTest::newRow("900") << 900 << 4;
    }
    void quizOfRecord()
    {
        QFETCH(int, record);
        QFETCH(int, quiz);
        QCOMPARE(kz::quizOfRecord(record), quiz);
    }

    void correctCount_countsOnlyExactOnes()
    {
        QuestionRecord r;
        QCOMPARE(correctCount(r), 0);
        r.correct[1] = 1;
        r.correct[3] = -1;  // only 1 means correct
        r.correct[6] = 1;
        QCOMPARE(correctCount(r), 2);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
