// Every built-in bank exported as Moodle XML and as GIFT and opened again as a
// user bank gives the same records, categories and header, with its diagram
// and exhibit files byte for byte.

#include "bank/bankfill.h"
#include "bank/import/bankconvert.h"
#include "bank/import/userbanks.h"
#include "doubles.h"

using namespace kz;
using kz::test::TestProgram;

namespace {
const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");

// The first field in which two records differ, or an empty text.
QString difference(const QuestionRecord &a, const QuestionRecord &b)
{
    if (a.question != b.question)
        return QStringLiteral("question: %1 | %2").arg(a.question, b.question);
    for (int i = 1; i <= kAnswerPositions; ++i) {
        if (a.answers[i] != b.answers[i])
            return QStringLiteral("answer %1: %2 | %3").arg(i).arg(a.answers[i], b.answers[i]);
        if (a.correct[i] != b.correct[i])
            return QStringLiteral("correct %1").arg(i);
    }
    for (int i = 1; i <= kSlots; ++i) {
        if (a.diagrams[i] != b.diagrams[i])
            return QStringLiteral("diagram %1: %2 | %3").arg(i).arg(a.diagrams[i], b.diagrams[i]);
        if (a.exhibits[i] != b.exhibits[i])
            return QStringLiteral("exhibit %1: %2 | %3").arg(i).arg(a.exhibits[i], b.exhibits[i]);
    }
    if (a.explanation != b.explanation)
        return QStringLiteral("explanation: %1 | %2").arg(a.explanation, b.explanation);
    if (a.qtype != b.qtype)
        return QStringLiteral("qtype: %1 | %2").arg(a.qtype, b.qtype);
    if (a.clue != b.clue)
        return QStringLiteral("clue: %1 | %2").arg(a.clue, b.clue);
    if (a.reference != b.reference)
        return QStringLiteral("reference: %1 | %2").arg(a.reference, b.reference);
    if (a.category != b.category)
        return QStringLiteral("category: %1 | %2").arg(a.category).arg(b.category);
    if (a.tutor != b.tutor)
        return QStringLiteral("tutor: %1 | %2").arg(a.tutor, b.tutor);
    if (a.name != b.name)
        return QStringLiteral("name: %1 | %2").arg(a.name, b.name);
    return {};
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
}  // namespace

class TestBankRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void builtInBanks_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("resources");
        QTest::addColumn<bool>("gift");
        for (const bool gift : {false, true}) {
            const char *format = gift ? "GIFT" : "Moodle XML";
            QTest::newRow(qPrintable(QStringLiteral("juniper, %1").arg(QLatin1String(format))))
                << banks::juniper << kInstall + QStringLiteral("juniper/") << gift;
            QTest::newRow(qPrintable(QStringLiteral("ccna_intro, %1").arg(QLatin1String(format))))
                << banks::ccnaIntro << kInstall + QStringLiteral("ccna/") << gift;
            QTest::newRow(qPrintable(QStringLiteral("ccna_icnd, %1").arg(QLatin1String(format))))
                << banks::ccnaIcnd << kInstall + QStringLiteral("ccna/") << gift;
            QTest::newRow(qPrintable(QStringLiteral("ccna_combined, %1").arg(QLatin1String(format))))
                << banks::ccnaCombined << kInstall + QStringLiteral("ccna/") << gift;
        }
    }
    void builtInBanks()
    {
        QFETCH(QString, bank);
        QFETCH(QString, resources);
        QFETCH(bool, gift);

        TestProgram original;
        QVERIFY(fillBankByName(*original, banks::ccnaIntro));  // the product number the CCNA banks keep
        QVERIFY2(fillBankByName(*original, bank), qPrintable(original->last_fill_error));
        const Program &p = *original.program;
        const ExportedBank exported = gift ? exportGift(bankFromRecords(p.questions, p.header, p.cats), resources)
                                           : exportMoodleXml(bankFromRecords(p.questions, p.header, p.cats), resources);
        QCOMPARE(exported.missing, QStringList());
        const QString file = original.dir.filePath(gift ? QStringLiteral("export/bank.gift") : QStringLiteral("export/bank.xml"));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QCOMPARE(writeExport(exported, file), QString());

        UserBankStore store(original.dir.filePath(QStringLiteral("banks")));
        const OpenedBank opened = store.open(file);
        QVERIFY2(opened.error.isEmpty(), qPrintable(opened.error));
        QCOMPARE(describeSkipped(opened.skipped), QStringList());

        TestProgram again;
        again->install.program_folder = original->install.program_folder;
        useUserBank(*again, opened.bank);
        QVERIFY2(runStartBank(*again), qPrintable(again->last_fill_error));
        const Program &q = *again.program;
        QCOMPARE(q.header.question_count, p.header.question_count);
        QCOMPARE(q.header.title_name, p.header.title_name);
        QCOMPARE(q.header.test_name, p.header.test_name);
        QCOMPARE(q.header.description, p.header.description);
        QCOMPARE(q.header.version, p.header.version);
        QCOMPARE(q.header.feedback_address, p.header.feedback_address);
        QCOMPARE(q.cats.cat_count, p.cats.cat_count);
        QCOMPARE(q.cats.has_categories, p.cats.has_categories);
        for (int i = 1; i <= p.cats.cat_count; ++i)
            QCOMPARE(q.cats.cat_names[i], p.cats.cat_names[i]);
        int files = 0;
        for (int n = 1; n <= p.header.question_count; ++n) {
            const QString diff = difference(p.questions[n], q.questions[n]);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("record %1: %2").arg(n).arg(diff)));
            for (int i = 1; i <= kSlots; ++i) {
                for (const QString &name : {p.questions[n].diagrams[i], p.questions[n].exhibits[i]}) {
                    if (name.isEmpty() || !QFileInfo(resources + name).isFile())
                        continue;
                    QCOMPARE(contentOf(q.install.resource_folder + name), contentOf(resources + name));
                    ++files;
                }
            }
        }
        QVERIFY(files > 0);
        // A user bank of its own: a product number no built-in bank has.
        QVERIFY(q.header.product_number != p.header.product_number);
        QCOMPARE(q.install.resource_folder, opened.bank.folder);
    }
};

KZ_TEST_MAIN(TestBankRoundTrip)
#include "tst_bank_roundtrip.moc"
