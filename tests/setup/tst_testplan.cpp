// The test plan without windows: quiz options, counts, category and ask-wrong
// selection, the retake list, the shuffle draw, the pre-marking, student names
// and the answer-flags file.

#include "bank/bankfill.h"
#include "coredoubles.h"
#include "results/studentfiles.h"
#include "setup/testplan.h"

#include <QRegularExpression>
#include <set>

using namespace kz;
using kz::test::TestProgram;

namespace {
// The Juniper bank as the start-up leaves it.
struct Juniper {
    // Each test builds its own Juniper, so whatever one test does to the program, its plan or its
    // random draws never reaches another test.
    TestProgram t;
    Juniper()
    {
        // A failing QVERIFY returns from the constructor at once. The two derive steps below are
        // then skipped, and the test that built the fixture is already marked failed.
        QVERIFY(fillBankByName(*t, banks::juniper));
        deriveAtStartup(*t);
        // The rows below assume this bank holds 228 records, so each of the four quizzes takes
        // every fourth record and holds 228 / 4 = 57 of them.
        t->plan.bank_size = t->header.question_count;
    }
    Program &p() { return *t; }
    // Categories are numbered from 1 up to cat_count. A name that matches none of them gives 0.
    int category(const QString &name) const
    {
        for (int c = 1; c <= t.program->cats.cat_count; ++c) {
            if (t.program->cats.cat_names[c] == name)
                return c;
        }
        return 0;
    }
    void choose(const QStringList &names)
    {
        // cat_test is set even when names is empty. That is what lets the "nothing chosen" row
        // start a category test that finds no records.
        t->cats.cat_test = -1;
        // Chosen categories are flagged with -1. A name that is not in the bank marks slot 0.
        for (const QString &n : names)
            t->cats.cat_chosen[category(n)] = -1;
    }
};

// The plan steps of a start in their order: quiz option, asked list,
// pre-marking, and the shuffle unless only wrong answers are asked.
AskedListResult plan(Program &p, int option, int n, bool countShowsWholeBank, bool askWrong, bool shuffle)
{
    // N is stored before the quiz option is applied, because applying the option may lower it to
    // the size of the quiz or raise it to the whole bank.
    p.plan.N = qint16(n);
    applyQuizOption(p.plan, option, countShowsWholeBank);
    const AskedListResult result = buildAskedList(p, askWrong);
    // Any result other than Ready stops the start here, so pre-marking and the shuffle never run
    // on a list that was not built.
    if (result != AskedListResult::Ready)
        return result;
    // Pre-marking runs before the shuffle. The flags and statuses the premark tests expect
    // therefore do not depend on the draws.
    premarkTest(p.plan, p.questions);
    // The askWrong rows show ask_wrong_mode 1 for a SAVED_WRONG list. Such a list keeps its record
    // order even when shuffle is true.
    if (shuffle && p.plan.ask_wrong_mode != 1)
        shuffleAskedList(p.plan, p.cats, *p.seams.random);
    return result;
}

// Slots run from 1 to N, and recordOf maps each slot to the bank record asked there. The list is
// therefore the records in the order they will be asked.
QList<int> recordsAsked(const Program &p)
{
    QList<int> records;
    for (int e = 1; e <= p.plan.N; ++e)
        records << p.plan.recordOf(e);
    return records;
}

// Builds an arithmetic run. For example, series(1, 4, 57) gives 1, 5, 9, …, 225, the records of
// Quiz A.
QList<int> series(int first, int step, int count)
{
    QList<int> l;
    for (int i = 0; i < count; ++i)
        l << first + i * step;
    return l;
}

// A file that cannot be opened yields an empty array, so the comparisons that follow fail instead
// of stopping the run.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open only returns from this helper. QTest records the failure, and the calling test
// carries on with the file left unwritten.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

class TestTestPlan : public QObject {
    Q_OBJECT
private slots:
    // In these rows every character that is not a letter or digit becomes exactly one blank, so
    // the length is kept: "../x" (four characters) becomes three blanks and X. Letters are
    // upper-cased, and a name that is all blanks after cleaning becomes STUDENT.
    void studentName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("apostrophe") << "o'brien 2" << "O BRIEN 2";
        QTest::newRow("empty") << "" << "STUDENT";
        QTest::newRow("blanks only") << "   " << "STUDENT";
        QTest::newRow("blanks kept around") << " jo " << " JO ";
        // The emptiness test runs after cleaning: a name of punctuation only is no name.
        QTest::newRow("punctuation only") << "..." << "STUDENT";
        QTest::newRow("path up only") << "../../" << "STUDENT";
        QTest::newRow("format characters only") << QStringLiteral("\u202e\u200b") << "STUDENT";
        QTest::newRow("path up") << "../x" << "   X";
        QTest::newRow("absolute path") << "/etc/passwd" << " ETC PASSWD";
        QTest::newRow("back slashes and drive") << "c:\\win" << "C  WIN";
        // The tab and the line end each turn into one blank, which gives "A B " with its trailing
        // blank.
        QTest::newRow("tab and line end") << "a\tb\n" << "A B ";
        // Letters beyond A..Z stay, so different names keep different files.
        QTest::newRow("accented letter") << QStringLiteral("ren\u00e9") << QStringLiteral("REN\u00c9");
        // The decomposed form (e followed by a combining acute) must give the same cleaned name as
        // the precomposed é. Otherwise one student would end up with two sets of files.
        QTest::newRow("decomposed accent is the composed one") << QStringLiteral("rene\u0301") << QStringLiteral("REN\u00c9");
        QTest::newRow("other script") << QStringLiteral("\u0436\u043e\u0440\u0430 7") << QStringLiteral("\u0416\u041e\u0420\u0410 7");
        // A character outside the Basic Multilingual Plane takes two UTF-16 units. It has to
        // survive whole, not be cut into two blanks.
        QTest::newRow("letter beyond the first plane") << QStringLiteral("\U0001d400x") << QStringLiteral("\U0001d400X");
        QTest::newRow("slashes of other scripts are blanks") << QStringLiteral("a\u2215b\uff0fc\u2044d") << "A B C D";
        QTest::newRow("direction marks are blanks") << QStringLiteral("ab\u202ec") << "AB C";
        QTest::newRow("digits and lower case") << "abc123xyz" << "ABC123XYZ";
    }
    void studentName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        // cleanStudentName and studentNameForFiles must agree row for row, so the start of a test
        // and the history menu reach the same files.
        QCOMPARE(cleanStudentName(typed), cleaned);
        // The history menu cleans names the same way, so no file name leaves the folder.
        QCOMPARE(studentNameForFiles(typed), cleaned);
        // Both file names built from the cleaned name are checked. Having no slash or backslash,
        // and QFileInfo finding no folder part, means the name stays inside the folder it is
        // joined to.
        for (const QString &file : {answerFlagsFileName(QStringLiteral("70042"), studentNameForFiles(typed)),
                                    historyFileName(QStringLiteral("70042"), studentNameForFiles(typed))}) {
            QVERIFY2(!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')), qPrintable(file));
            QCOMPARE(QFileInfo(file).fileName(), file);
        }
    }

    // Names that differ only beyond A..Z never share a student's files.
    void studentName_differentNamesKeepTheirOwnFiles()
    {
        // The seven names differ only by an accent, by a Cyrillic letter or by a CJK character.
        // All of these would collapse together if only A..Z were kept.
        const QStringList typed = {QStringLiteral("Jos\u00e9"), QStringLiteral("Jos\u00e8"), QStringLiteral("Jose"),
                                   QStringLiteral("\u0416\u041e\u0420\u0410"), QStringLiteral("\u0416\u041e\u0420\u042f"),
                                   QStringLiteral("\u674e\u534e"), QStringLiteral("\u674e\u660e")};
        // The sets drop duplicates. So a set size equal to the number of names means no two names
        // share a history file or a flags file.
        QSet<QString> histories, flags;
        for (const QString &t : typed) {
            histories << historyFileName(QStringLiteral("70042"), cleanStudentName(t));
            flags << answerFlagsFileName(QStringLiteral("70042"), cleanStudentName(t));
        }
        QCOMPARE(histories.size(), typed.size());
        QCOMPARE(flags.size(), typed.size());
    }

    void fileNames()
    {
        // The flags file is "<id>.<name>.results" and the history file is
        // "history.<id>.<name>.htm". The id 70042 is only a sample value used in these tests.
        QCOMPARE(answerFlagsFileName(QStringLiteral("70042"), QStringLiteral("JOHN")), QStringLiteral("70042.JOHN.results"));
        QCOMPARE(historyFileName(QStringLiteral("70042"), QStringLiteral("JOHN")), QStringLiteral("history.70042.JOHN.htm"));
        // Trailing blanks: the history name drops them, the answer-flags name keeps them.
        QCOMPARE(answerFlagsFileName(QStringLiteral("70042"), QStringLiteral("JOHN  ")), QStringLiteral("70042.JOHN  .results"));
        QCOMPARE(historyFileName(QStringLiteral("70042"), QStringLiteral("  JOHN  ")), QStringLiteral("history.70042.JOHN.htm"));
    }

    // Options 1 to 4 start at the record of their own number and step by 4. Options 5 and 6 start
    // at 1 and step by 1. When the count shows the whole bank, N becomes 228 whatever was typed.
    void quizOption_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("wholeBankShown");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("plannedN");
        QTest::newRow("Quiz A") << 1 << 57 << false << 1 << 4 << 57;
        QTest::newRow("Quiz B") << 2 << 20 << false << 2 << 4 << 20;
        QTest::newRow("Quiz C") << 3 << 1 << false << 3 << 4 << 1;
        QTest::newRow("Quiz D") << 4 << 57 << false << 4 << 4 << 57;
        QTest::newRow("Ask ALL, count shows the bank") << 5 << 57 << true << 1 << 1 << 228;
        QTest::newRow("Ask ALL, lowered count") << 5 << 100 << false << 1 << 1 << 100;
        QTest::newRow("Final Exam, count shows the bank") << 6 << 12 << true << 1 << 1 << 228;
        QTest::newRow("Final Exam, lowered count") << 6 << 7 << false << 1 << 1 << 7;
        // N carried over from a whole-bank test stays inside the quiz.
        QTest::newRow("Quiz A after a whole-bank test") << 1 << 228 << false << 1 << 4 << 57;
        QTest::newRow("Quiz D after a whole-bank test") << 4 << 228 << false << 4 << 4 << 57;
        // 58 is cut back to 57. The last slot is then 3 + 56 × 4 = 227, while 58 slots would need
        // record 231, past the 228-record bank.
        QTest::newRow("Quiz C one past the quiz") << 3 << 58 << false << 3 << 4 << 57;
    }
    void quizOption()
    {
        QFETCH(int, option);
        QFETCH(int, n);
        QFETCH(bool, wholeBankShown);
        QFETCH(int, base);
        QFETCH(int, stride);
        QFETCH(int, plannedN);
        Juniper j;
        j.p().plan.N = qint16(n);
        applyQuizOption(j.p().plan, option, wholeBankShown);
        const TestPlan &pl = j.p().plan;
        QCOMPARE(int(pl.quiz_option), option);
        QCOMPARE(int(pl.quiz_base), base);
        QCOMPARE(int(pl.quiz_stride), stride);
        QCOMPARE(int(pl.N), plannedN);
        // The last record planned must lie inside the bank. For example, Quiz D with N = 57 ends
        // at 4 + 56 × 4 = 228.
        QVERIFY(pl.quiz_base + (pl.N - 1) * pl.quiz_stride <= pl.bank_size);
    }

    // With a 1000-record bank each quiz holds 250 records. Quiz A ends at 1 + 249 × 4 = 997, and
    // Quiz D ends at 4 + 249 × 4 = 1000.
    void quizBound_largeBankNeverPassesTheLastRecord_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("plannedN");
        QTest::addColumn<int>("lastRecord");
        QTest::newRow("Quiz A") << 1 << 250 << 997;
        QTest::newRow("Quiz D") << 4 << 250 << 1000;
        QTest::newRow("Ask ALL") << 5 << 1000 << 1000;
    }
    void quizBound_largeBankNeverPassesTheLastRecord()
    {
        QFETCH(int, option);
        QFETCH(int, plannedN);
        QFETCH(int, lastRecord);
        Juniper j;
        // Only bank_size is enlarged. The bank's questions are still Juniper's, and these rows
        // check only the slot-to-record mapping and the count.
        j.p().plan.bank_size = 1000;
        j.p().plan.N = 1000;  // the N of a whole-bank test of a full bank
        // The count shows the whole bank here, yet the quiz options still stop at their 250
        // records. Only Ask ALL takes all 1000.
        applyQuizOption(j.p().plan, option, true);
        QCOMPARE(int(j.p().plan.N), plannedN);
        // The build and the pre-marking are called directly, without the plan helper, because no
        // shuffle is wanted in this test.
        QVERIFY(buildAskedList(j.p(), false) == AskedListResult::Ready);
        premarkTest(j.p().plan, j.p().questions);
        const QList<int> records = recordsAsked(j.p());
        QCOMPARE(records.last(), lastRecord);
        QCOMPARE(records.size(), plannedN);
    }

    void askedRecords_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("Quiz A, whole quiz") << 1 << 57 << series(1, 4, 57);
        QTest::newRow("Quiz B, whole quiz") << 2 << 57 << series(2, 4, 57);
        QTest::newRow("Quiz C, ten") << 3 << 10 << series(3, 4, 10);
        QTest::newRow("Quiz D, whole quiz") << 4 << 57 << series(4, 4, 57);
        QTest::newRow("Ask ALL, in order") << 5 << 228 << series(1, 1, 228);
        QTest::newRow("Final Exam, five") << 6 << 5 << series(1, 1, 5);
        // An N of 228 left over from a whole-bank test is trimmed to the 57 records of Quiz B, so
        // the list stops at 2 + 56 × 4 = 226.
        QTest::newRow("Quiz B after a whole-bank test") << 2 << 228 << series(2, 4, 57);
    }
    void askedRecords()
    {
        QFETCH(int, option);
        QFETCH(int, n);
        QFETCH(QList<int>, records);
        Juniper j;
        QVERIFY(plan(j.p(), option, n, false, false, false) == AskedListResult::Ready);
        // With no categories chosen and ask-wrong off, the list is an ordinary one: selection_mode
        // is ALL and ask_wrong_mode is 99.
        QCOMPARE(j.p().plan.selection_mode, QStringLiteral("ALL"));
        QCOMPARE(int(j.p().plan.ask_wrong_mode), 99);
        QCOMPARE(recordsAsked(j.p()), records);
    }

    void shuffledQuizKeepsItsRecords_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("n");
        QTest::newRow("Quiz B, whole quiz") << 2 << 57;
        QTest::newRow("Quiz A, ten") << 1 << 10;
        QTest::newRow("Quiz D, three") << 4 << 3;
        QTest::newRow("Ask ALL, whole bank") << 5 << 228;
    }
    void shuffledQuizKeepsItsRecords()
    {
        QFETCH(int, option);
        QFETCH(int, n);
        Juniper j;
        // Spread-out draws, the largest just below 1.
        j.t.random->values.clear();
        for (int i = 0; i < n; ++i)
            j.t.random->values << std::fmod(0.618034 * (i + 1), 1.0);
        // One more value is added, just below 1, so a draw at the top of the range is part of the
        // test as well.
        j.t.random->values << 0.999999;
        QVERIFY(plan(j.p(), option, n, false, false, true) == AskedListResult::Ready);
        const QList<int> records = recordsAsked(j.p());
        QCOMPARE(records.size(), n);
        // The set removes repeats. A size equal to n means no record is asked twice.
        const std::set<int> distinct(records.begin(), records.end());
        QCOMPARE(int(distinct.size()), n);
        // The shuffled records must all come from the option's own records: its quiz's every
        // fourth record, or the whole bank for Ask ALL.
        const QList<int> inOrder = option <= 4 ? series(option, 4, 57) : series(1, 1, 228);
        for (int r : records)
            QVERIFY2(inOrder.contains(r), qPrintable(QString::number(r)));
        // Only a full list is required to differ from the plain order. A partial draw may happen
        // to keep it.
        if (n == inOrder.size())
            QVERIFY(records != inOrder);
    }

    // In these rows a draw d picks slot floor(d × R) + 1, and slot e is swapped with that slot in
    // turn. For example, Quiz A's 0.5 gives floor(28.5) + 1 = 29, and slot 29 holds 1 + 28 × 4 =
    // 113.
    void shuffleDraw_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<int>>("records");
        // Quiz A: R = 228 / 4 = 57; r = 1, 29, 57.
        QTest::newRow("Quiz A draws within its slots") << 1 << 3 << QList<double>{0.0, 0.5, 0.999} << QList<int>{1, 113, 225};
        // Quiz C: R = 57; r = 57, 1, 2: swap(1,57), swap(2,1), swap(3,2) -> slots 2, 3, 57.
        QTest::newRow("Quiz C") << 3 << 3 << QList<double>{0.99999, 0.0, 0.02} << QList<int>{7, 11, 227};
        // Ask ALL: R = 228; r = 228, 1, 115.
        QTest::newRow("Ask ALL draws over the bank") << 5 << 3 << QList<double>{0.999, 0.0, 0.5} << QList<int>{2, 228, 115};
        // Final Exam: r = 2, 1, 3, 1: [2,1,3,4] -> [1,2,3,4] -> unchanged -> [4,2,3,1].
        QTest::newRow("Final Exam") << 6 << 4 << QList<double>{0.005, 0.0, 0.01, 0.0} << QList<int>{4, 2, 3, 1};
    }
    void shuffleDraw()
    {
        QFETCH(int, option);
        QFETCH(int, n);
        QFETCH(QList<double>, draws);
        QFETCH(QList<int>, records);
        Juniper j;
        // The list replaces the stub's values, and the shuffle consumes them in order, one draw
        // per slot.
        j.t.random->values = draws;
        QVERIFY(plan(j.p(), option, n, false, false, true) == AskedListResult::Ready);
        QCOMPARE(recordsAsked(j.p()), records);
    }

    void shuffleDraw_categoryTestDrawsWithinN()
    {
        Juniper j;
        j.choose({QStringLiteral("IPv6")});
        // R = N = 5: r = 1, 3, 5, 2, 3.
        j.t.random->values = {0.0, 0.5, 0.99, 0.2, 0.4};
        // The count shows the whole bank, so N starts at 228. Selecting IPv6 then leaves five
        // records, and those five are what the draws range over.
        QVERIFY(plan(j.p(), 5, 228, true, false, true) == AskedListResult::Ready);
        QCOMPARE(j.p().plan.selection_mode, QStringLiteral("CATEGORIES"));
        // [64,118,125,127,176] -> swap(2,3) -> swap(3,5) -> swap(4,2) -> swap(5,3)
        QCOMPARE(recordsAsked(j.p()), (QList<int>{64, 127, 118, 125, 176}));
    }

    // In category mode N limits which records are looked at, and N then becomes the number found.
    // IPv6 within the first 100 keeps only 64, and within the first 60 keeps none.
    void categories_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("IPv6, whole bank") << QStringList{"IPv6"} << 228 << QList<int>{64, 118, 125, 127, 176};
        QTest::newRow("IPv6, first hundred") << QStringList{"IPv6"} << 100 << QList<int>{64};
        QTest::newRow("IPv6, first sixty") << QStringList{"IPv6"} << 60 << QList<int>{};
        // The order in which the names are chosen does not matter. The list comes out in record
        // order, mixing the two categories.
        QTest::newRow("IPv6 and VPNs, first hundred")
            << QStringList{"VPNs", "IPv6"} << 100 << QList<int>{34, 35, 36, 37, 64, 86, 91, 96};
        QTest::newRow("nothing chosen") << QStringList{} << 228 << QList<int>{};
    }
    void categories()
    {
        QFETCH(QStringList, chosen);
        QFETCH(int, n);
        QFETCH(QList<int>, records);
        Juniper j;
        j.choose(chosen);
        j.t->cats.cat_test = -1;
        QVERIFY(plan(j.p(), 5, n, false, false, false) == AskedListResult::Ready);
        QCOMPARE(j.p().plan.selection_mode, QStringLiteral("CATEGORIES"));
        // N shrinks to the number of records found, even to 0, and the start still reports Ready.
        QCOMPARE(int(j.p().plan.N), records.size());
        QCOMPARE(recordsAsked(j.p()), records);
    }

    void categories_zeroCountsAsTheFirst()
    {
        Juniper j;
        // Question 3 is given category 0. Choosing the first category must then still ask it.
        j.t->questions[3].category = 0;
        j.choose({j.t->cats.cat_names[1]});
        // N = 4 restricts the scan to records 1 to 4, which is enough to reach record 3.
        QVERIFY(plan(j.p(), 5, 4, false, false, false) == AskedListResult::Ready);
        QVERIFY(recordsAsked(j.p()).contains(3));
        for (int r : recordsAsked(j.p()))
            QVERIFY(j.t->questions[r].category <= 1);
    }

    // Each row lists the flagged records in any order. The SAVED_WRONG rows expect them asked in
    // record order, and only if they lie in the quiz's first N slots.
    void askWrong_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("flagged");  // records whose flag is "1"
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("askWrongMode");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("Quiz A, records 5 and 9") << 1 << 57 << QList<int>{9, 5} << false << "SAVED_WRONG" << 1 << QList<int>{5, 9};
        QTest::newRow("never shuffled") << 1 << 57 << QList<int>{9, 5, 225} << true << "SAVED_WRONG" << 1 << QList<int>{5, 9, 225};
        // With N = 2, Quiz A's slots hold records 1 and 5. So only 5 is asked, and the flag on 9
        // falls outside the test.
        QTest::newRow("only the first N slots count") << 1 << 2 << QList<int>{5, 9} << false << "SAVED_WRONG" << 1 << QList<int>{5};
        // Quiz B holds records 2, 6, 10 and so on. Flags on 5 and 9 match none of them, so the
        // start falls back to an ordinary ALL list with mode 99.
        QTest::newRow("flags of other quizzes ignored") << 2 << 57 << QList<int>{5, 9} << false << "ALL" << 99 << series(2, 4, 57);
        QTest::newRow("no flags: an ordinary test") << 3 << 10 << QList<int>{} << false << "ALL" << 99 << series(3, 4, 10);
        QTest::newRow("Ask ALL, two flagged") << 5 << 228 << QList<int>{200, 7} << false << "SAVED_WRONG" << 1 << QList<int>{7, 200};
    }
    void askWrong()
    {
        QFETCH(int, option);
        QFETCH(int, n);
        QFETCH(QList<int>, flagged);
        QFETCH(bool, shuffle);
        QFETCH(QString, mode);
        QFETCH(int, askWrongMode);
        QFETCH(QList<int>, records);
        Juniper j;
        for (int r : flagged)
            j.t->plan.answer_flags[r] = QStringLiteral("1");
        QVERIFY(plan(j.p(), option, n, false, true, shuffle) == AskedListResult::Ready);
        QCOMPARE(j.p().plan.selection_mode, mode);
        QCOMPARE(int(j.p().plan.ask_wrong_mode), askWrongMode);
        QCOMPARE(recordsAsked(j.p()), records);
    }

    void askWrong_noFlagsWithShuffleGivesAShuffledOrdinaryTest()
    {
        Juniper j;
        j.t.random->values = {0.999, 0.0};  // r = 57, then 1 for every later draw
        // Ask-wrong is on but no flag is set. The start becomes an ordinary test, and because
        // ask_wrong_mode is 99 the shuffle does run.
        QVERIFY(plan(j.p(), 1, 5, false, true, true) == AskedListResult::Ready);
        QCOMPARE(int(j.p().plan.ask_wrong_mode), 99);
        QCOMPARE(int(j.p().plan.N), 5);
        // swap(1,57), swap(2,1), swap(3,1), swap(4,1), swap(5,1) -> slots 5, 57, 2, 3, 4.
        QCOMPARE(recordsAsked(j.p()), (QList<int>{17, 225, 5, 9, 13}));
    }

    // " 1" and "1.0" count as flagged, while "2", "0" and "x1" do not. Here "x1" is not read as 1,
    // unlike the "1x" line in the readFlags rows.
    void askWrong_flagTextsCountByTheirNumericValue_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("asked");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("blank in front") << " 1" << true;
        QTest::newRow("1.0") << "1.0" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("text") << "x1" << false;
    }
    void askWrong_flagTextsCountByTheirNumericValue()
    {
        QFETCH(QString, flag);
        QFETCH(bool, asked);
        Juniper j;
        j.t->plan.answer_flags[5] = flag;
        // Record 13 (1 + 3 × 4, in Quiz A) is always flagged. Without it, an unread flag on 5
        // would give no flags at all and an ordinary 57-record test, which would hide the result.
        j.t->plan.answer_flags[13] = QStringLiteral("1");
        QVERIFY(plan(j.p(), 1, 57, false, true, false) == AskedListResult::Ready);
        QCOMPARE(recordsAsked(j.p()), asked ? (QList<int>{5, 13}) : QList<int>{13});
    }

    void askWrong_winsOverCategories()
    {
        Juniper j;
        j.choose({QStringLiteral("IPv6")});
        // Record 3 is not in IPv6, yet it is the only record asked. The saved wrong answers decide
        // the list ahead of the chosen categories.
        j.t->plan.answer_flags[3] = QStringLiteral("1");
        QVERIFY(plan(j.p(), 5, 228, true, true, false) == AskedListResult::Ready);
        QCOMPARE(j.p().plan.selection_mode, QStringLiteral("SAVED_WRONG"));
        QCOMPARE(recordsAsked(j.p()), QList<int>{3});
    }

    // A retake keeps the missed QIDs that belong to the option's records, in the order of the
    // missed list. For Quiz B, 3 and 9 are dropped while 26, 6 and 2 stay.
    void retake_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QList<int>>("missed");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("Quiz B keeps its own questions in list order")
            << 2 << QList<int>{26, 3, 6, 2, 9} << QList<int>{26, 6, 2};
        QTest::newRow("Quiz D") << 4 << QList<int>{8, 4} << QList<int>{8, 4};
        QTest::newRow("Ask ALL keeps every one") << 5 << QList<int>{200, 3, 6} << QList<int>{200, 3, 6};
        QTest::newRow("Final Exam") << 6 << QList<int>{1, 228} << QList<int>{1, 228};
        // No missed record is in Quiz A, so the list is empty but the start still reports Ready.
        // An empty missed list is a different case, handled in retake_nothingMissed.
        QTest::newRow("nothing of the quiz") << 1 << QList<int>{2, 3} << QList<int>{};
    }
    void retake()
    {
        QFETCH(int, option);
        QFETCH(QList<int>, missed);
        QFETCH(QList<int>, records);
        Juniper j;
        Program &p = j.p();
        p.plan.immediate_retake = 1;
        p.header.missed_count = qint16(missed.size());
        // missed_qids is filled from index 1, matching the 1-based slot numbering used throughout.
        for (int k = 0; k < missed.size(); ++k)
            p.header.missed_qids[k + 1] = qint16(missed[k]);
        // A draw near 1 would visibly move the first slot if a shuffle ran.
        j.t.random->values = {0.999};
        // The retake start ticks the ask-wrong box, so the list is never shuffled.
        QVERIFY(plan(p, option, 57, false, true, true) == AskedListResult::Ready);
        QCOMPARE(p.plan.selection_mode, QStringLiteral("IMMEDIATE_WRONG"));
        // The retake switches to base 1 and stride 1, so each slot maps straight to the record
        // kept there.
        QCOMPARE(int(p.plan.quiz_base), 1);
        QCOMPARE(int(p.plan.quiz_stride), 1);
        QCOMPARE(int(p.plan.N), records.size());
        // missed_count is rewritten to the number of records kept, so it matches N.
        QCOMPARE(int(p.header.missed_count), records.size());
        QCOMPARE(recordsAsked(p), records);
    }

    // A retake of QIDs 1 and 13 where 1 is answered right: the flags file then
    // holds 13 only, and the next "answered incorrectly" test asks just that.
    void retake_flagsFileFollowsTheQuestionsAsked()
    {
        Juniper j;
        Program &p = j.p();
        const QString file = j.t.dir.filePath(answerFlagsFileName(QStringLiteral("70042"), QStringLiteral("JOHN")));
        // Every flag starts at "0", so the file written holds exactly two flagged records.
        p.plan.answer_flags.fill(QStringLiteral("0"));
        p.plan.answer_flags[1] = QStringLiteral("1");
        p.plan.answer_flags[13] = QStringLiteral("1");
        // The flags go through the file and back, as they would when a real start loads them.
        QVERIFY(writeAnswerFlags(p.plan, file));
        readAnswerFlags(p.plan, file);
        p.plan.immediate_retake = 1;
        p.header.missed_count = 2;
        p.header.missed_qids[1] = 1;
        p.header.missed_qids[2] = 13;
        QVERIFY(plan(p, 5, 228, false, true, true) == AskedListResult::Ready);
        QCOMPARE(recordsAsked(p), (QList<int>{1, 13}));
        // The verdicts of the retake, as the test window records them.
        p.plan.answer_flags[1] = QStringLiteral("0");
        p.plan.answer_flags[13] = QStringLiteral("1");
        QVERIFY(writeAnswerFlags(p.plan, file));
        // Each line holds the flag, a comma and the record number. Line k describes record k, so
        // the line at index 12 is record 13, and trimming drops the leading blank and the CR.
        const QList<QByteArray> lines = readAll(file).split('\n');
        QCOMPARE(lines[0].trimmed(), QByteArray("0, 1"));
        QCOMPARE(lines[1].trimmed(), QByteArray("0, 2"));
        QCOMPARE(lines[12].trimmed(), QByteArray("1, 13"));

        // Clearing the retake state and rereading the file turns the next start into a plain
        // ask-wrong test built from the updated flags.
        p.plan.immediate_retake = 0;
        p.header.missed_count = 0;
        readAnswerFlags(p.plan, file);
        QVERIFY(plan(p, 5, 228, false, true, false) == AskedListResult::Ready);
        QCOMPARE(p.plan.selection_mode, QStringLiteral("SAVED_WRONG"));
        QCOMPARE(recordsAsked(p), QList<int>{13});
    }

    void retake_nothingMissed()
    {
        Juniper j;
        j.t->plan.immediate_retake = 1;
        j.t->header.missed_count = 0;
        j.t->plan.N = 57;
        applyQuizOption(j.p().plan, 3, false);
        // With the retake flag set and nothing missed, the build refuses with NothingToRetake and
        // leaves N at the 57 the quiz option set.
        QVERIFY(buildAskedList(j.p(), true) == AskedListResult::NothingToRetake);
        QCOMPARE(int(j.p().plan.N), 57);
    }

    // marked lists the records whose flag becomes "1". Status 3 is expected on questions 1 up to N
    // × stride, and 0 after that: for Quiz B with N = 3 this gives 3 × 4 = 12.
    void premark_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("lastStatus3");
        QTest::newRow("Quiz B, three") << 2 << 3 << QList<int>{2, 6, 10} << 12;
        QTest::newRow("Quiz D, whole quiz") << 4 << 57 << series(4, 4, 57) << 228;
        QTest::newRow("Ask ALL, five") << 5 << 5 << series(1, 1, 5) << 5;
    }
    void premark()
    {
        QFETCH(int, option);
        QFETCH(int, n);
        QFETCH(QList<int>, marked);
        QFETCH(int, lastStatus3);
        Juniper j;
        Program &p = j.p();
        // Loaded flags of questions outside the test keep their value.
        p.plan.answer_flags[3] = QStringLiteral("1");
        p.plan.answer_flags[2] = QStringLiteral("0");
        QVERIFY(plan(p, option, n, false, false, false) == AskedListResult::Ready);
        for (int r = 1; r <= kMaxQuestions; ++r) {
            const QString expected = marked.contains(r) || r == 3 ? QStringLiteral("1") : QStringLiteral("0");
            QVERIFY2(p.plan.answer_flags[r] == expected, qPrintable(QString::number(r)));
            QVERIFY2(p.questions[r].status == (r <= lastStatus3 ? 3 : 0), qPrintable(QString::number(r)));
        }
    }

    void premark_askWrongMarksOnlyTheQuestionsAsked()
    {
        // Records 5 and 9 are asked: record 1, the quiz's first slot, is not
        // asked and keeps its "0".
        Juniper j;
        Program &p = j.p();
        p.plan.answer_flags[5] = QStringLiteral("1");
        p.plan.answer_flags[9] = QStringLiteral("1");
        QVERIFY(plan(p, 1, 57, false, true, false) == AskedListResult::Ready);
        QCOMPARE(recordsAsked(p), (QList<int>{5, 9}));
        QCOMPARE(p.plan.answer_flags[1], QStringLiteral("0"));
        QCOMPARE(p.plan.answer_flags[5], QStringLiteral("1"));
        QCOMPARE(p.plan.answer_flags[9], QStringLiteral("1"));
        QCOMPARE(p.plan.answer_flags[13], QStringLiteral("0"));
        // Two slots asked at stride 4 put status 3 on questions 1 to 8, so question 9 keeps 0 even
        // though record 9 is asked.
        QCOMPARE(int(p.questions[8].status), 3);
        QCOMPARE(int(p.questions[9].status), 0);
    }

    // The record is given by the line's position, and the number after the comma is ignored. A
    // first field that does not start with a number reads "0", while "1x" still reads "1".
    void readFlags_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("ones");  // flags that read "1"; every other one reads "0"
        QTest::newRow("three lines") << QByteArray(" 1, 1\r\n 0, 2\r\n 1, 3\r\n") << QList<int>{1, 3};
        QTest::newRow("line order decides, not the number written")
            << QByteArray(" 0, 500\r\n 1, 499\r\n") << QList<int>{2};
        QTest::newRow("no last line end") << QByteArray(" 0, 1\r\n 1, 2") << QList<int>{2};
        QTest::newRow("line feeds only") << QByteArray("1,1\n1,2\n0,3\n1,4\n") << QList<int>{1, 2, 4};
        QTest::newRow("garbage first fields read 0")
            << QByteArray("abc, 1\r\n 1, 2\r\n\x01\xff, 3\r\n1x, 4\r\n") << QList<int>{2, 4};
        QTest::newRow("blanks around the flag") << QByteArray("   1   , 1\r\n") << QList<int>{1};
        QTest::newRow("empty file") << QByteArray() << QList<int>{};
        QTest::newRow("over 1000 lines")
            << QByteArray(" 0, 1\r\n").repeated(999) + QByteArray(" 1, 1000\r\n") + QByteArray(" 1, 1001\r\n").repeated(200)
            << QList<int>{1000};
        // 6000 blanks in one line must not split it, or flag 3 would be read from the wrong line.
        QByteArray longLine = " 1, 1\r\n 0" + QByteArray(6000, ' ') + ", 2\r\n 1, 3\r\n";
        QTest::newRow("a very long line is one line") << longLine << QList<int>{1, 3};
    }
    void readFlags()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, ones);
        Juniper j;
        const QString file = j.t.dir.filePath(QStringLiteral("70042.JOHN.results"));
        writeAll(file, content);
        // Every flag is set to "1" before reading. A flag the reader failed to reset would then
        // still show "1" and fail the check.
        j.t->plan.answer_flags.fill(QStringLiteral("1"));
        readAnswerFlags(j.p().plan, file);
        for (int k = 1; k <= kMaxQuestions; ++k) {
            const QString expected = ones.contains(k) ? QStringLiteral("1") : QStringLiteral("0");
            QVERIFY2(j.p().plan.answer_flags[k] == expected,
                     qPrintable(QStringLiteral("flag %1 reads '%2'").arg(k).arg(j.p().plan.answer_flags[k])));
        }
    }

    void readFlags_valuesAreKeptAsTheirNumber()
    {
        Juniper j;
        const QString file = j.t.dir.filePath(QStringLiteral("f.results"));
        // Values are kept as their number's text, not forced to 0 or 1: "1e1" is stored as "10"
        // and "0.5" stays "0.5".
        writeAll(file, QByteArray(" 2, 1\r\n-1, 2\r\n 0.5, 3\r\n 1e1, 4\r\n"));
        readAnswerFlags(j.p().plan, file);
        QCOMPARE(j.p().plan.answer_flags[1], QStringLiteral("2"));
        QCOMPARE(j.p().plan.answer_flags[2], QStringLiteral("-1"));
        QCOMPARE(j.p().plan.answer_flags[3], QStringLiteral("0.5"));
        QCOMPARE(j.p().plan.answer_flags[4], QStringLiteral("10"));
    }

    // Both a missing file and a folder path leave every flag at "0", replacing the "1" filled in
    // before.
    void readFlags_missingFileOrFolderLeavesAllZero()
    {
        Juniper j;
        j.t->plan.answer_flags.fill(QStringLiteral("1"));
        readAnswerFlags(j.p().plan, j.t.dir.filePath(QStringLiteral("none.results")));
        for (int k = 1; k <= kMaxQuestions; ++k)
            QCOMPARE(j.p().plan.answer_flags[k], QStringLiteral("0"));
        j.t->plan.answer_flags.fill(QStringLiteral("1"));
        readAnswerFlags(j.p().plan, j.t.dir.path());  // a folder is not a flags file
        for (int k = 1; k <= kMaxQuestions; ++k)
            QCOMPARE(j.p().plan.answer_flags[k], QStringLiteral("0"));
    }

    // Each line is a blank, the flag, a comma, a blank and the record number, ended by CR LF.
    // Records 1 to 1000 are all written, whatever their flag.
    void writeFlags_format()
    {
        Juniper j;
        Program &p = j.p();
        p.plan.answer_flags.fill(QStringLiteral("0"));
        p.plan.answer_flags[17] = QStringLiteral("1");
        p.plan.answer_flags[1000] = QStringLiteral("1");
        p.plan.answer_flags[2] = QString();  // an empty flag is written as 0
        const QString file = j.t.dir.filePath(QStringLiteral("70042.JOHN.results"));
        // The old content has 2000 lines. Getting 1001 pieces after splitting the new file shows
        // that the old content was cut away, not overwritten in part.
        writeAll(file, QByteArray("old content that must go\r\n").repeated(2000));
        QVERIFY(writeAnswerFlags(p.plan, file));
        const QByteArray bytes = readAll(file);
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 1001);  // 1000 lines, each ended by CR LF
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(lines[0], QByteArray(" 0, 1\r"));
        QCOMPARE(lines[1], QByteArray(" 0, 2\r"));
        QCOMPARE(lines[16], QByteArray(" 1, 17\r"));
        QCOMPARE(lines[999], QByteArray(" 1, 1000\r"));
        QVERIFY(bytes.startsWith(" 0, 1\r\n 0, 2\r\n 0, 3\r\n"));

        // What was written reads back flag for flag.
        p.plan.answer_flags.fill(QStringLiteral("1"));
        readAnswerFlags(p.plan, file);
        for (int k = 1; k <= kMaxQuestions; ++k)
            QCOMPARE(p.plan.answer_flags[k], (k == 17 || k == 1000) ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // A folder where the file should be, and a path whose folders do not exist, both make the
    // write return false. The folder is left in place.
    void writeFlags_failureLeavesTheOldFile()
    {
        Juniper j;
        const QString folder = j.t.dir.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!writeAnswerFlags(j.p().plan, folder));  // a folder in the file's place
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!writeAnswerFlags(j.p().plan, j.t.dir.filePath(QStringLiteral("no/such/folder/x.results"))));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication without a GUI. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTestPlan)
#include "tst_testplan.moc"
