// The files the program and its companions write, under a full disk and in a
// read-only folder: the earlier file stays byte for byte, nothing crashes, the
// writer reports the failure (or logs it, or shows it), and once the fault is
// gone the next write works again.
//
// Each write runs in a child process with the fault in force, so a writer that
// crashes cannot take the suite with it:
// - full disk: RLIMIT_FSIZE just above the earlier file's size and SIGXFSZ
//   ignored, so growing any file past it fails with EFBIG the way a full disk
//   fails a write (a short write, then an error);
// - read-only folder: the folder 0555 and its files 0444; a child running as
//   root first drops to uid 65534, since root passes every permission check.
// Windows are made before the fork and the child only calls the step that
// writes: the child has none of the parent's threads, and Qt's painting waits
// on its thread pool.

#include "forkedchild.h"
#include "quorlabwindow.h"
#include "results/history.h"
#include "results/studentfiles.h"
#include "runfixture.h"
#include "shell/errorlog.h"
#include "shell/inifile.h"
#include "shell/settingsstore.h"

#include <QLabel>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kz;
using namespace kz::test;

namespace {

enum Fault { DiskFull, ReadOnlyFolder };

constexpr int kHangSeconds = 120;  // a child still running after this is taken for hung

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A temporary folder that a child running as another user can enter.
struct Folder {
    QTemporaryDir dir;
    Folder() { ::chmod(fsName(dir.path()).constData(), 0755); }
    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return dir.filePath(name); }
};

// What the write did in the child: empty when it behaved as its code says under
// the fault, else what went wrong.
using ChildWork = std::function<QString()>;

struct ChildRun {
    QString unavailable;  // why the fault could not be put in force
    bool crashed = false;
    int signal = 0;
    QString complaint;    // from the child's work
    QStringList leftovers;  // files in the folder that were not there before
};

// Runs `work` in a child with `fault` in force on `folder`, whose file
// `earlierFile` must come through. Files named in `allowedNew` may appear.
ChildRun runUnderFault(Fault fault, const QString &folder, const QString &earlierFile, const ChildWork &work,
                       const QStringList &allowedNew = {})
{
    ChildRun run;
    const QStringList before = namesIn(folder);
    if (fault == ReadOnlyFolder) {
        for (const QString &name : before)
            ::chmod(fsName(QDir(folder).filePath(name)).constData(), 0444);
        ::chmod(fsName(folder).constData(), 0555);
    }
    const rlim_t limit = rlim_t(QFileInfo(earlierFile).size() + 16);
    const QByteArray folderName = fsName(folder);
    const ChildEnd end = runForked([&] {
        if (fault == DiskFull) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            if (::getrlimit(RLIMIT_FSIZE, &r) != 0 || (r.rlim_max != RLIM_INFINITY && r.rlim_max < limit))
                ::_exit(kChildUnavailable);
            r.rlim_cur = limit;
            if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
                ::_exit(kChildUnavailable);
        } else {
            if (::geteuid() == 0 && !becomeUser(kNobody))
                ::_exit(kChildUnavailable);
            if (::access(folderName.constData(), W_OK) == 0)
                ::_exit(kChildUnavailable);  // permissions are not enforced for this user
        }
        return work().toUtf8();
    }, kHangSeconds);

    if (fault == ReadOnlyFolder) {
        ::chmod(folderName.constData(), 0755);
        for (const QString &name : before)
            ::chmod(fsName(QDir(folder).filePath(name)).constData(), 0644);
    }
    if (!end.failed.isEmpty()) {
        run.unavailable = end.failed;
        return run;
    }
    if (end.exitedWith(kChildUnavailable)) {
        run.unavailable = fault == DiskFull ? QStringLiteral("the file size limit cannot be set here")
                                            : QStringLiteral("no user here for whom the folder's permissions hold");
        return run;
    }
    run.crashed = !WIFEXITED(end.status) && !end.hung;
    run.signal = WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0;
    run.complaint = end.hung ? QStringLiteral("the writer hung") : QString::fromUtf8(end.said);
    if (run.complaint.isEmpty() && WIFEXITED(end.status) && WEXITSTATUS(end.status) != 0)
        run.complaint = QStringLiteral("the child ended with %1").arg(WEXITSTATUS(end.status));
    for (const QString &name : namesIn(folder)) {
        if (!before.contains(name) && !allowedNew.contains(name))
            run.leftovers << name;
    }
    return run;
}

}  // namespace

// The run went through: the fault was in force, the child did not crash, the
// write behaved as its code says and left no stray file behind.
#define KZ_VERIFY_RUN(run)                                                                         \
    do {                                                                                           \
        if (!(run).unavailable.isEmpty())                                                          \
            QSKIP(qPrintable((run).unavailable));                                                  \
        QVERIFY2(!(run).crashed, qPrintable(QStringLiteral("the writer died of signal %1").arg((run).signal))); \
        QVERIFY2((run).complaint.isEmpty(), qPrintable((run).complaint));                          \
        QVERIFY2((run).leftovers.isEmpty(), qPrintable(QStringLiteral("left behind: ") + (run).leftovers.join(u' '))); \
    } while (0)

class TestWriteFaults : public QObject {
    Q_OBJECT

    static void faults()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("full disk") << int(DiskFull);
        QTest::newRow("read-only folder") << int(ReadOnlyFolder);
    }

private slots:
    // The score history is replaced whole: a new file that does not fit never
    // takes the place of the old one, and the append says it failed.
    void history_keptWhole_data() { faults(); }
    void history_keptWhole()
    {
        QFETCH(int, fault);
        Folder d;
        const QString file = d.file(QStringLiteral("history.90002.JOHN.htm"));
        const QString scratch = d.file(QStringLiteral("temp.hist"));
        const QString header = historyHeader(QStringLiteral("JOHN"), QStringLiteral("Run Test #7"));
        HistoryRecord r;
        r.percent = 85;
        r.right = 17;
        r.asked = 20;
        r.when = QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2));
        const QByteArray earlier = header.toLatin1() + "\r\n" + historyRecordLine(r).toLatin1() + "\r\n";
        QVERIFY(writeBytes(file, earlier));
        r.percent = 90;
        r.right = 18;
        const QString record = historyRecordLine(r);

        const ChildRun run = runUnderFault(Fault(fault), d.path(), file, [&]() -> QString {
            if (appendHistory(file, scratch, header, record))
                return QStringLiteral("the append claimed success");
            return {};
        }, {QStringLiteral("temp.hist")});
        KZ_VERIFY_RUN(run);
        QCOMPARE(contentOf(file), earlier);

        // Once there is room again the record goes in under the header.
        QVERIFY(appendHistory(file, scratch, header, record));
        const QByteArray firstLine = header.toLatin1() + "\r\n";
        QCOMPARE(contentOf(file), firstLine + record.toLatin1() + "\r\n" + earlier.mid(firstLine.size()));
    }

    // The answer flags are replaced whole too; the earlier flags still read back.
    void answerFlags_keptWhole_data() { faults(); }
    void answerFlags_keptWhole()
    {
        QFETCH(int, fault);
        Folder d;
        const QString file = d.file(answerFlagsFileName(QStringLiteral("90002"), QStringLiteral("JOHN")));
        // The flags of an earlier run that reached question 100; the rest read as "0".
        QByteArray earlier;
        for (int k = 1; k <= 100; ++k)
            earlier += (k % 7 == 0 ? " 1," : " 0,") + QByteArray::number(k) + "\r\n";
        QVERIFY(writeBytes(file, earlier));
        test::TestProgram t;
        readAnswerFlags(t->plan, file);
        QCOMPARE(t->plan.answer_flags[14], QStringLiteral("1"));
        t->plan.answer_flags[15] = QStringLiteral("1");

        const ChildRun run = runUnderFault(Fault(fault), d.path(), file, [&]() -> QString {
            if (writeAnswerFlags(t->plan, file))
                return QStringLiteral("the write claimed success");
            return {};
        });
        KZ_VERIFY_RUN(run);
        QCOMPARE(contentOf(file), earlier);
        test::TestProgram reader;
        readAnswerFlags(reader->plan, file);
        QCOMPARE(reader->plan.answer_flags[14], QStringLiteral("1"));
        QCOMPARE(reader->plan.answer_flags[15], QStringLiteral("0"));

        QVERIFY(writeAnswerFlags(t->plan, file));
        readAnswerFlags(reader->plan, file);
        QCOMPARE(reader->plan.answer_flags[15], QStringLiteral("1"));
    }

    // "error.log" is only ever appended to: a line that does not fit is taken
    // back whole, so the log never ends in half a line, and the logger says so.
    void errorLog_keptWhole_data() { faults(); }
    void errorLog_keptWhole()
    {
        QFETCH(int, fault);
        Folder d;
        const QString file = d.file(QStringLiteral("error.log"));
        const QDateTime when(QDate(2004, 3, 4), QTime(9, 15, 2));
        const QByteArray earlier =
            errorLogLine(when, QStringLiteral("Welcome form load()"), QStringLiteral("Welcome"), errFileNotFound,
                         errorDescription(errFileNotFound)).toUtf8() + "\r\n";
        QVERIFY(writeBytes(file, earlier));
        const QString oldDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(d.path()));

        const ChildRun run = runUnderFault(Fault(fault), d.path(), file, [&]() -> QString {
            if (logError(when.addSecs(1), QStringLiteral("finalscore form Load()"), QStringLiteral("finalscore "), errDivisionByZero))
                return QStringLiteral("the logger claimed the line was written");
            return {};
        });
        const bool written = logError(when.addSecs(2), QStringLiteral("x"), QStringLiteral("y"), errDiskFull);
        QDir::setCurrent(oldDir);
        KZ_VERIFY_RUN(run);
        QVERIFY(written);
        QCOMPARE(contentOf(file),
                 earlier + errorLogLine(when.addSecs(2), QStringLiteral("x"), QStringLiteral("y"), errDiskFull,
                                        QStringLiteral("Disk full")).toUtf8() + "\r\n");
    }

    // The results window's "testing.log": the earlier log stays as it was, each
    // failed write is noted in "error.log" where that can be written, and the
    // window comes up with the score all the same.
    void testingLog_keptWholeWindowGoesOn_data() { faults(); }
    void testingLog_keptWholeWindowGoesOn()
    {
        QFETCH(int, fault);
        test::RunFixture f;
        QVERIFY(f.ready);
        ::chmod(fsName(f.t.dir.path()).constData(), 0755);
        f.plan({1, 2, 3});
        f.p().questions[1].status = 1;
        f.p().questions[2].status = 1;
        f.p().questions[3].status = 2;
        f.p().run.right_count = 2;
        const QString file = QDir(f.cwd).filePath(QStringLiteral("testing.log"));
        // The log of an earlier, shorter run; large enough that two lines of "error.log" fit under the limit.
        QByteArray earlier = "Category Information\r\nQuestion History\r\n";
        for (int r = 0; r <= 60; ++r)
            earlier += r % 3 ? " 1 \r\n" : " 2 \r\n";
        QVERIFY(writeBytes(file, earlier));

        finalscore s(f.p(), f.windows);
        const ChildRun run = runUnderFault(Fault(fault), f.cwd, file, [&]() -> QString {
            s.loadStep();
            if (s.per->text() != QStringLiteral(" 66%") || s.List1->count() != 3 || s.cmd_retake->isHidden())
                return QStringLiteral("the results window shows %1 with %2 lines").arg(s.per->text()).arg(s.List1->count());
            return {};
        }, {QStringLiteral("error.log")});
        KZ_VERIFY_RUN(run);
        QCOMPARE(contentOf(file), earlier);
        if (fault == DiskFull) {
            // The log is small enough to fit: both the replacement and the addition are noted.
            const QList<QByteArray> lines = contentOf(QDir(f.cwd).filePath(QStringLiteral("error.log"))).split('\n');
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines[0].endsWith(" - finalscore form Load() - finalscore 61 - Disk full - \r"));
            QVERIFY(lines[1].endsWith(" - finalscore form Load() - finalscore 61 - Disk full - \r"));
            QVERIFY(lines[2].isEmpty());
        }

        // Without the fault the window comes up and writes its whole log again.
        QVERIFY(f.windows.show(WindowId::finalscore));
        const QByteArray log = contentOf(file);
        QVERIFY(log.startsWith("Category Information\r\n"));
        QVERIFY(log.endsWith("Correct Questions\r\n 1 \r\n 2 \r\n"));
    }

    // The settings store rewrites its file whole: a setting that cannot be saved
    // leaves every earlier one readable.
    void settings_keptWhole_data() { faults(); }
    void settings_keptWhole()
    {
        QFETCH(int, fault);
        Folder d;
        {
            QSettingsStore store(d.path());
            writeSetting(store, keys::studentname, QStringLiteral("JOHN"));
            writeSetting(store, keys::savedfont, QStringLiteral("14"));
            writeSetting(store, keys::mailtype, QStringLiteral("smtp"));
            writeSetting(store, keys::email, QStringLiteral("john@example.com"));
        }
        QSettingsStore store(d.path());
        const QString file = store.fileFor(apps::options);
        const QByteArray earlier = contentOf(file);
        QVERIFY(earlier.contains("JOHN"));

        const ChildRun run = runUnderFault(Fault(fault), d.path(), file, [&]() -> QString {
            writeSetting(store, keys::studentname, QStringLiteral("MARY ELIZABETH SOMEBODY-ELSE"));
            return {};
        });
        KZ_VERIFY_RUN(run);
        QCOMPARE(contentOf(file), earlier);
        QSettingsStore reader(d.path());
        QCOMPARE(readSetting(reader, keys::studentname), QStringLiteral("JOHN"));
        QCOMPARE(readSetting(reader, keys::savedfont), QStringLiteral("14"));

        // No lock or half-written file stands in the way of the next save.
        writeSetting(store, keys::studentname, QStringLiteral("MARY"));
        QCOMPARE(readSetting(QSettingsStore(d.path()), keys::studentname), QStringLiteral("MARY"));
        QCOMPARE(readSetting(QSettingsStore(d.path()), keys::email), QStringLiteral("john@example.com"));
    }

    // The router simulator's "out.ini": the window says the results could not be
    // written and the earlier file stays; "Done" works once the fault is gone.
    void routerSimOutIni_keptWholeReasonShown_data() { faults(); }
    void routerSimOutIni_keptWholeReasonShown()
    {
        QFETCH(int, fault);
        Folder program;
        Folder work;
        const QString file = program.file(QStringLiteral("out.ini"));
        const QByteArray earlier = "[general]\r\nhostname=R1\r\n";
        QVERIFY(writeBytes(file, earlier));
        const QString programFolder = program.path() + QLatin1Char('/');

        quorlab::QuorlabWindow w(QStringLiteral("no_such_lab"), work.path(), programFolder);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const ChildRun run = runUnderFault(Fault(fault), program.path(), file, [&]() -> QString {
            if (w.finish())
                return QStringLiteral("finish() claimed the results were written");
            const QString status = w.findChild<QLabel *>(QStringLiteral("status"))->text();
            if (!status.contains(QStringLiteral("could not be written")) || !status.contains(QStringLiteral("out.ini")))
                return QStringLiteral("the window shows no reason: \"%1\"").arg(status);
            return {};
        });
        KZ_VERIFY_RUN(run);
        QCOMPARE(contentOf(file), earlier);
        QCOMPARE(iniValue(QStringLiteral("general"), QStringLiteral("hostname"), file), QStringLiteral("R1"));

        QVERIFY(w.finish());
        QCOMPARE(iniValue(QStringLiteral("general"), QStringLiteral("hostname"), file), QStringLiteral("Router"));
    }

    // The mechanism itself: a plain overwrite in place is what the faults catch.
    void fault_catchesATruncatingWriter_data() { faults(); }
    void fault_catchesATruncatingWriter()
    {
        QFETCH(int, fault);
        Folder d;
        const QString file = d.file(QStringLiteral("plain.txt"));
        const QByteArray earlier = "earlier content\r\n";
        QVERIFY(writeBytes(file, earlier));
        const ChildRun run = runUnderFault(Fault(fault), d.path(), file, [&]() -> QString {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(QByteArray(4096, 'x')) == 4096 && f.flush())
                return QStringLiteral("a 4 KB write went through");
            return {};
        });
        KZ_VERIFY_RUN(run);
        if (fault == DiskFull)
            QVERIFY(contentOf(file).startsWith(QByteArray(16, 'x')) && contentOf(file).size() == earlier.size() + 16);
        else
            QCOMPARE(contentOf(file), earlier);
    }
};

KZ_TEST_MAIN(TestWriteFaults)
#include "tst_write_faults.moc"
