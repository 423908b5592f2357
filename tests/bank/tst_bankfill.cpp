#include "bank/bankfile.h"
#include "bank/bankfill.h"
#include "coredoubles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

using namespace kz;
using kz::test::TestProgram;

namespace {
const QString kFixtures = QStringLiteral(KZ_SOURCE_DIR "/tests/bank/fixtures");

QJsonObject smallBank()
{
    QFile f(kFixtures + QStringLiteral("/small.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Changes one question of a bank document.
QJsonObject withQuestion(QJsonObject bank, int index, const std::function<void(QJsonObject &)> &change)
{
    QJsonArray qs = bank[QStringLiteral("questions")].toArray();
    QJsonObject q = qs[index].toObject();
    change(q);
    qs[index] = q;
    bank[QStringLiteral("questions")] = qs;
    return bank;
}

using Mutation = std::function<QJsonObject()>;
}  // namespace

class TestBankFill : public QObject {
    Q_OBJECT
private slots:
    void fill_writesEveryField()
    {
        TestProgram t(kFixtures);
        QVERIFY(fillBankByName(*t, QStringLiteral("small")));
        const TestHeader &h = t->header;
        QCOMPARE(h.product_number, QStringLiteral("90001"));
        QCOMPARE(h.test_name, QStringLiteral("Fixture Test #1"));
        QCOMPARE(h.title_name, QStringLiteral("Fixture Title"));
        QCOMPARE(h.author_email, QStringLiteral("author@example.org"));
        QCOMPARE(h.feedback_address, QStringLiteral("feedback@example.org"));
        QCOMPARE(h.question_count, qint16(6));
        QCOMPARE(t->cats.cat_count, qint16(2));
        QCOMPARE(t->cats.has_categories, qint16(-1));
        QCOMPARE(t->cats.cat_names[2], QStringLiteral("Beta"));
        QVERIFY(t->cats.cat_names[3].isEmpty());

        const QuestionRecord &r1 = t->questions[1];
        QCOMPARE(r1.question, QStringLiteral("Q1<br>line"));
        QCOMPARE(r1.answers[3], QStringLiteral("c1"));
        QVERIFY(r1.answers[4].isEmpty());
        QCOMPARE(r1.correct[2], qint16(1));
        QCOMPARE(correctCount(r1), 1);
        QCOMPARE(r1.category, qint16(1));
        QCOMPARE(r1.clue, QStringLiteral("C1"));
        QCOMPARE(r1.diagrams[1], QStringLiteral("d1.gif"));
        QCOMPARE(r1.exhibits[2], QStringLiteral("e2.txt"));

        const QuestionRecord &r2 = t->questions[2];
        QCOMPARE(r2.answers[6], QStringLiteral("f2"));
        QCOMPARE(r2.correct[1] + r2.correct[6], 2);
        QCOMPARE(r2.category, qint16(2));
        QVERIFY(isFillIn(t->questions[3]));
        QCOMPARE(t->questions[4].tutor, QStringLiteral("video4"));
        QCOMPARE(simulatorMarker(t->questions[5]), QStringLiteral("xxsim"));
        QCOMPARE(t->questions[5].exhibits[2], QStringLiteral("lab5"));
        QCOMPARE(simulatorMarker(t->questions[6]), QStringLiteral("xxxdnd"));
    }

    void fill_clearsBankFieldsButKeepsTextsBeyondTheBank()
    {
        TestProgram t(kFixtures);
        QuestionRecord &r = t->questions[10];
        r.question = QStringLiteral("old question");
        r.explanation = QStringLiteral("old explanation");
        r.qtype = QStringLiteral("fill_in_the_blank");
        r.answers[1] = QStringLiteral("old");
        r.correct[1] = 1;
        r.diagrams[2] = QStringLiteral("old.gif");
        r.clue = r.reference = r.tutor = QStringLiteral("old");
        r.category = 9;
        t->cats.cat_names[40] = QStringLiteral("old category");
        QVERIFY(fillBankByName(*t, QStringLiteral("small")));
        QCOMPARE(r.question, QStringLiteral("old question"));
        QCOMPARE(r.explanation, QStringLiteral("old explanation"));
        QCOMPARE(r.qtype, QStringLiteral("fill_in_the_blank"));
        QVERIFY(r.answers[1].isEmpty());
        QCOMPARE(r.correct[1], qint16(0));
        QVERIFY(r.diagrams[2].isEmpty() && r.clue.isEmpty() && r.reference.isEmpty() && r.tutor.isEmpty());
        QCOMPARE(r.category, qint16(1));
        QVERIFY(t->cats.cat_names[40].isEmpty());
    }

    void fill_withoutProductNumberKeepsThePreviousOne()
    {
        TestProgram t(kFixtures);
        QVERIFY(fillBankByName(*t, QStringLiteral("small")));
        t->header.test_number = QStringLiteral("kept");
        QVERIFY(fillBankByName(*t, QStringLiteral("partial")));
        QCOMPARE(t->header.product_number, QStringLiteral("90001"));
        QCOMPARE(t->header.test_number, QStringLiteral("kept"));
        QCOMPARE(t->header.test_name, QStringLiteral("Part Two"));
        QCOMPARE(t->header.question_count, qint16(1));
        QCOMPARE(t->cats.cat_count, qint16(2));
        QCOMPARE(t->questions[1].category, qint16(2));
    }

    void fill_missingBankLeavesRecordsAndSaysWhy()
    {
        TestProgram t(kFixtures);
        QVERIFY(fillBankByName(*t, QStringLiteral("small")));
        QVERIFY(!fillBankByName(*t, QStringLiteral("nosuchbank")));
        QVERIFY(t->last_fill_error.contains(QStringLiteral("nosuchbank.json")));
        QCOMPARE(t->header.question_count, qint16(6));
    }

    void parse_rejectsFaultyBanks_data()
    {
        QTest::addColumn<int>("mutation");
        QTest::addColumn<QString>("message");
        QTest::newRow("category counts do not add up") << 0 << "small.json: the category counts add up to 7";
        QTest::newRow("answer beyond position 6") << 1 << "small.json: record 2: field \"answers\" has 7 entries";
        QTest::newRow("correct beyond position 6") << 2 << "small.json: record 1: correct answer 7 is beyond positions 1..6";
        QTest::newRow("category index 0") << 3 << "small.json: record 3: category 0 is outside 1..150";
        QTest::newRow("category index 151") << 4 << "small.json: record 3: category 151 is outside 1..150";
        QTest::newRow("question count above 1000") << 5 << "small.json: \"question_count\" must be a whole number in 0..1000";
        QTest::newRow("unknown field") << 6 << "small.json: record 4: unknown field \"hint\"";
        QTest::newRow("missing field") << 7 << "small.json: record 5: missing field \"explanation\"";
        QTest::newRow("unknown category name") << 8 << "small.json: record 1: unknown category \"Gamma\"";
        QTest::newRow("correct flag on empty answer") << 9 << "small.json: record 1: correct answer 3 names an empty position";
        QTest::newRow("more records than declared") << 10 << "small.json: 6 records, more than the question count 5";
        QTest::newRow("wrong type") << 11 << "small.json: record 2: field \"question\" must be a text";
        QTest::newRow("header field missing") << 12 << "small.json: header: missing field \"version\"";
        QTest::newRow("gap in answers") << 13 << "small.json: record 1: answers leave an empty position";
    }
    void parse_rejectsFaultyBanks()
    {
        QFETCH(int, mutation);
        QFETCH(QString, message);
        const QList<Mutation> mutations = {
            [] { auto b = smallBank(); auto c = b["categories"].toArray(); auto o = c[0].toObject(); o["count"] = 4; c[0] = o; b["categories"] = c; return b; },
            [] { return withQuestion(smallBank(), 1, [](QJsonObject &q) { auto a = q["answers"].toArray(); a.append("g2"); q["answers"] = a; }); },
            [] { return withQuestion(smallBank(), 0, [](QJsonObject &q) { q["correct"] = QJsonArray{7}; }); },
            [] { return withQuestion(smallBank(), 2, [](QJsonObject &q) { q["category"] = 0; }); },
            [] { return withQuestion(smallBank(), 2, [](QJsonObject &q) { q["category"] = 151; }); },
            [] { auto b = smallBank(); b["question_count"] = 1001; return b; },
            [] { return withQuestion(smallBank(), 3, [](QJsonObject &q) { q["hint"] = "x"; }); },
            [] { return withQuestion(smallBank(), 4, [](QJsonObject &q) { q.remove("explanation"); }); },
            [] { return withQuestion(smallBank(), 0, [](QJsonObject &q) { q["category"] = "Gamma"; }); },
            [] { return withQuestion(smallBank(), 0, [](QJsonObject &q) { q["answers"] = QJsonArray{"a", "b"}; q["correct"] = QJsonArray{3}; }); },
            [] { auto b = smallBank(); b["question_count"] = 5; auto c = b["categories"].toArray(); auto o = c[0].toObject(); o["count"] = 2; c[0] = o; b["categories"] = c; return b; },
            [] { return withQuestion(smallBank(), 1, [](QJsonObject &q) { q["question"] = 5; }); },
            [] { auto b = smallBank(); auto h = b["header"].toObject(); h.remove("version"); b["header"] = h; return b; },
            [] { return withQuestion(smallBank(), 0, [](QJsonObject &q) { q["answers"] = QJsonArray{"a", " ", "c"}; q["correct"] = QJsonArray{1}; }); },
        };
        QString error;
        const auto parsed = parseBank(QJsonDocument(mutations.at(mutation)()).toJson(), QStringLiteral("small.json"), &error);
        QVERIFY(!parsed);
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    void parse_rejectsBrokenJson()
    {
        QString error;
        QVERIFY(!parseBank("{\"header\": ", QStringLiteral("broken.json"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("broken.json: not valid JSON")), qPrintable(error));
        QVERIFY(!parseBank("[]", QStringLiteral("list.json"), &error));
    }

    // The compiled form reads back whole; damaged or oversized data is
    // refused with the file named instead of overrunning the tables.
    void compiled_readsBackWhole()
    {
        QString error;
        const auto bank = parseBank(QJsonDocument(smallBank()).toJson(), QStringLiteral("small.json"), &error);
        QVERIFY2(bank, qPrintable(error));
        const auto back = readCompiledBank(compileBank(*bank), QStringLiteral("small.json"), &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(*back == *bank);
        QCOMPARE(back->questions[0].answers, bank->questions[0].answers);
        QVERIFY(!back->product_number || *back->product_number == *bank->product_number);
    }

    void compiled_refusesDamage_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("cut short") << 0;
        QTest::newRow("trailing bytes") << 1;
        QTest::newRow("other format version") << 2;
        QTest::newRow("seven answers") << 3;
        QTest::newRow("correct position 7") << 4;
        QTest::newRow("category 151") << 5;
        QTest::newRow("another file's data") << 6;
        QTest::newRow("not CBOR at all") << 7;
    }
    void compiled_refusesDamage()
    {
        QFETCH(int, damage);
        QString error;
        BankData bank = *parseBank(QJsonDocument(smallBank()).toJson(), QStringLiteral("small.json"), &error);
        QByteArray data;
        switch (damage) {
        case 0: data = compileBank(bank); data.chop(5); break;
        case 1: data = compileBank(bank) + QByteArray(1, '\0'); break;
        case 2: data = compileBank(bank); data[1] = 0x02; break;  // the version, right after the array head
        case 3: bank.questions[0].answers = QStringList(7, QStringLiteral("a")); data = compileBank(bank); break;
        case 4: bank.questions[0].correct = {7}; data = compileBank(bank); break;
        case 5: bank.questions[0].category = 151; data = compileBank(bank); break;
        case 6: bank.file = QStringLiteral("other.json"); data = compileBank(bank); break;
        default: data = QJsonDocument(smallBank()).toJson(); break;
        }
        error.clear();
        QVERIFY(!readCompiledBank(data, QStringLiteral("small.json"), &error));
        QCOMPARE(error, QStringLiteral("small.json: the compiled bank data is damaged"));
    }

    // A folder may hold the compiled form beside the source; the library takes the compiled one.
    void library_prefersTheCompiledForm()
    {
        QTemporaryDir dir;
        QString error;
        BankData bank = *parseBank(QJsonDocument(smallBank()).toJson(), QStringLiteral("small.json"), &error);
        bank.test_name = QStringLiteral("Compiled");
        QFile out(dir.filePath(QStringLiteral("small.cbor")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(compileBank(bank));
        out.close();
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("/small.json"), dir.filePath(QStringLiteral("small.json"))));
        TestProgram t(dir.path());
        QVERIFY(fillBankByName(*t, QStringLiteral("small")));
        QCOMPARE(t->header.test_name, QStringLiteral("Compiled"));
    }

    void combined_isBuiltFromItsPartsWithCategoriesRaised()
    {
        TestProgram t(kFixtures);
        QString error;
        const BankData *b = t->banks.bank(QStringLiteral("combo"), &error);
        QVERIFY2(b, qPrintable(error));
        QCOMPARE(b->categories.size(), 4);
        QCOMPARE(b->categories[2].name, QStringLiteral("Gamma"));
        QCOMPARE(b->questions.size(), 7);
        QCOMPARE(b->questions[6].category, 4);  // Delta of the second part, raised by 2
        QCOMPARE(b->questions[0].category, 1);
        fillBank(*t, *b);
        QCOMPARE(t->header.question_count, qint16(7));
        QCOMPARE(t->header.test_name, QStringLiteral("Combo"));
        QCOMPARE(t->questions[7].question, QStringLiteral("P1"));
        QCOMPARE(t->questions[7].category, qint16(4));
        // The combined file holds no records of its own and lacks two of the second part's.
        QCOMPARE(completenessError(*b), QStringLiteral("combo.json holds 7 of its 9 questions (Gamma lacks 1, Delta lacks 1)"));
    }

    void completeness_sayWhatIsMissing()
    {
        TestProgram t(kFixtures);
        QCOMPARE(completenessError(*t->banks.bank(QStringLiteral("small"))), QString());
        QCOMPARE(completenessError(*t->banks.bank(QStringLiteral("partial"))),
                 QStringLiteral("partial.json holds 1 of its 3 questions (Gamma lacks 1, Delta lacks 1)"));
    }

    void startup_derivesQidsQuizzesAndCount()
    {
        TestProgram t(kFixtures);
        t->install.start_bank = QStringLiteral("small");
        QVERIFY(runStartBank(*t));
        QCOMPARE(t->install.data_file_name, QStringLiteral("small.dat"));
        QCOMPARE(t->install.resource_folder, t->install.program_folder + QStringLiteral("small/"));
        t->header.test_number = QStringLiteral("other");
        t->questions[1000].qid = 0;
        deriveAtStartup(*t);
        QCOMPARE(t->header.question_count, qint16(4));  // 6 rounded down to a multiple of 4
        QCOMPARE(t->header.test_number, QStringLiteral("90001"));
        QCOMPARE(t->plan.quiz_size, qint16(1));
        QCOMPARE(t->questions[1].qid, qint16(1));
        QCOMPARE(t->questions[900].qid, qint16(900));
        QCOMPARE(t->questions[901].qid, qint16(0));
        QCOMPARE(t->questions[1000].qid, qint16(0));
        QCOMPARE(t->questions[5].quiz_number, qint16(1));
        QCOMPARE(t->questions[8].quiz_number, qint16(4));
        QCOMPARE(t->questions[901].quiz_number, qint16(0));
    }

    void reload_restoresBankOrderAndClearsEveryTestField()
    {
        TestProgram t(kFixtures);
        t->install.start_bank = QStringLiteral("small");
        runStartBank(*t);
        deriveAtStartup(*t);
        // A test has run: answers permuted, choices made, statuses set.
        QuestionRecord &r = t->questions[1];
        std::swap(r.answers[1], r.answers[2]);
        std::swap(r.correct[1], r.correct[2]);
        r.shuffled = 1;
        r.chosen[1] = 1;
        r.status = 2;
        t->questions[3].typed_answer = QStringLiteral("ospf");
        t->questions[999].status = 3;
        t->plan.quiz_stride = 1;

        QVERIFY(!reloadBankForTest(*t));
        QCOMPARE(r.answers[1], QStringLiteral("a1"));
        QCOMPARE(r.correct[2], qint16(1));
        QCOMPARE(r.shuffled, qint16(0));
        QCOMPARE(r.chosen[1], qint16(0));
        QCOMPARE(r.status, qint16(0));
        QVERIFY(t->questions[3].typed_answer.isEmpty());
        QCOMPARE(t->questions[999].status, qint16(0));
        QCOMPARE(t->plan.quiz_stride, qint16(4));
        QCOMPARE(t->plan.bank_size, qint16(6));
        // The refill leaves the start-up values alone.
        QCOMPARE(t->questions[5].qid, qint16(5));
    }

    void examOptions_onlyForTheCcnaProduct()
    {
        TestProgram t;  // the built-in banks
        QVERIFY(runStartBank(*t));
        QCOMPARE(t->header.product_number, QStringLiteral("70042"));
        QVERIFY(!ccnaSelect(*t, 2));
        QCOMPARE(t->header.description, QStringLiteral("Covers the objectives for the Juniper Networks Certified Internet Specialist (302)"));
        QVERIFY(!reloadBankForTest(*t));

        t->install.start_bank = banks::ccnaIntro;
        QVERIFY(runStartBank(*t));
        QCOMPARE(t->header.product_number, kCcnaProduct);
        QVERIFY(reloadBankForTest(*t));
        QVERIFY(ccnaSelect(*t, 2));
        QCOMPARE(t->header.description, QStringLiteral("Database for ICND."));
        QCOMPARE(t->header.product_number, kCcnaProduct);
        QCOMPARE(t->cats.cat_count, qint16(5));
        QVERIFY(ccnaSelect(*t, 3));
        QCOMPARE(t->cats.cat_count, qint16(9));
        QCOMPARE(t->header.product_number, kCcnaProduct);
        QCOMPARE(t->plan.bank_size, t->header.question_count);
        QVERIFY(ccnaSelect(*t, 7));  // anything else is INTRO
        QCOMPARE(t->cats.cat_count, qint16(4));
    }
};

QTEST_GUILESS_MAIN(TestBankFill)
#include "tst_bankfill.moc"
