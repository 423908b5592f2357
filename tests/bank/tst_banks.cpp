// The built-in banks: headers and categories exactly as the program shows
// them, and the bank lister that reports them.

#include <QTemporaryDir>
#include "bank/bankfill.h"
#include "coredoubles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace kz;
using kz::test::TestProgram;

class TestBanks : public QObject {
    Q_OBJECT
private slots:
    void headers_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("size");
        // The ICND and combined banks write no product number: filled after
        // INTRO they keep its "50011".
        QTest::newRow("juniper") << banks::juniper << "70042" << "Juniper JNCIS Test #1" << "5.12"
            << "Covers the objectives for the Juniper Networks Certified Internet Specialist (302)"
            << QStringList{"General", "Configuration", "BGP", "OSPF", "IS-IS", "Multicasting", "MPLS Technology", "Hardware", "IPv6", "VPNs"}
            << QList<int>{26, 21, 27, 49, 19, 11, 26, 29, 5, 15} << 228;
        QTest::newRow("ccna_intro") << banks::ccnaIntro << "50011" << "CCNA: 640-801 Test #1" << "5.12"
            << "Covers objectives for the Cisco CCNA (640-801) exam including the Introduction to Cisco Networking Technologies exam INTRO (640-821) and the ICND (640-811)."
            << QStringList{"Design and Support INTRO", "Implementation and Operarion INTRO", "Technology INTRO", "Simulator Question INTRO"}
            << QList<int>{21, 60, 110, 13} << 204;
        QTest::newRow("ccna_icnd") << banks::ccnaIcnd << "50011" << "CCNA: 640-801 Test #1" << "5.11" << "Database for ICND."
            << QStringList{"Planning and Design ICND", "Implementation and Operations ICND", "Troubleshooting ICND", "Technology ICND", "Simulator Question ICND"}
            << QList<int>{45, 39, 27, 56, 21} << 188;
        QTest::newRow("ccna_combined") << banks::ccnaCombined << "50011" << "CCNA: 640-801 Test #1" << "5.11"
            << "Combo database of 50011 and 51111 databases for the CCNA exam."
            << QStringList{"Design and Support INTRO", "Implementation and Operarion INTRO", "Technology INTRO", "Simulator Question INTRO",
                           "Planning and Design ICND", "Implementation and Operations ICND", "Troubleshooting ICND", "Technology ICND", "Simulator Question ICND"}
            << QList<int>{21, 60, 110, 13, 45, 39, 27, 56, 21} << 392;
    }
    void headers()
    {
        QFETCH(QString, bank);
        QFETCH(QString, product);
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, description);
        QFETCH(QStringList, categories);
        QFETCH(QList<int>, counts);
        QFETCH(int, size);

        TestProgram t;
        QVERIFY(fillBankByName(*t, banks::ccnaIntro));
        QVERIFY2(fillBankByName(*t, bank), qPrintable(t->last_fill_error));
        const TestHeader &h = t->header;
        QCOMPARE(h.product_number, product);
        QCOMPARE(h.test_name, name);
        QCOMPARE(h.title_name, name);
        QCOMPARE(h.version, version);
        QCOMPARE(h.description, description);
        QVERIFY(!h.author_email.isEmpty());
        QCOMPARE(h.feedback_address, h.author_email);
        QCOMPARE(t->cats.has_categories, qint16(-1));
        QCOMPARE(int(t->cats.cat_count), int(categories.size()));
        for (int i = 0; i < categories.size(); ++i)
            QCOMPARE(t->cats.cat_names[i + 1], categories[i]);

        const BankData *data = t->banks.bank(bank);
        QCOMPARE(data->question_count, size);
        QCOMPARE(size % 4, 0);
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(data->categories[i].count, counts[i]);
    }

    void bankinfo_listsEveryBank()
    {
        QProcess p;
        p.start(QStringLiteral(KZ_BIN_DIR "/bankinfo"), {});
        QVERIFY(p.waitForFinished(30000));
        const auto doc = QJsonDocument::fromJson(p.readAllStandardOutput());
        QVERIFY(doc.isArray());
        const QJsonArray list = doc.array();
        QCOMPARE(list.size(), 4);
        QStringList names;
        bool anyError = false;
        TestProgram t;
        for (const auto &v : list) {
            const QJsonObject o = v.toObject();
            const QString bank = o[QStringLiteral("bank")].toString();
            names << bank;
            QVERIFY(o.contains(QStringLiteral("categories")));
            QCOMPARE(o[QStringLiteral("has_categories")].toInt(), -1);
            QCOMPARE(o[QStringLiteral("test_number")].toString(), o[QStringLiteral("product_number")].toString());
            // The reported counts are the records actually held per category.
            const BankData *data = t->banks.bank(bank);
            QVERIFY(data);
            QCOMPARE(o[QStringLiteral("question_count")].toInt(), int(data->questions.size()));
            int sum = 0;
            for (const auto &c : o[QStringLiteral("categories")].toArray())
                sum += c.toObject()[QStringLiteral("count")].toInt();
            QCOMPARE(sum, int(data->questions.size()));
            const bool complete = completenessError(*data).isEmpty();
            QCOMPARE(o.contains(QStringLiteral("error")), !complete);
            anyError = anyError || !complete;
        }
        QCOMPARE(names, banks::all());
        QCOMPARE(p.exitCode(), anyError ? 1 : 0);
    }

    // Two parts of 100 categories each fit the table alone, not together: the
    // combined bank is refused with a reason instead of overrunning the table.
    void bankinfo_combinedBankBeyondTheCategoryTable()
    {
        QTemporaryDir dir;
        auto part = [&](const QString &file, const QString &prefix) {
            QJsonArray cats, questions;
            for (int c = 1; c <= 100; ++c) {
                const QString name = prefix + QString::number(c);
                cats.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("count"), 1}});
                questions.append(QJsonObject{{QStringLiteral("category"), name},
                                             {QStringLiteral("qtype"), QStringLiteral("single_answer")},
                                             {QStringLiteral("question"), QStringLiteral("Q")},
                                             {QStringLiteral("answers"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")}},
                                             {QStringLiteral("correct"), QJsonArray{1}},
                                             {QStringLiteral("explanation"), QStringLiteral("E")},
                                             {QStringLiteral("reference"), QStringLiteral("https://example.org/")}});
            }
            QJsonObject bank;
            QFile in(QStringLiteral(":/banks/") + file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            bank[QStringLiteral("header")] = QJsonDocument::fromJson(in.readAll()).object()[QStringLiteral("header")];
            bank[QStringLiteral("categories")] = cats;
            bank[QStringLiteral("question_count")] = 100;
            bank[QStringLiteral("questions")] = questions;
            QFile out(dir.filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(bank).toJson());
        };
        part(QStringLiteral("ccna_intro.json"), QStringLiteral("I"));
        part(QStringLiteral("ccna_icnd.json"), QStringLiteral("C"));
        QVERIFY(QFile::copy(QStringLiteral(":/banks/ccna_combined.json"), dir.filePath(QStringLiteral("ccna_combined.json"))));
        QVERIFY(QFile::copy(QStringLiteral(":/banks/juniper.json"), dir.filePath(QStringLiteral("juniper.json"))));

        QProcess p;
        p.start(QStringLiteral(KZ_BIN_DIR "/bankinfo"), {dir.path()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QJsonObject combined;
        for (const auto &v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
            if (v.toObject()[QStringLiteral("bank")].toString() == banks::ccnaCombined)
                combined = v.toObject();
        }
        QCOMPARE(combined[QStringLiteral("error")].toString(),
                 QStringLiteral("ccna_combined.json: its parts hold 200 categories, at most 150 fit"));
        QVERIFY(!combined.contains(QStringLiteral("categories")));
    }
};

QTEST_GUILESS_MAIN(TestBanks)
#include "tst_banks.moc"
