#include "coredoubles.h"
#include "fuzzsupport.h"
#include "targets.h"

#include <QDir>
#include <QDirIterator>
#include <sys/wait.h>

// Every seed and every input the fuzzers ever broke a reader with, fed again
// through the same entry functions, so a fault found once stays fixed. Cases
// in fuzz/regressions/<reader>/ whose name starts with "open-" hold faults
// reported to another folder's owner and not fixed yet: they run in a child
// process and are expected to fail until the fix lands (then drop the prefix).

namespace {
using Entry = int (*)(const uint8_t *, size_t);

QStringList g_failures;

void recordFailure(const char *what, const char *file, int line)
{
    g_failures << QStringLiteral("%1:%2: %3").arg(QString::fromLatin1(file)).arg(line).arg(QString::fromLatin1(what));
}

const QString fuzzDir = QStringLiteral(KZ_SOURCE_DIR "/fuzz");

const QStringList readers = {QStringLiteral("bankfile"), QStringLiteral("banklibrary"), QStringLiteral("inifile"),
                             QStringLiteral("answerflags"), QStringLiteral("history"), QStringLiteral("startupfiles"),
                             QStringLiteral("upgrade"), QStringLiteral("conversions"), QStringLiteral("settingsfile"),
                             QStringLiteral("registry"), QStringLiteral("pages"), QStringLiteral("quorlab_cli"),
                             QStringLiteral("quorlab_lab"), QStringLiteral("pellant"), QStringLiteral("merrox"),
                             QStringLiteral("gift"), QStringLiteral("aiken"), QStringLiteral("moodlexml")};

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the entry in a child, so an open fault that crashes cannot take the suite with it.
bool passesInChild(Entry entry, const QByteArray &input)
{
    kzfuzz::scratchFolder("child");  // the scratch root is made here, and removed by this process
    const pid_t pid = fork();
    if (pid == 0) {
        g_failures.clear();
        entry(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        _exit(g_failures.isEmpty() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

class TestFuzzRegressions : public QObject {
    Q_OBJECT

    static void addCases(const QString &reader)
    {
        QTest::addColumn<QString>("path");
        int rows = 0;
        for (const char *kind : {"corpus", "regressions"}) {
            QDirIterator it(QStringLiteral("%1/%2/%3").arg(fuzzDir, QLatin1String(kind), reader), QDir::Files);
            while (it.hasNext()) {
                const QString path = it.next();
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(kind), it.fileName()))) << path;
                ++rows;
            }
        }
        if (rows == 0)
            QTest::newRow("no seeds") << QString();
    }

    static void runCase(Entry entry)
    {
        QFETCH(QString, path);
        QVERIFY2(!path.isEmpty(), "the reader has no seed corpus");
        const QByteArray input = contentOf(path);
        if (QFileInfo(path).fileName().startsWith(QLatin1String("open-"))) {
            const bool passed = passesInChild(entry, input);
            QEXPECT_FAIL("", "reported to the folder's owner, not fixed yet", Continue);
            QVERIFY(passed);
            return;
        }
        g_failures.clear();
        QCOMPARE(entry(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size())), 0);
        QVERIFY2(g_failures.isEmpty(), qPrintable(g_failures.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase() { kzfuzz::setFailureHandler(recordFailure); }

    void everyCaseFolderNamesAReader()
    {
        for (const char *kind : {"corpus", "regressions"}) {
            const QDir dir(QStringLiteral("%1/%2").arg(fuzzDir, QLatin1String(kind)));
            for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                QVERIFY2(readers.contains(name), qPrintable(dir.filePath(name)));
        }
    }

    // A refused bank names its fault; an accepted one never indexes past the tables it is filled into.
    void bankfile_refusedWithReasonOrWithinTables_data() { addCases(QStringLiteral("bankfile")); }
    void bankfile_refusedWithReasonOrWithinTables() { runCase(kzFuzz_bankfile); }

    // A bank combined from parts keeps its categories and their indexes within the tables too.
    void banklibrary_combinedBankWithinTables_data() { addCases(QStringLiteral("banklibrary")); }
    void banklibrary_combinedBankWithinTables() { runCase(kzFuzz_banklibrary); }

    // Any section, key and file: the value fits the caller's buffer, names match in any case, writes read back.
    void inifile_valueFitsBufferAndWritesReadBack_data() { addCases(QStringLiteral("inifile")); }
    void inifile_valueFitsBufferAndWritesReadBack() { runCase(kzFuzz_inifile); }

    // Any answer-flags file leaves 1000 flags that are numbers and survive a write and read.
    void answerflags_flagsAreNumbersThatRoundTrip_data() { addCases(QStringLiteral("answerflags")); }
    void answerflags_flagsAreNumbersThatRoundTrip() { runCase(kzFuzz_answerflags); }

    // Any earlier history: the record goes under its first line, the rest is kept byte for byte.
    void history_recordUnderFirstLineRestKept_data() { addCases(QStringLiteral("history")); }
    void history_recordUnderFirstLineRestKept() { runCase(kzFuzz_history); }

    // Edition and partner files: lines without their ends, missing lines reported, the tag found exactly.
    void startupfiles_linesReportedTagFound_data() { addCases(QStringLiteral("startupfiles")); }
    void startupfiles_linesReportedTagFound() { runCase(kzFuzz_startupfiles); }

    // "Version.txt": the offer is one line without quotes and "newer" never holds both ways.
    void upgrade_offerIsOneLineNewerOneWay_data() { addCases(QStringLiteral("upgrade")); }
    void upgrade_offerIsOneLineNewerOneWay() { runCase(kzFuzz_upgrade); }

    // Settings texts: values are finite, the strict form agrees, numbers read back as written.
    void conversions_finiteAgreeingAndReadBack_data() { addCases(QStringLiteral("conversions")); }
    void conversions_finiteAgreeingAndReadBack() { runCase(kzFuzz_conversions); }

    // Any options file: every key reads, and the font-size rewrite and a typed name read back as written.
    void settingsfile_anyFileReadsRewriteSticks_data() { addCases(QStringLiteral("settingsfile")); }
    void settingsfile_anyFileReadsRewriteSticks() { runCase(kzFuzz_settingsfile); }

    // Any registry root file: reads answer, and a file that cannot be understood is never overwritten.
    void registry_unreadableFileNeverOverwritten_data() { addCases(QStringLiteral("registry")); }
    void registry_unreadableFileNeverOverwritten() { runCase(kzFuzz_registry); }

    // Any record texts: the display order is a permutation and the page is built whole.
    void pages_orderIsPermutationPageWhole_data() { addCases(QStringLiteral("pages")); }
    void pages_orderIsPermutationPageWhole() { runCase(kzFuzz_pages); }

    // Any typed router lines: a prompt stays, and each graded item reads back from "out.ini" as held.
    void quorlab_cli_gradedItemsReadBack_data() { addCases(QStringLiteral("quorlab_cli")); }
    void quorlab_cli_gradedItemsReadBack() { runCase(kzFuzz_quorlab_cli); }

    // Any lab file: a router, or the default router with the reason; task files shown or counted.
    void quorlab_lab_routerOrDefaultWithReason_data() { addCases(QStringLiteral("quorlab_lab")); }
    void quorlab_lab_routerOrDefaultWithReason() { runCase(kzFuzz_quorlab_lab); }

    // Any drag-and-drop definition: accepted exercises fit their bins, moves keep every item placed.
    void pellant_exerciseFitsAndMovesKeepItems_data() { addCases(QStringLiteral("pellant")); }
    void pellant_exerciseFitsAndMovesKeepItems() { runCase(kzFuzz_pellant); }

    // Any desktop-simulator task: accepted tasks start usable, settings and commands always answer.
    void merrox_taskUsableAndPromptAnswers_data() { addCases(QStringLiteral("merrox")); }
    void merrox_taskUsableAndPromptAnswers() { runCase(kzFuzz_merrox); }

    // Any GIFT, Aiken or Moodle XML file: refused with its place named, or a bank
    // within the tables that reads back the same after writing it out.
    void gift_bankWithinTablesReadsBack_data() { addCases(QStringLiteral("gift")); }
    void gift_bankWithinTablesReadsBack() { runCase(kzFuzz_gift); }
    void aiken_bankWithinTablesReadsBack_data() { addCases(QStringLiteral("aiken")); }
    void aiken_bankWithinTablesReadsBack() { runCase(kzFuzz_aiken); }
    void moodlexml_bankWithinTablesReadsBack_data() { addCases(QStringLiteral("moodlexml")); }
    void moodlexml_bankWithinTablesReadsBack() { runCase(kzFuzz_moodlexml); }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
