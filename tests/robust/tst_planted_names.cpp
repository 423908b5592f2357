// Names planted by another user in a shared folder (mode 1777, as a class-room
// folder is) where the program and its companions keep their files: links that
// lead nowhere, to the runner's ~/.bashrc or to a device, FIFOs and folders.
// Every writer and reader of those files leaves what the name leads to alone,
// never blocks, logs why, and goes on; the runner's own link keeps working.
//
// Each write or read runs in a child process, so a writer that blocks on a
// FIFO is caught (and killed) instead of hanging the suite. When the suite runs
// as root, each row runs twice: as root, with the planted links owned by
// nobody, and as nobody (uid 65534), with the links owned by a third user; a
// link owned by another user can only be made by root, so without root those
// rows are skipped. Windows are made before the fork; the child only calls the
// step that writes.

#include "forkedchild.h"
#include "resultkeys.h"
#include "routerengine.h"
#include "runfixture.h"
#include "session.h"
#include "taskstart.h"

#include "results/history.h"
#include "results/studentfiles.h"
#include "setup/upgrade.h"
#include "shell/errorlog.h"
#include "shell/safefile.h"
#include "shell/startupfiles.h"
#include "testrun/judging.h"
#include "testrun/pages.h"

#include <QLoggingCategory>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace kz;
using namespace kz::test;

namespace {

constexpr uid_t kThirdUser = 65533;  // plants the links when the program runs as nobody
constexpr int kHangSeconds = 20;

enum Plant { DanglingLink, ForeignLink, OwnLink, Fifo, LinkToDevice, Folder };
enum Runner { ThisUser, Unprivileged };

const QByteArray kVictim = "export PATH=/usr/bin  # the runner's own settings\n";
// What a reader would take from a file that must not be read: a flag, a
// partner tag, a result, an edition code and a task text all in one.
const QByteArray kReadable = " 1, 1\r\n_plw SECRET\r\n[Answer]\r\nresult=Success\r\n";

bool isRoot()
{
    return ::geteuid() == 0;
}

// The folders of one row: the shared folder where the program runs, and the
// runner's home with the files a planted link may lead to.
struct Scene {
    QTemporaryDir dir;
    QString shared, home;
    uid_t runner;
    uid_t planter;

    explicit Scene(Runner r)
    {
        shared = dir.filePath(QStringLiteral("shared"));
        home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(shared);
        QDir().mkpath(home);
        ::chmod(fsName(dir.path()).constData(), 0755);
        ::chmod(fsName(shared).constData(), 01777);
        runner = r == Unprivileged ? kNobody : ::geteuid();
        planter = r == Unprivileged ? kThirdUser : kNobody;
        giveToRunner(home);
    }
    QString inShared(const QString &name) const { return QDir(shared).filePath(name); }
    QString inHome(const QString &name) const { return QDir(home).filePath(name); }
    void giveToRunner(const QString &path) const
    {
        if (runner != ::geteuid())
            [[maybe_unused]] const int r = ::lchown(fsName(path).constData(), runner, runner);
    }
    QString homeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = inHome(name);
        writeBytes(path, bytes);
        giveToRunner(path);
        return path;
    }
};

// What was planted at a name, and what it leads to.
struct Planted {
    Plant kind = DanglingLink;
    QString name;
    QString target;
    QByteArray before;
    dev_t device = 0;
    QString skip;  // why this row cannot be set up here
};

Planted plant(const Scene &s, Plant kind, const QString &fileName, const QByteArray &targetBytes = kVictim)
{
    Planted p;
    p.kind = kind;
    p.name = s.inShared(fileName);
    const QByteArray name = fsName(p.name);
    auto link = [&](const QString &target, uid_t owner) {
        p.target = target;
        if (::symlink(fsName(target).constData(), name.constData()) != 0)
            p.skip = QStringLiteral("no link can be made here");
        else if (owner != ::geteuid() && ::lchown(name.constData(), owner, owner) != 0)
            p.skip = QStringLiteral("only root can plant a link owned by another user");
    };
    switch (kind) {
    case DanglingLink:
        link(s.inHome(QStringLiteral("made-through-a-link")), s.runner);
        break;
    case ForeignLink:
        if (!isRoot()) {
            p.skip = QStringLiteral("only root can plant a link owned by another user");
            break;
        }
        p.before = targetBytes;
        link(s.homeFile(QStringLiteral(".bashrc"), targetBytes), s.planter);
        break;
    case OwnLink:
        p.before = targetBytes;
        link(s.homeFile(QStringLiteral("own-storage"), targetBytes), s.runner);
        break;
    case Fifo:
        if (::mkfifo(name.constData(), 0666) != 0)
            p.skip = QStringLiteral("no FIFO can be made here");
        else if (isRoot())
            [[maybe_unused]] const int r = ::chown(name.constData(), s.planter, s.planter);
        break;
    case LinkToDevice: {
        // As root a device node of our own (the null device's numbers), so its
        // replacement would show; otherwise the system's null device.
        QString device = QStringLiteral("/dev/null");
        if (isRoot()) {
            device = s.inHome(QStringLiteral("device"));
            if (::mknod(fsName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                device = QStringLiteral("/dev/null");
        }
        struct stat st;
        if (::stat(fsName(device).constData(), &st) == 0)
            p.device = st.st_rdev;
        link(device, s.runner);
        break;
    }
    case Folder:
        QDir().mkpath(p.name);
        if (isRoot())
            [[maybe_unused]] const int r = ::chown(name.constData(), s.planter, s.planter);
        break;
    }
    return p;
}

// Empty when whatever the name leads to is as it was planted (and a planted
// link still stands), else what changed.
QString changedTarget(const Planted &p)
{
    const QByteArray name = fsName(p.name);
    struct stat st;
    switch (p.kind) {
    case DanglingLink:
        if (QFileInfo::exists(p.target))
            return QStringLiteral("a file was created through the dangling link");
        break;
    case ForeignLink:
        if (contentOf(p.target) != p.before)
            return QStringLiteral("the other user's link was written through: ") + QString::fromLatin1(contentOf(p.target).left(200));
        break;
    case OwnLink:
        break;
    case Fifo:
        if (::lstat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
            return QStringLiteral("the FIFO was replaced");
        break;
    case LinkToDevice:
        if (::stat(fsName(p.target).constData(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != p.device)
            return QStringLiteral("the device was replaced");
        break;
    case Folder:
        if (!QFileInfo(p.name).isDir() || !QDir(p.name).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            return QStringLiteral("the folder was replaced or written into");
        break;
    }
    if (p.kind != Folder && p.kind != Fifo && (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)))
        return QStringLiteral("the planted link was replaced");
    return {};
}

// What a child reported: its first line is the step's own result, the rest
// what it logged about files.
struct ChildRun {
    QString unavailable;
    bool hung = false;
    bool crashed = false;
    QString result;
    QString logged;
};

QStringList g_logged;
QtMessageHandler g_previous = nullptr;

void keepFileMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArray(context.category) == "kz.files")
        g_logged << text;
    else if (g_previous)
        g_previous(type, context, text);
}

// Runs `work` in a child as `runner` with `cwd` as its current directory.
ChildRun runInChild(uid_t runner, const QString &cwd, const std::function<QString()> &work)
{
    const QByteArray folder = fsName(cwd);
    const ChildEnd end = runForked([&] {
        if (runner != ::geteuid() && !becomeUser(runner))
            ::_exit(kChildUnavailable);
        if (::chdir(folder.constData()) != 0)
            ::_exit(kChildUnavailable);
        g_logged.clear();
        g_previous = qInstallMessageHandler(keepFileMessages);
        const QString result = work();
        return (result + QLatin1Char('\n') + g_logged.join(QLatin1Char('\n'))).toUtf8();
    }, kHangSeconds);
    ChildRun run;
    run.unavailable = end.failed;
    if (end.exitedWith(kChildUnavailable))
        run.unavailable = QStringLiteral("the child could not become uid %1").arg(runner);
    run.hung = end.hung;
    run.crashed = end.failed.isEmpty() && !end.hung && !end.exitedWith(0);
    const QString text = QString::fromUtf8(end.said);
    run.result = text.section(QLatin1Char('\n'), 0, 0);
    run.logged = text.section(QLatin1Char('\n'), 1);
    return run;
}

// A writer of one file: its call, the file's name in the folder, and the bytes
// its write leaves in the file (so a followed own link shows them).
struct Writer {
    QString file;
    QByteArray marker;
    bool scratch = false;   // created afresh: the runner's own link is replaced, not followed
    bool rewrites = true;   // an existing file is written again (the probe leaves it)
    std::function<QString(const QString &folder)> write;  // returns "ok", or why it failed
};

QString okOr(bool ok, const QString &why = {})
{
    return ok ? QStringLiteral("ok") : QStringLiteral("failed ") + why;
}

const QString kHistory = QStringLiteral("history.70042.JOHN.htm");

QString historyRecord()
{
    HistoryRecord r;
    r.percent = 90;
    r.right = 9;
    r.asked = 10;
    r.when = QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2));
    return historyRecordLine(r);
}

QMap<QString, Writer> writers(test::TestProgram &t)
{
    QMap<QString, Writer> w;
    const QString header = historyHeader(QStringLiteral("JOHN"), QStringLiteral("Planted Test"));
    const QString record = historyRecord();
    auto appendRecord = [header, record](const QString &folder) {
        QString failure, refused;
        const bool ok = appendHistory(QDir(folder).filePath(kHistory), QDir(folder).filePath(QStringLiteral("temp.hist")), header,
                                      record, &failure, &refused);
        return okOr(ok, refused.isEmpty() ? failure : refused);
    };
    w[QStringLiteral("score history")] = {kHistory, record.toLatin1(), false, true, appendRecord};
    w[QStringLiteral("history scratch copy")] = {QStringLiteral("temp.hist"), header.toLatin1(), true, true, appendRecord};
    Program *p = t.program.get();
    w[QStringLiteral("answer flags")] = {QStringLiteral("70042.JOHN.results"), " 0, 1\r\n", false, true, [p](const QString &folder) {
                                             QString why;
                                             const bool ok = writeAnswerFlags(p->plan, QDir(folder).filePath(QStringLiteral("70042.JOHN.results")), &why);
                                             return okOr(ok, why);
                                         }};
    w[QStringLiteral("error log")] = {QStringLiteral("error.log"), "planted-row - source", false, true, [](const QString &) {
                                          return okOr(logError(QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2)), QStringLiteral("planted-row"),
                                                               QStringLiteral("source"), errFileNotFound));
                                      }};
    w[QStringLiteral("permission probe")] = {QStringLiteral("file.wrt"), "TEST\r\n", false, false, [](const QString &folder) {
                                                 int error = 0;
                                                 QString why;
                                                 return okOr(probeWritePermission(folder, &error, &why), why);
                                             }};
    w[QStringLiteral("router simulator result")] = {QStringLiteral("out.ini"), "[general]\r\n", false, true, [](const QString &folder) {
                                                        QString why;
                                                        const quorlab::RouterEngine engine;
                                                        return okOr(quorlab::writeResults(folder, engine, &why), why);
                                                    }};
    w[QStringLiteral("drag-and-drop result")] = {QStringLiteral("out.ini"), "result=Success\r\n", false, true, [](const QString &folder) {
                                                     QString why;
                                                     return okOr(taskstart::writeResult(folder, QStringLiteral("out.ini"), true, &why), why);
                                                 }};
    w[QStringLiteral("desktop simulator result")] = {QStringLiteral("OUT.ini"), "result=Success\r\n", false, true, [](const QString &folder) {
                                                         QString why;
                                                         return okOr(taskstart::writeResult(folder, QStringLiteral("OUT.ini"), true, &why), why);
                                                     }};
    w[QStringLiteral("version file")] = {QStringLiteral("Version.txt"), "\"5.20\"\r\n", false, true, [](const QString &folder) {
                                             QString why;
                                             const QString offer = storeAndReadOffer(QDir(folder).filePath(QStringLiteral("Version.txt")),
                                                                                     QStringLiteral("5.20"), &why);
                                             return okOr(offer == QLatin1String("5.20"), why);
                                         }};
    return w;
}

// A reader of one file: true when it took what the file holds.
struct Reader {
    QString file;
    std::function<bool(const QString &folder)> read;
};

QMap<QString, Reader> readers(test::TestProgram &t)
{
    QMap<QString, Reader> r;
    Program *p = t.program.get();
    r[QStringLiteral("answer flags")] = {QStringLiteral("70042.JOHN.results"), [p](const QString &folder) {
                                             readAnswerFlags(p->plan, QDir(folder).filePath(QStringLiteral("70042.JOHN.results")));
                                             return p->plan.answer_flags[1] == QLatin1String("1");
                                         }};
    r[QStringLiteral("result file")] = {QStringLiteral("out.ini"), [](const QString &folder) {
                                            return resultFileSaysSuccess(outIniPath(folder));
                                        }};
    r[QStringLiteral("edition file")] = {QStringLiteral("oem.oem"), [](const QString &folder) {
                                             const EditionInfo e = readEditionFile(QDir(folder).filePath(QStringLiteral("oem.oem")));
                                             return e.exists && e.code.contains(QLatin1String("1, 1"));
                                         }};
    r[QStringLiteral("partner tag file")] = {QStringLiteral("juniper.log"), [](const QString &folder) {
                                                 return readPartnerTagFile(QDir(folder).filePath(QStringLiteral("juniper.log"))).found;
                                             }};
    r[QStringLiteral("router task file")] = {QStringLiteral("sim.txt"), [](const QString &folder) {
                                                 return quorlab::readTaskFile(folder, QStringLiteral("sim.txt")).text.contains(QLatin1String("SECRET"));
                                             }};
    r[QStringLiteral("router grading file")] = {QStringLiteral("answers.txt"), [](const QString &folder) {
                                                    return quorlab::countGradingLines(folder) >= 0;
                                                }};
    r[QStringLiteral("score history")] = {kHistory, [](const QString &folder) {
                                              const QString file = QDir(folder).filePath(kHistory);
                                              appendHistory(file, QDir(folder).filePath(QStringLiteral("temp.hist")), QStringLiteral("H"),
                                                            historyRecord());
                                              return contentOf(QDir(folder).filePath(QStringLiteral("temp.hist"))).contains("SECRET");
                                          }};
    return r;
}

const char *const kPlantNames[] = {"dangling link", "another user's link", "own link", "FIFO", "link to a device", "folder"};

void addRows(const QStringList &names)
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("plantKind");
    QTest::addColumn<int>("runner");
    const QList<Runner> runners = isRoot() ? QList<Runner>{ThisUser, Unprivileged} : QList<Runner>{ThisUser};
    for (Runner r : runners) {
        for (const QString &n : names) {
            for (int k = DanglingLink; k <= Folder; ++k) {
                const QString row = n + QStringLiteral(", ") + QLatin1String(kPlantNames[k])
                    + (r == Unprivileged ? QStringLiteral(", run as nobody") : QString());
                QTest::newRow(qPrintable(row)) << n << k << int(r);
            }
        }
    }
}

// Rows of a window test: each of the files with each of the kinds planted at its name.
void addFileRows(const QList<const char *> &files, const QList<Plant> &kinds)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("plantKind");
    for (const char *file : files) {
        for (Plant k : kinds)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(file), QLatin1String(kPlantNames[k]))))
                << QString::fromLatin1(file) << int(k);
    }
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Aborts the suite when an in-process step blocks for good (on a FIFO, say).
struct HangGuard {
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
};

}  // namespace

class TestPlantedNames : public QObject {
    Q_OBJECT

private slots:
    // Each writer against each planted name: the target stays as it was, the
    // refusal is logged with the file's name, and nothing blocks. The runner's
    // own link is followed: its file gets the new bytes and the link stays.
    void writer_leavesPlantedNamesAlone_data()
    {
        test::TestProgram t;
        addRows(writers(t).keys());
    }
    void writer_leavesPlantedNamesAlone()
    {
        QFETCH(QString, who);
        QFETCH(int, plantKind);
        QFETCH(int, runner);
        test::TestProgram t;
        const Writer w = writers(t).value(who);
        Scene s{Runner(runner)};
        const Planted p = plant(s, Plant(plantKind), w.file);
        if (!p.skip.isEmpty())
            QSKIP(qPrintable(p.skip));
        const QStringList before = namesIn(s.shared);

        const ChildRun run = runInChild(s.runner, s.shared, [&] { return w.write(s.shared); });
        if (!run.unavailable.isEmpty())
            QSKIP(qPrintable(run.unavailable));
        QVERIFY2(!run.hung, "the writer blocked");
        QVERIFY2(!run.crashed, qPrintable(run.result));
        for (const QString &name : namesIn(s.shared))
            QVERIFY2(before.contains(name) || !name.startsWith(QLatin1Char('.')), qPrintable(QStringLiteral("left behind: ") + name));

        if (p.kind == OwnLink && !w.scratch) {
            QVERIFY2(run.logged.isEmpty(), qPrintable(run.logged));
            QCOMPARE(run.result, QStringLiteral("ok"));
            QVERIFY(QFileInfo(p.name).isSymLink());
            QCOMPARE(QFileInfo(p.name).symLinkTarget(), p.target);
            if (w.rewrites)
                QVERIFY2(contentOf(p.target).contains(w.marker), contentOf(p.target).constData());
            else
                QCOMPARE(contentOf(p.target), p.before);
            return;
        }
        // A scratch file is only ever made afresh: not even the runner's own link is written through.
        if (p.kind == OwnLink)
            QCOMPARE(contentOf(p.target), p.before);
        const QString changed = changedTarget(p);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        // Logged, naming the file, and said by the writer where it reports a reason.
        QVERIFY2(run.logged.contains(QLatin1Char('"')) && run.logged.contains(w.file) && run.logged.contains(QLatin1String("left alone")),
                 qPrintable(QStringLiteral("logged: ") + run.logged));
        if (w.scratch)
            QCOMPARE(run.result, QStringLiteral("ok"));  // the history itself is written all the same
        else if (who != QLatin1String("error log"))
            QVERIFY2(run.result.startsWith(QLatin1String("failed \"")), qPrintable(run.result));
    }

    // Each reader against each planted name: nothing is taken from a file the
    // rules refuse, nothing blocks, and the runner's own link is read.
    void reader_takesNothingFromPlantedNames_data()
    {
        test::TestProgram t;
        addRows(readers(t).keys());
    }
    void reader_takesNothingFromPlantedNames()
    {
        QFETCH(QString, who);
        QFETCH(int, plantKind);
        QFETCH(int, runner);
        test::TestProgram t;
        const Reader r = readers(t).value(who);
        Scene s{Runner(runner)};
        const Planted p = plant(s, Plant(plantKind), r.file, kReadable);
        if (!p.skip.isEmpty())
            QSKIP(qPrintable(p.skip));

        const ChildRun run = runInChild(s.runner, s.shared, [&] { return r.read(s.shared) ? QStringLiteral("read") : QStringLiteral("nothing"); });
        if (!run.unavailable.isEmpty())
            QSKIP(qPrintable(run.unavailable));
        QVERIFY2(!run.hung, "the reader blocked");
        QVERIFY2(!run.crashed, qPrintable(run.result));
        if (p.kind == OwnLink) {
            QCOMPARE(run.result, QStringLiteral("read"));
            QVERIFY2(run.logged.isEmpty(), qPrintable(run.logged));
            return;
        }
        QCOMPARE(run.result, QStringLiteral("nothing"));
        QVERIFY2(run.logged.contains(r.file) && run.logged.contains(QLatin1String("left alone")), qPrintable(QStringLiteral("logged: ") + run.logged));
        if (p.kind == ForeignLink)
            QCOMPARE(contentOf(p.target), p.before);
    }

    // The helper's own rules, on the names themselves.
    void check_rules_data()
    {
        QTest::addColumn<int>("plantKind");
        QTest::addColumn<int>("refusal");
        QTest::newRow("dangling link") << int(DanglingLink) << int(FileRefusal::DanglingLink);
        QTest::newRow("another user's link") << int(ForeignLink) << int(FileRefusal::ForeignLink);
        QTest::newRow("own link") << int(OwnLink) << int(FileRefusal::None);
    }
    void check_rules()
    {
        QFETCH(int, plantKind);
        QFETCH(int, refusal);
        Scene s{ThisUser};
        const Planted p = plant(s, Plant(plantKind), QStringLiteral("x"));
        if (!p.skip.isEmpty())
            QSKIP(qPrintable(p.skip));
        const FileCheck c = checkStudentFile(p.name);
        QCOMPARE(int(c.refusal), refusal);
        if (c.refusal == FileRefusal::None)
            QCOMPARE(c.path, p.target);
    }

    void check_linkLoopAndChainsOfOwnLinks()
    {
        Scene s{ThisUser};
        QVERIFY(QFile::link(s.inShared(QStringLiteral("b")), s.inShared(QStringLiteral("a"))));
        QVERIFY(QFile::link(s.inShared(QStringLiteral("a")), s.inShared(QStringLiteral("b"))));
        QCOMPARE(checkStudentFile(s.inShared(QStringLiteral("a"))).refusal, FileRefusal::LinkLoop);
        // A relative chain of the runner's own links ends at the file.
        const QString end = s.homeFile(QStringLiteral("end"), "end\n");
        QVERIFY(QFile::link(end, s.inShared(QStringLiteral("c"))));
        QVERIFY(::symlink("c", fsName(s.inShared(QStringLiteral("d"))).constData()) == 0);
        const FileCheck c = checkStudentFile(s.inShared(QStringLiteral("d")));
        QCOMPARE(c.refusal, FileRefusal::None);
        QCOMPARE(c.path, end);
        QVERIFY(c.regular);
    }

    // A scratch name held by another user's regular file is not taken over.
    void scratch_otherUsersFileStays()
    {
        if (!isRoot())
            QSKIP("only root can leave a file owned by another user");
        Scene s{ThisUser};
        const QString scratch = s.inShared(QStringLiteral("temp.hist"));
        QVERIFY(writeBytes(scratch, "theirs\n"));
        QVERIFY(::chown(fsName(scratch).constData(), kNobody, kNobody) == 0);
        QFile f;
        QString why;
        QVERIFY(!createScratchFile(f, scratch, &why));
        QVERIFY2(why.contains(QLatin1String("temp.hist")), qPrintable(why));
        QCOMPARE(contentOf(scratch), QByteArray("theirs\n"));
    }

    // The results window with planted "testing.log", history and scratch names:
    // it comes up with the score, "error.log" says what was left alone and
    // why, and nothing a planted name leads to changes.
    void resultsWindow_goesOnAndLogs_data()
    {
        addFileRows({"testing.log", "score history", "temp.hist"}, {ForeignLink, Fifo, DanglingLink, LinkToDevice});
    }
    void resultsWindow_goesOnAndLogs()
    {
        QFETCH(QString, file);
        QFETCH(int, plantKind);
        test::RunFixture f;
        QVERIFY(f.ready);
        const QString history = historyFileName(f.p().header.product_number, QStringLiteral("JOHN"));
        if (file == QLatin1String("score history"))
            file = history;
        Scene s{ThisUser};
        s.shared = f.cwd;  // the window works in the fixture's current directory
        ::chmod(fsName(f.cwd).constData(), 01777);
        const Planted p = plant(s, Plant(plantKind), file);
        if (!p.skip.isEmpty())
            QSKIP(qPrintable(p.skip));
        f.plan({1, 2, 3});
        f.p().questions[1].status = 1;
        f.p().questions[2].status = 1;
        f.p().questions[3].status = 2;
        f.p().run.right_count = 2;
        finalscore w(f.p(), f.windows);
        {
            HangGuard guard(60);
            w.loadStep();
            w.save_history();
        }
        QCOMPARE(w.per->text(), QStringLiteral(" 66%"));
        QCOMPARE(w.List1->count(), 3);
        const QString changed = changedTarget(p);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        const QByteArray log = contentOf(QDir(f.cwd).filePath(QStringLiteral("error.log")));
        QVERIFY2(log.contains(" - finalscore 75 - \"" + file.toLatin1()) && log.contains("left alone - \r\n"), log.constData());
        // What is not planted is written as ever.
        if (file != history)
            QVERIFY(contentOf(QDir(f.cwd).filePath(history)).contains("Final Exam - Results"));
        if (file != QLatin1String("testing.log"))
            QVERIFY(contentOf(QDir(f.cwd).filePath(QStringLiteral("testing.log"))).startsWith("Category Information\r\n"));
    }

    // The router simulator's task files, planted: the question still shows with
    // its launch button, the refusal is logged, the targets stay.
    void routerTaskFiles_plantedNamesAreLogged_data()
    {
        addFileRows({"sim.txt", "answers.txt", "sim_showme.txt"}, {ForeignLink, Fifo, DanglingLink, Folder});
    }
    void routerTaskFiles_plantedNamesAreLogged()
    {
        QFETCH(QString, file);
        QFETCH(int, plantKind);
        test::RunFixture f;
        QVERIFY(f.ready);
        Scene s{ThisUser};
        s.shared = f.cwd;
        const Planted p = plant(s, Plant(plantKind), file);
        if (!p.skip.isEmpty())
            QSKIP(qPrintable(p.skip));
        quest *q = nullptr;
        {
            HangGuard guard(60);
            q = f.start({5, 9});
        }
        QVERIFY(q);
        QCOMPARE(f.p().run.input_kind, kinds::sim);
        QVERIFY(q->cmd_buttons[2]->isVisible());
        const QByteArray log = contentOf(QDir(f.cwd).filePath(QStringLiteral("error.log")));
        if (file == QLatin1String("sim_showme.txt") && QFileInfo(p.name).isFile() && !QFileInfo(p.name).isSymLink()) {
            // An old demonstration is removed before the new one is written; a
            // planted name its runner may remove goes the same way, and nothing
            // it led to is touched.
            QCOMPARE(contentOf(p.name), QByteArray("hostname R1\r\n"));
            if (p.kind == ForeignLink)
                QCOMPARE(contentOf(p.target), p.before);
            else if (p.kind == DanglingLink)
                QVERIFY(!QFileInfo::exists(p.target));
            return;
        }
        const QString changed = changedTarget(p);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        QVERIFY2(log.contains(" - show_quest() - quest375 - \"") && log.contains(file.toLatin1() + "\" "), log.constData());
        const QString other = file == QLatin1String("sim.txt") ? QStringLiteral("answers.txt") : QStringLiteral("sim.txt");
        QVERIFY(!contentOf(QDir(f.cwd).filePath(other)).isEmpty());
    }
};

KZ_TEST_MAIN(TestPlantedNames)
#include "tst_planted_names.moc"
