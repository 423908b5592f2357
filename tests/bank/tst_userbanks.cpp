// User banks on disk: where they are stored, the product numbers they get,
// reopening without reading the file again, the command line, the recent
// list, the fill that reads them, and bankinfo --file.

#include "bank/bankfill.h"
#include "bank/import/userbanks.h"
#include "doubles.h"
#include "results/studentfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace kz;
using kz::test::TestProgram;

namespace {
const QString kFixtures = QStringLiteral(KZ_SOURCE_DIR "/tests/bank/fixtures/questionfiles/");

QByteArray fourQuestions(const QByteArray &prefix = "Q")
{
    QByteArray g;
    for (int i = 1; i <= 4; ++i)
        g += prefix + QByteArray::number(i) + "? {=yes ~no}\n\n";
    return g;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The 32-bit FNV-1a hashes of two bank names. A user bank's product number is
// derived from its name and kept in the student's files, so the hash is pinned
// here as numbers: a changed hash would give every bank a new number.
constexpr quint32 kHashNetworking = 0x58a1d8fbu;  // "networking"
constexpr quint32 kHashMine = 0x7e89edb6u;        // "mine"
}  // namespace

class TestUserBanks : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    void init()
    {
        // Every test starts with an empty data folder of its own.
        QDir(m_data.path()).removeRecursively();
        QDir().mkpath(m_data.path());
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
    }

    void storedUnderTheDataFolder()
    {
        QCOMPARE(defaultUserBanksRoot(), m_data.filePath(QStringLiteral("kavex-zerud/banks")));
        UserBankStore store;
        const OpenedBank o = store.open(kFixtures + QStringLiteral("features.xml"));
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        const QString folder = m_data.filePath(QStringLiteral("kavex-zerud/banks/features/"));
        QCOMPARE(o.bank.folder, folder);
        QCOMPARE(o.bank.name, QStringLiteral("features"));
        QCOMPARE(o.bank.title, QStringLiteral("features"));
        QCOMPARE(o.bank.questionCount, 8);
        QCOMPARE(o.skipped.size(), 6);
        for (const char *f : {"bank.json", "import.json", "net_map.png", "net_map_2.png", "route.txt"})
            QVERIFY2(QFileInfo(folder + QLatin1String(f)).isFile(), f);
        // Only the bank is left: no half-written folder beside it.
        QCOMPARE(QDir(store.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"features"});
        // Our own bank format, read by the same reader as the built-in banks.
        QFile f(folder + QStringLiteral("bank.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString error;
        const auto bank = parseBank(f.readAll(), QStringLiteral("bank.json"), &error);
        QVERIFY2(bank, qPrintable(error));
        QCOMPARE(bank->questions.size(), 8);
        QCOMPARE(completenessError(*bank), QString());
    }

    // Six digits from 900000: never a built-in bank's five-digit number.
    void productNumbersStableAndDistinct()
    {
        const QString a = m_data.filePath(QStringLiteral("a/networking.gift"));
        const QString b = m_data.filePath(QStringLiteral("b/security.gift"));
        writeFile(a, fourQuestions());
        writeFile(b, fourQuestions());
        QString first, second;
        {
            UserBankStore store;
            first = store.open(a).bank.productNumber;
            second = store.open(b).bank.productNumber;
        }
        for (const QString &n : {first, second}) {
            QCOMPARE(n.size(), 6);
            QVERIFY(n.toInt() >= kUserProductFirst && n.toInt() < kUserProductFirst + kUserProductCount);
            QVERIFY(n != QLatin1String("70042") && n != QLatin1String("50011"));
        }
        QVERIFY(first != second);
        QCOMPARE(first, QString::number(kUserProductFirst + kHashNetworking % kUserProductCount));
        // Another run, the same file changed: converted again, same number.
        writeFile(a, fourQuestions("Changed "));
        UserBankStore later;
        const OpenedBank again = later.open(a);
        QVERIFY(!again.reused);
        QCOMPARE(again.bank.productNumber, first);
        QCOMPARE(later.bankWithProductNumber(second)->name, QStringLiteral("security"));
    }

    // A number already held by another bank is passed over for the next free one.
    void productNumberCollision()
    {
        UserBankStore store;
        const QString wanted = QString::number(kUserProductFirst + kHashMine % kUserProductCount);
        const QString squatter = store.root() + QStringLiteral("/other/bank.json");
        writeFile(squatter, "{\"header\":{\"product_number\":\"" + wanted.toUtf8() + "\",\"title_name\":\"other\"},\"question_count\":4}");
        QCOMPARE(store.productNumberFor(QStringLiteral("mine")),
                 QString::number(kUserProductFirst + (kHashMine + 1) % kUserProductCount));
    }

    // Two files of one name from different folders make two banks.
    void sameNameOtherFolder()
    {
        const QString a = m_data.filePath(QStringLiteral("one/quiz.gift"));
        const QString b = m_data.filePath(QStringLiteral("two/quiz.gift"));
        writeFile(a, fourQuestions("A"));
        writeFile(b, fourQuestions("B"));
        UserBankStore store;
        const OpenedBank first = store.open(a);
        const OpenedBank second = store.open(b);
        QCOMPARE(first.bank.name, QStringLiteral("quiz"));
        QCOMPARE(second.bank.name, QStringLiteral("quiz (2)"));
        QVERIFY(first.bank.productNumber != second.bank.productNumber);
        QCOMPARE(store.open(a).bank.name, QStringLiteral("quiz"));
        QCOMPARE(store.banks().size(), 2);
    }

    // Opened again unchanged, the stored bank is used as it is; its skipped list stays known.
    void reopenedWithoutReading()
    {
        UserBankStore store;
        const QString path = m_data.filePath(QStringLiteral("q/features.gift"));
        QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("q"))));
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("features.gift"), path));
        const OpenedBank first = store.open(path);
        QVERIFY(!first.reused);
        // Marked in the stored bank, so a second conversion would show.
        const QString json = first.bank.folder + QStringLiteral("bank.json");
        QFile f(json);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray stored = f.readAll();
        f.close();
        stored.replace("\"title_name\": \"features\"", "\"title_name\": \"marked\"");
        writeFile(json, stored);
        const OpenedBank second = store.open(path);
        QVERIFY(second.reused);
        QCOMPARE(second.bank.title, QStringLiteral("marked"));
        QCOMPARE(describeSkipped(second.skipped), describeSkipped(first.skipped));
        QCOMPARE(second.skipped.size(), 5);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("syntax error") << QByteArray("Q {=a\n") << "bad.gift: line 1, column 3: expected \"}\" to close the answers that start here";
        QTest::newRow("nothing to ask") << QByteArray("Q {=1 -> a}\n\nQ2 {#3}\n") << "bad.gift: holds no question this program can ask (2 skipped)";
        QTest::newRow("empty") << QByteArray() << "bad.gift: holds no question this program can ask";
        QTest::newRow("too few") << QByteArray("Q1 {=a ~b}\n\nQ2 {=c ~d}\n\nQ3 {#1}\n")
                                 << "bad.gift: holds only 2 questions this program can ask; a bank needs at least 4, "
                                    "since it is asked in four equal quizzes (1 skipped)";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = m_data.filePath(QStringLiteral("bad.gift"));
        writeFile(path, content);
        UserBankStore store;
        const OpenedBank o = store.open(path);
        QTEST(o.error, "error");
        QVERIFY(!QFileInfo::exists(store.root() + QStringLiteral("/bad")));
    }

    // A store that cannot be written says so; nothing half-made is left as a bank.
    void storeCannotBeWritten()
    {
        writeFile(m_data.filePath(QStringLiteral("kavex-zerud/banks")), "a file where the folder should be");
        const QString path = m_data.filePath(QStringLiteral("q.gift"));
        writeFile(path, fourQuestions());
        const OpenedBank o = UserBankStore().open(path);
        QVERIFY2(o.error.startsWith(QStringLiteral("The bank could not be stored in ")), qPrintable(o.error));
    }

    // The fill reads the user bank, its folder serves as the resource folder,
    // and its files carry its own product number.
    void filledLikeABuiltInBank()
    {
        TestProgram t;
        const QString install = t->install.program_folder + QStringLiteral("juniper/");
        writeFile(install + QStringLiteral("blank.htm"), "<html></html>");
        writeFile(install + QStringLiteral("Question.gif"), "GIF89a");
        writeFile(install + QStringLiteral("Question_active.gif"), "GIF89a!");
        const OpenedBank o = UserBankStore().open(kFixtures + QStringLiteral("features.gift"));
        QVERIFY(o.error.isEmpty());
        useUserBank(*t, o.bank);
        QVERIFY2(runStartBank(*t), qPrintable(t->last_fill_error));
        deriveAtStartup(*t);
        QCOMPARE(t->install.resource_folder, o.bank.folder);
        for (const char *f : {"blank.htm", "Question.gif", "Question_active.gif"})
            QVERIFY2(QFileInfo(o.bank.folder + QLatin1String(f)).isFile(), f);
        QCOMPARE(t->header.product_number, o.bank.productNumber);
        QCOMPARE(t->header.test_number, o.bank.productNumber);
        QCOMPARE(t->header.question_count, 12);
        QCOMPARE(t->plan.quiz_size, 3);
        QCOMPARE(t->cats.cat_count, 3);
        QCOMPARE(t->cats.cat_names[3], QStringLiteral("Networking/Routing/BGP"));
        QCOMPARE(t->questions[11].name, QStringLiteral("BGP attribute"));
        QCOMPARE(questionListText(t->questions[11]), QStringLiteral("BGP attribute"));
        QCOMPARE(questionListText(t->questions[1]), t->questions[1].question);
        QCOMPARE(historyFileName(t->header.product_number, QStringLiteral("ANN")),
                 QStringLiteral("history.%1.ANN.htm").arg(o.bank.productNumber));
        // Back to the built-in bank: its own number, files and folder again.
        useBuiltInBank(*t);
        QVERIFY(runStartBank(*t));
        QCOMPARE(t->header.product_number, QStringLiteral("70042"));
        QCOMPARE(t->install.resource_folder, install);
        QVERIFY(t->questions[11].name.isEmpty());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("userBank");
        QTest::addColumn<QStringList>("rest");
        const QString file = kFixtures + QStringLiteral("basic.txt");
        QTest::newRow("--bank FILE") << QStringList{"--bank", file} << "" << true << QStringList{};
        QTest::newRow("--bank=FILE") << QStringList{"x", "--bank=" + file} << "" << true << QStringList{"x"};
        QTest::newRow("--bank without a file") << QStringList{"--bank"}
                                               << "--bank needs the question file to open, as in: --bank questions.gift" << false
                                               << QStringList{};
        QTest::newRow("missing file") << QStringList{"--bank", "/no/such.gift"} << "such.gift: no such file" << false << QStringList{};
        QTest::newRow("nothing") << QStringList{} << "" << false << QStringList{};
        QTest::newRow("screen saver of the built-in bank") << QStringList{"aaaa70042"} << "" << false << QStringList{"aaaa70042"};
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, rest);
        TestProgram t;
        UserBankStore store;
        QStringList left;
        QTEST(openCommandLineBank(*t, arguments, store, &left), "error");
        QTEST(!t->install.user_bank_folder.isEmpty(), "userBank");
        QCOMPARE(left, rest);
    }

    // The screen saver is started with "aaaa" and the product number it was set up for.
    void screenSaverFindsTheUserBank()
    {
        UserBankStore store;
        const OpenedBank o = store.open(kFixtures + QStringLiteral("basic.txt"));
        TestProgram t;
        QStringList rest;
        QCOMPARE(openCommandLineBank(*t, {QStringLiteral("aaaa") + o.bank.productNumber}, store, &rest), QString());
        QCOMPARE(t->install.user_bank_folder, o.bank.folder);
    }

    void recentList()
    {
        TestProgram t;
        for (const char *n : {"a", "b", "c", "a", "d", "e", "f", "g"})
            rememberRecentBank(t.settings(), QLatin1String(n));
        QCOMPARE(recentBanks(t.settings()), (QStringList{"g", "f", "e", "d", "a", "c"}));
    }

    void bankinfoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("skipped");
        QTest::newRow("gift") << kFixtures + "features.gift" << 0 << "gift" << 12 << 5;
        QTest::newRow("aiken") << kFixtures + "basic.txt" << 0 << "aiken" << 4 << 1;
        QTest::newRow("moodle xml") << kFixtures + "features.xml" << 0 << "moodlexml" << 8 << 6;
        QTest::newRow("not readable") << QStringLiteral("/no/such/file.gift") << 1 << "" << 0 << 0;
    }
    void bankinfoFile()
    {
        QFETCH(QString, file);
        QProcess p;
        p.start(QStringLiteral(KZ_BIN_DIR "/bankinfo"), {QStringLiteral("--file"), file});
        QVERIFY(p.waitForFinished(30000));
        QTEST(p.exitCode(), "status");
        const QJsonArray list = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        QCOMPARE(list.size(), 1);
        const QJsonObject o = list[0].toObject();
        QTEST(o.value(QStringLiteral("format")).toString(), "format");
        QTEST(o.value(QStringLiteral("question_count")).toInt(), "questions");
        QTEST(int(o.value(QStringLiteral("skipped")).toArray().size()), "skipped");
        QFETCH(int, status);
        if (status == 0) {
            // The same form as for the built-in banks.
            for (const char *key : {"product_number", "test_name", "categories", "qtypes", "cat_count", "has_categories"})
                QVERIFY2(o.contains(QLatin1String(key)), key);
            QVERIFY(!o.contains(QStringLiteral("error")));
        } else {
            QCOMPARE(o.value(QStringLiteral("error")).toString(), QStringLiteral("file.gift: no such file"));
        }
        // It only looks: nothing is stored.
        QVERIFY(!QFileInfo::exists(defaultUserBanksRoot()));
    }
};

KZ_TEST_MAIN(TestUserBanks)
#include "tst_userbanks.moc"
