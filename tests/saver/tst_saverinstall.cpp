// Making the test the screen saver: the settings, the ~/.xscreensaver entry,
// the hand-over to the desktop, and the launcher the desktop starts.

#include "doubles.h"
#include "launcher.h"
#include "saver/saverinstall.h"
#include "setup/pick_a_quiz.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <csignal>

using namespace kz;
using kz::test::TestProgram;

namespace {
// The app-defaults file's list as shipped, cut short.
const QByteArray kDefaults = "*mode:\t\t\trandom\n"
                             "*programs:\t\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                             "\t\t\t\tqix --root\t\t\t\t    \\n\n"
                             "\n"
                             "*hacks.qix.name:  Qix\n";

// A user's file as xscreensaver's settings program writes it, with our
// launcher not yet in it.
const QByteArray kUserFile = "# XScreenSaver Preferences File\n"
                             "# Written by xscreensaver-settings 6.06.\n"
                             "\n"
                             "timeout:\t0:10:00\n"
                             "mode:\t\tone\n"
                             "selected:\t1\n"
                             "textURL:\thttps://example.org/feed \\\n"
                             "  continued programs: not a list\n"
                             "\n"
                             "programs:\t\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                             "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                             "-\t\t\t\tqix --root -solid\t\t\t      \\\n"
                             "\t\t\t\t  -segments 100\t\t\t    \\n\n"
                             "\n"
                             "pointerPollTime:\t0:00:05\n";

// Makes any missing parent folders first, then truncates and writes. A failed open is recorded by
// QVERIFY, which returns from this helper only, so the calling test goes on with the file missing.
void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // Execute bits for owner and user let the fake shell scripts and launchers written through
    // here be started directly.
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

// A missing or unreadable file gives an empty array rather than an error. The /proc check near the
// end of this file relies on this to read a process that is gone as empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Physical lines of a file that name our launcher.
int entries(const QByteArray &text)
{
    // Counts every occurrence of the launcher's file name in the whole text, not lines. An entry
    // whose path names it once therefore counts once, and a replaced entry must leave no old path
    // behind.
    return int(text.count("kavex_study_saver.scr"));
}

// An installation with a temporary home, a program folder holding the launcher
// and xscreensaver on the desktop.
struct Install {
    // Holds the temporary folder, the settings and the process and dialog doubles that
    // installScreenSaver is run against.
    TestProgram t;
    // The desktop description handed to the installer; the constructor sets every field so nothing
    // comes from this machine.
    SaverPlatform platform;
    QString launcher;

    // The default product number "50011" is the value the install tests later expect to find under
    // which_test.
    explicit Install(const QString &product = QStringLiteral("50011"))
    {
        t->header.product_number = product;
        QDir().mkpath(t->install.program_folder);
        // Joined without a separator, so program_folder must already end in one; the second-test
        // case below sets it to "other/" for that reason.
        launcher = t->install.program_folder + saver::launcherFileName;
        // A bare executable script stands in for the launcher; the installer only needs it to
        // exist where findLauncher looks.
        writeFile(launcher, "#!/bin/sh\n", true);
        platform.kind = SaverPlatform::XScreenSaver;
        platform.home = t.dir.filePath(QStringLiteral("home"));
        QDir().mkpath(platform.home);
        platform.programFileName = QStringLiteral("kavex");
        // A path list of one folder that does not exist keeps any launcher on this machine's real
        // PATH out of the search.
        platform.pathList = QStringLiteral("/nonexistent");
        platform.settingsProgram = QStringLiteral("/usr/bin/xscreensaver-settings");
        // Defaults live in the temporary folder, so a list seeded from the system defaults is the
        // shortened kDefaults list.
        platform.defaultsFile = t.dir.filePath(QStringLiteral("XScreenSaver"));
        writeFile(platform.defaultsFile, kDefaults);
    }
    QString dotFile() const { return QDir(platform.home).filePath(QStringLiteral(".xscreensaver")); }
    // Each call repeats the whole install with the current fields, so a test can change the
    // product or folder and run again.
    InstallResult run() { return installScreenSaver(*t, nullptr, platform); }
};

// A stand-in for the practice test: a script named like our program.
QString shellScript(const QString &folder, const QByteArray &body, const QString &name = QStringLiteral("kavex"))
{
    // The body follows a shebang line. The default name "kavex" matches the program name the
    // launcher accepts in its own folder.
    const QString path = QDir(folder).filePath(name);
    writeFile(path, "#!/bin/sh\n" + body, true);
    return path;
}

// A copy of the launcher in `folder`, so that folder is its program folder.
QString launcherIn(const QString &folder)
{
    // Copies the built launcher under its installed name; the launcher judges the test it starts
    // against the folder it sits in.
    const QString copy = QDir(folder).filePath(saver::launcherFileName);
    QFile::copy(QStringLiteral(KZ_LAUNCHER_PROGRAM), copy);
    // Adds the owner execute bit so QProcess can start the copy whatever permissions the copy
    // kept.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

// The launcher reads the real settings store: a configuration folder of its
// own below `folder`, whose settings name `program` as the test to start.
QString launcherConfig(const QString &folder, const QString &program)
{
    // The store goes in config/kavex-zerud, and startLauncher points XDG_CONFIG_HOME at config, so
    // the launcher reads these two settings and not the user's own.
    const QString config = QDir(folder).filePath(QStringLiteral("config"));
    QSettingsStore store(config + QStringLiteral("/kavex-zerud"));
    writeSetting(store, keys::where_test, program);
    writeSetting(store, keys::which_test, QStringLiteral("50011"));
    return config;
}

// Starts `launcher` with `configHome` as the user's configuration folder.
void startLauncher(QProcess &launcher, const QString &program, const QStringList &arguments, const QString &configHome)
{
    // Starts from the full system environment and overrides only XDG_CONFIG_HOME. It does not
    // wait; each caller waits for start or finish itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    launcher.setProcessEnvironment(env);
    launcher.start(program, arguments);
}
}  // namespace

// Covers the pure helpers first (whereTest, findLauncher, the .xscreensaver text edits), then
// installScreenSaver against doubles, the setup window's button, planning a launch, and finally
// the built launcher as a real process.
class TestSaverInstall : public QObject {
    Q_OBJECT
private slots:
    // A separator is added only when the folder lacks one, and the folder's own separator kind is
    // kept, so "C:\\" gives "C:\\kavex".
    void whereTest_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("where");
        QTest::newRow("folder with separator") << "/opt/kavex/" << "/opt/kavex/kavex";
        QTest::newRow("folder without separator") << "/opt/kavex" << "/opt/kavex/kavex";
        QTest::newRow("root folder") << "/" << "/kavex";
        QTest::newRow("drive root") << "C:\\" << "C:\\kavex";
    }
    void whereTest()
    {
        QFETCH(QString, folder);
        QFETCH(QString, where);
        QCOMPARE(kz::whereTest(folder, QStringLiteral("kavex")), where);
    }

    // Each step adds a launcher in a place that should win over the ones before, so the expected
    // answer moves from none, to bin2, to bin1, to the program folder.
    void findLauncher_programFolderFirstThenPath()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString bin1 = dir.filePath(QStringLiteral("bin1"));
        const QString bin2 = dir.filePath(QStringLiteral("bin2"));
        const QString path = bin1 + QDir::listSeparator() + bin2;
        QDir().mkpath(program);
        // Nothing in any place yet, so the search gives an empty string, not a guess.
        QCOMPARE(findLauncher(program + QLatin1Char('/'), path), QString());
        writeFile(bin2 + QStringLiteral("/kavex_study_saver.scr"), "x");
        QCOMPARE(findLauncher(program + QLatin1Char('/'), path), bin2 + QStringLiteral("/kavex_study_saver.scr"));
        writeFile(bin1 + QStringLiteral("/kavex_study_saver.scr"), "x");
        // bin1 comes before bin2 in the list, so the first match in list order wins.
        QCOMPARE(findLauncher(program + QLatin1Char('/'), path), bin1 + QStringLiteral("/kavex_study_saver.scr"));
        writeFile(program + QStringLiteral("/kavex_study_saver.scr"), "x");
        // The program folder wins over every PATH entry.
        QCOMPARE(findLauncher(program + QLatin1Char('/'), path), program + QStringLiteral("/kavex_study_saver.scr"));
        // The folder also works without a trailing separator and with an empty path list.
        QCOMPARE(findLauncher(program, {}), program + QStringLiteral("/kavex_study_saver.scr"));
    }

    // A plain path goes in bare; one with a blank is single-quoted; a single quote inside is
    // written as '\'' (close, escaped quote, reopen), so the shell reads the path back whole.
    void entry_quotesPathsForTheShell_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("entry");
        QTest::newRow("plain") << "/opt/kavex/kavex_study_saver.scr"
                               << "\"Kavex Study Saver\"  /opt/kavex/kavex_study_saver.scr --root";
        QTest::newRow("blank") << "/home/ann/My Tests/kavex_study_saver.scr"
                               << "\"Kavex Study Saver\"  '/home/ann/My Tests/kavex_study_saver.scr' --root";
        QTest::newRow("quote") << "/home/o'neil/kavex_study_saver.scr"
                               << "\"Kavex Study Saver\"  '/home/o'\\''neil/kavex_study_saver.scr' --root";
    }
    void entry_quotesPathsForTheShell()
    {
        QFETCH(QString, path);
        QFETCH(QString, entry);
        QCOMPARE(xscreensaverEntry(path), entry);
    }

    void entry_appendedToTheUsersListKeepingEverythingElse()
    {
        // The user's file already has a list, so the defaults passed here must go unused.
        const QByteArray out = withSaverEntry(kUserFile, QStringLiteral("/opt/k/kavex_study_saver.scr"), kDefaults);
        const QByteArray lastOld = "\t\t\t\t  -segments 100\t\t\t    \\n";
        // at points just after the text "\\n" that ends the user's last old entry, before the real
        // newline that closes that line.
        const qsizetype at = kUserFile.indexOf(lastOld) + lastOld.size();
        // Before the old last entry's end and after it: byte for byte.
        QCOMPARE(out.left(at), kUserFile.left(at));
        // Everything after that line's newline (at + 1) is unchanged too, so the edit touches only
        // the one newline at at.
        QVERIFY(out.endsWith(kUserFile.mid(at + 1)));
        // The length out.size() - kUserFile.size() + 1 takes in the added bytes plus the one
        // newline they replace. The old last line gains a continuation backslash, and the new
        // entry follows, ending the list with "\\n" and a newline.
        QCOMPARE(out.mid(at, out.size() - kUserFile.size() + 1),
                 QByteArray("\\\n  \"Kavex Study Saver\"  /opt/k/kavex_study_saver.scr --root\t\t    \\n\n"));
        QCOMPARE(entries(out), 1);
    }

    void entry_replacedNotDuplicated()
    {
        // "/opt/old" and "/opt/new" have the same length, so a replacement in place must leave the
        // size unchanged.
        const QByteArray once = withSaverEntry(kUserFile, QStringLiteral("/opt/old/kavex_study_saver.scr"));
        const QByteArray twice = withSaverEntry(once, QStringLiteral("/opt/new/kavex_study_saver.scr"));
        QCOMPARE(entries(twice), 1);
        QVERIFY(twice.contains("/opt/new/kavex_study_saver.scr"));
        QCOMPARE(twice.size(), once.size());
        // A second run with the same path changes nothing.
        QCOMPARE(withSaverEntry(twice, QStringLiteral("/opt/new/kavex_study_saver.scr")), twice);

        // An entry of ours in the middle keeps its place and its continuation.
        QByteArray middle = kUserFile;
        // Puts an entry of ours in the middle of the list, where its line still continues to the
        // next.
        middle.replace("maze --root", "/old/kavex_study_saver.scr --root");
        const QByteArray replaced = withSaverEntry(middle, QStringLiteral("/new/kavex_study_saver.scr"));
        QCOMPARE(entries(replaced), 1);
        const QByteArray expectedLine = "  \"Kavex Study Saver\"  /new/kavex_study_saver.scr --root\t\t    \\n\\\n";
        // The replaced line keeps its trailing "\\n\\" continuation, and the GL line still follows
        // it directly.
        QVERIFY(replaced.contains("programs:\t\t\t\t\t\t\t\t      \\\n" + expectedLine + "  GL: "));
    }

    void entry_newListSeededFromTheSystemDefaults()
    {
        // The user text has no list and no final newline, so the expected output gains a newline
        // and a blank line before the list.
        const QByteArray user = "timeout:\t0:05:00\nmode:\t\trandom";  // no list, no final line end
        const QByteArray out = withSaverEntry(user, QStringLiteral("/k/kavex_study_saver.scr"), kDefaults);
        // The list is copied from the defaults, qix's last line gains a continuation, and our
        // entry is added last.
        QCOMPARE(out,
                 QByteArray("timeout:\t0:05:00\nmode:\t\trandom\n\n"
                            "programs:\t\t\t\t\t\t\t\t      \\\n"
                            "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                            "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                            "\t\t\t\tqix --root\t\t\t\t    \\n\\\n"
                            "  \"Kavex Study Saver\"  /k/kavex_study_saver.scr --root\t\t    \\n\n"));
        // With no user text and no defaults, the list holds only our entry, with the bare
        // "programs:\\" header.
        QCOMPARE(withSaverEntry({}, QStringLiteral("/k/kavex_study_saver.scr")),
                 QByteArray("programs:\\\n  \"Kavex Study Saver\"  /k/kavex_study_saver.scr --root\t\t    \\n\n"));
    }

    void install_writesSettingsAndTheUsersList()
    {
        Install in;
        writeFile(in.dotFile(), kUserFile);
        // HandedOver means the file was written and the settings program started.
        QCOMPARE(in.run(), InstallResult::HandedOver);
        QCOMPARE(readSetting(in.t.settings(), keys::which_test), QStringLiteral("50011"));
        QCOMPARE(readSetting(in.t.settings(), keys::where_test), in.t->install.program_folder + QStringLiteral("kavex"));
        const QByteArray written = readFile(in.dotFile());
        // The expected text is built without defaults, since the user's own list is kept and
        // extended.
        QCOMPARE(written, withSaverEntry(kUserFile, in.launcher));
        QCOMPARE(entries(written), 1);
        // The process double records exactly one start: xscreensaver's settings program with no
        // arguments.
        QCOMPARE(in.t.processes->calls.size(), 1);
        QCOMPARE(in.t.processes->calls[0].program, in.platform.settingsProgram);
        QVERIFY(in.t.processes->calls[0].arguments.isEmpty());
        // A successful hand-over asks the user nothing.
        QVERIFY(in.t.dialogs->asked.isEmpty());
    }

    void install_fromASecondTestReplacesBoth()
    {
        Install in;
        // There is no .xscreensaver yet, so the file is made with its list seeded from kDefaults.
        QCOMPARE(in.run(), InstallResult::HandedOver);  // no file yet: made from the defaults
        QVERIFY(readFile(in.dotFile()).startsWith("programs:"));
        QVERIFY(readFile(in.dotFile()).contains("maze --root"));

        // A second test from another folder installs over the first; the settings and the single
        // entry must both move to it.
        in.t->header.product_number = QStringLiteral("70042");
        in.t->install.program_folder = in.t.dir.filePath(QStringLiteral("other/"));
        in.launcher = in.t->install.program_folder + saver::launcherFileName;
        writeFile(in.launcher, "#!/bin/sh\n", true);
        QCOMPARE(in.run(), InstallResult::HandedOver);
        QCOMPARE(readSetting(in.t.settings(), keys::which_test), QStringLiteral("70042"));
        QCOMPARE(readSetting(in.t.settings(), keys::where_test), in.t->install.program_folder + QStringLiteral("kavex"));
        const QByteArray written = readFile(in.dotFile());
        QCOMPARE(entries(written), 1);
        QVERIFY(written.contains(in.launcher.toLocal8Bit()));
    }

    // With no mechanism the test is still recorded in the settings, but no file is written and no
    // program started; the user is told instead.
    void install_withoutAMechanismSaysSo()
    {
        Install in;
        in.platform.kind = SaverPlatform::None;
        QCOMPARE(in.run(), InstallResult::NoMechanism);
        QCOMPARE(readSetting(in.t.settings(), keys::which_test), QStringLiteral("50011"));
        QCOMPARE(in.t.dialogs->asked.size(), 1);
        QVERIFY(in.t.dialogs->asked[0].text.contains(QStringLiteral("no way for other programs to add a screen saver")));
        QVERIFY(!QFile::exists(in.dotFile()));
        QVERIFY(in.t.processes->calls.isEmpty());
    }

    void install_withoutTheLauncherSaysSo()
    {
        Install in;
        // Without the launcher the install stops before writing, so no .xscreensaver appears and
        // the dialog names the missing file.
        QFile::remove(in.launcher);
        QCOMPARE(in.run(), InstallResult::LauncherMissing);
        QCOMPARE(in.t.dialogs->asked.size(), 1);
        QVERIFY(in.t.dialogs->asked[0].text.contains(saver::launcherFileName));
        QVERIFY(!QFile::exists(in.dotFile()));
    }

    void install_settingsProgramThatDoesNotStartIsTold()
    {
        Install in;
        // The process double reports a failed start. The file is already written by then, so the
        // user is told to choose the entry by hand.
        in.t.processes->result = false;
        QCOMPARE(in.run(), InstallResult::SettingsNotStarted);
        QCOMPARE(entries(readFile(in.dotFile())), 1);
        QCOMPARE(in.t.dialogs->asked.size(), 1);
        QVERIFY(in.t.dialogs->asked[0].text.contains(QStringLiteral("Choose it in xscreensaver's settings")));
    }

    void install_unwritableFileIsToldAndKept()
    {
        // Root passes every permission check, so the read-only home would not cause the failure
        // this test needs.
        if (geteuid() == 0)
            QSKIP("root writes read-only folders");
        Install in;
        writeFile(in.dotFile(), kUserFile);
        // Read and execute only: the existing file can be read, but nothing new can be created in
        // the folder.
        QFile(in.platform.home).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(in.run(), InstallResult::WriteFailed);
        // Write permission comes back before the checks so a failing comparison still leaves a
        // folder the temporary directory can remove.
        QFile(in.platform.home).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The failed install left the user's file exactly as it was.
        QCOMPARE(readFile(in.dotFile()), kUserFile);
    }

    void setupWindow_buttonAndTitleInstall()
    {
        Install in;
        // The environment of an X11 desktop with xscreensaver, in the temporary home.
        const QString bin = in.t.dir.filePath(QStringLiteral("bin"));
        // Empty executables named like xscreensaver's programs, found only through the PATH set
        // below.
        writeFile(bin + QStringLiteral("/xscreensaver"), "#!/bin/sh\n", true);
        writeFile(bin + QStringLiteral("/xscreensaver-settings"), "#!/bin/sh\n", true);
        const QByteArray oldHome = qgetenv("HOME"), oldPath = qgetenv("PATH"), oldDisplay = qgetenv("DISPLAY"),
                         oldSession = qgetenv("XDG_SESSION_TYPE");
        qputenv("HOME", in.platform.home.toLocal8Bit());
        qputenv("PATH", bin.toLocal8Bit());
        qputenv("DISPLAY", ":77");
        qputenv("XDG_SESSION_TYPE", "x11");
        // The guard restores the four variables when the test returns, including an early return
        // from a failed QCOMPARE.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("PATH", oldPath);
            qputenv("DISPLAY", oldDisplay);
            qputenv("XDG_SESSION_TYPE", oldSession);
        });

        WindowRegistry windows(*in.t);
        pick_a_quiz w(*in.t, windows);
        w.show();
        // The button runs a real install against the environment above, so the settings program is
        // the one found in bin.
        QTest::mouseClick(w.cmdSet, Qt::LeftButton);
        QCOMPARE(in.t.processes->calls.size(), 1);
        QCOMPARE(in.t.processes->calls[0].program, bin + QStringLiteral("/xscreensaver-settings"));
        QCOMPARE(entries(readFile(in.dotFile())), 1);
        // The window records the running executable's own file name in the program folder, not a
        // fixed name.
        QCOMPARE(readSetting(in.t.settings(), keys::where_test),
                 in.t->install.program_folder + QFileInfo(QCoreApplication::applicationFilePath()).fileName());

        // A right click on the label starts nothing; only the left click below runs the install
        // again.
        QTest::mouseClick(w.Label12, Qt::RightButton);
        QCOMPARE(in.t.processes->calls.size(), 1);
        QTest::mouseClick(w.Label12, Qt::LeftButton);
        QCOMPARE(in.t.processes->calls.size(), 2);
        // The second install replaced the entry instead of adding one, and neither run asked a
        // question.
        QCOMPARE(entries(readFile(in.dotFile())), 1);
        QVERIFY(in.t.dialogs->asked.isEmpty());
    }

    // ---- The launcher ----

    void plan_data()
    {
        // variable is the XSCREENSAVER_WINDOW value, and window is the id the plan should use.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("window");
        // --root takes the id from the variable; the old -root with no variable gives none;
        // "-window-id" takes the next argument; "--window-id=" wins over the variable.
        QTest::newRow("xscreensaver") << QStringList{"--root"} << "0x1a00007" << "0x1a00007";
        QTest::newRow("old root switch") << QStringList{"-root"} << "" << "";
        QTest::newRow("window switch") << QStringList{"-window-id", "4242"} << "" << "4242";
        QTest::newRow("switch wins") << QStringList{"--window-id=0x77"} << "0x1a00007" << "0x77";
        QTest::newRow("by hand") << QStringList{} << "" << "";
    }
    void plan()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, window);
        TestProgram t;
        writeSetting(t.settings(), keys::where_test, QStringLiteral("/opt/kavex/kavex"));
        writeSetting(t.settings(), keys::which_test, QStringLiteral("50011"));
        // The program folder matches where_test's folder, so the program is accepted.
        const SaverLaunch l = planSaverLaunch(t.settings(), arguments, variable, QStringLiteral("/opt/kavex"));
        QVERIFY(l.error.isEmpty());
        QCOMPARE(l.program, QStringLiteral("/opt/kavex/kavex"));
        // The plan passes the test number from which_test, with the prefix planSaverLaunch puts
        // before it, as the only argument.
        QCOMPARE(l.arguments, QStringList{QStringLiteral("aaaa50011")});
        QCOMPARE(l.windowId, window);
    }

    void plan_withoutAnInstalledTest()
    {
        TestProgram t;
        // Empty settings name no test, so the plan carries an error and no program.
        const SaverLaunch l = planSaverLaunch(t.settings(), {}, {}, QStringLiteral("/opt/kavex"));
        QVERIFY(!l.error.isEmpty());
        QVERIFY(l.program.isEmpty());
    }

    // The launcher starts only the practice tests of its own program folder,
    // whatever the settings name.
    void plan_onlyOurOwnPrograms_data()
    {
        QTest::addColumn<QString>("where");  // "@" stands for the program folder, "~" for another folder
        QTest::addColumn<bool>("started");
        QTest::newRow("the program") << "@/kavex" << true;
        QTest::newRow("the CCNA edition") << "@/kavex_ccna" << true;
        QTest::newRow("out of the folder and back") << "@/../program/kavex" << true;
        QTest::newRow("a link elsewhere to the program") << "~/link-to-kavex" << true;
        QTest::newRow("another program of the folder") << "@/quorlab" << false;
        QTest::newRow("our name in another folder") << "~/kavex" << false;
        QTest::newRow("out of the folder to another") << "@/../other/kavex" << false;
        QTest::newRow("a link in the folder to a shell") << "@/kavex_shell" << false;
        QTest::newRow("a relative name") << "kavex" << false;
        QTest::newRow("a shell") << "/bin/sh" << false;
        QTest::newRow("a shell with our name as argument") << "/bin/sh @/kavex" << false;
    }
    void plan_onlyOurOwnPrograms()
    {
        QFETCH(QString, where);
        QFETCH(bool, started);
        TestProgram t;
        const QString folder = t.dir.filePath(QStringLiteral("program"));
        const QString other = t.dir.filePath(QStringLiteral("other"));
        QDir().mkpath(folder);
        QDir().mkpath(other);
        // Three programs in the folder and one of the same name in the other folder give the cases
        // below real files to resolve.
        for (const QString &f : {folder + "/kavex", folder + "/kavex_ccna", folder + "/quorlab", other + "/kavex"})
            writeFile(f, "#!/bin/sh\n", true);
        // A link elsewhere pointing at the folder's program is accepted, so the check follows
        // links to their target.
        QVERIFY(QFile::link(folder + "/kavex", other + "/link-to-kavex"));
        // A link inside the folder that points at /bin/sh is refused, so the target's place
        // counts, not the link's.
        QVERIFY(QFile::link(QStringLiteral("/bin/sh"), folder + "/kavex_shell"));
        // Replaces the "@" and "~" markers with the two real folders.
        const QString program = QString(where).replace(QLatin1Char('@'), folder).replace(QLatin1Char('~'), other);
        writeSetting(t.settings(), keys::where_test, program);
        writeSetting(t.settings(), keys::which_test, QStringLiteral("50011"));
        const SaverLaunch l = planSaverLaunch(t.settings(), {}, {}, folder);
        // An accepted program has no error. A refused one leaves program empty, and its error
        // names what the settings asked for.
        QCOMPARE(l.error.isEmpty(), started);
        QCOMPARE(l.program, started ? program : QString());
        if (!started)
            QVERIFY2(l.error.contains(program), qPrintable(l.error));
    }

    void run_startsTheProgramNamedByTheSettings()
    {
        TestProgram t;
        const QString out = t.dir.filePath(QStringLiteral("out.txt"));
        // The script records its arguments and XSCREENSAVER_WINDOW, then exits 3, so both what was
        // passed and the exit code can be checked.
        const QString program = shellScript(t.dir.path(),
                                            "printf '%s|%s' \"$*\" \"$XSCREENSAVER_WINDOW\" > '" + out.toLocal8Bit()
                                                + "'\nexit 3\n");
        writeSetting(t.settings(), keys::where_test, program);
        writeSetting(t.settings(), keys::which_test, QStringLiteral("70042"));
        // The script, named kavex, sits in t.dir, which is passed as the program folder, so it is
        // accepted.
        const int code = runSaverLaunch(planSaverLaunch(t.settings(), {QStringLiteral("--root")}, QStringLiteral("0x2c"), t.dir.path()));
        // runSaverLaunch returns the started program's own exit code.
        QCOMPARE(code, 3);
        // The window id from the variable reaches the child's environment as XSCREENSAVER_WINDOW.
        QCOMPARE(readFile(out), QByteArray("aaaa70042|0x2c"));
    }

    void launcherProgram_endsWithItsDisplayOnSigterm()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        // exec keeps the shell's pid, so the pid written is the pid of the sleep that stands in
        // for the display.
        const QString program = shellScript(dir.path(), "echo $$ > '" + pidFile.toLocal8Bit() + "'\nexec sleep 60\n");
        QProcess launcher;
        // The launcher beside the stand-in, as it is installed beside the program.
        startLauncher(launcher, launcherIn(dir.path()), {QStringLiteral("--root")}, launcherConfig(dir.path(), program));
        QVERIFY(launcher.waitForStarted());
        // launcherIn copies under launcherFileName; this checks the built program carries that
        // same name.
        QCOMPARE(QFileInfo(QStringLiteral(KZ_LAUNCHER_PROGRAM)).fileName(), saver::launcherFileName);
        // The launcher starts the script in its own time, so the pid file is polled for up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!readFile(pidFile).trimmed().isEmpty(), 10000);
        const pid_t child = pid_t(readFile(pidFile).trimmed().toInt());
        QVERIFY(child > 0);
        // Signal 0 only checks that the process exists.
        QCOMPARE(::kill(child, 0), 0);

        // SIGTERM to the launcher must end it normally with code 0 and take the display with it.
        launcher.terminate();
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launcher.exitCode(), 0);
        // The display went with it (gone, or a zombie no one has reaped yet).
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(child));
        // A process that is gone leaves no /proc entry, which readFile reads as empty; " Z " is
        // the state field of an unreaped zombie.
        QVERIFY2(stat.isEmpty() || stat.contains(") Z "), stat.constData());
    }

    // Settings naming a program that is not ours start nothing: the launcher says so and ends.
    void launcherProgram_refusesAProgramNotItsOwn()
    {
        QTemporaryDir dir;
        const QString ran = dir.filePath(QStringLiteral("ran"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        // The script sits outside the launcher's folder, so the launcher must refuse it.
        const QString program = shellScript(elsewhere, "touch '" + ran.toLocal8Bit() + "'\n");
        QProcess launcher;
        startLauncher(launcher, launcherIn(dir.path()), {QStringLiteral("--root")}, launcherConfig(dir.path(), program));
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitCode(), 1);
        QVERIFY(launcher.readAllStandardError().contains("not one of the practice tests"));
        // Waits a moment so a child started late would have had time to create the file.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(ran));
    }

    void launcherProgram_withoutAnInstalledTestFails()
    {
        QTemporaryDir dir;
        QProcess launcher;
        // Runs the launcher from its build place with an empty configuration folder, so where_test
        // is unset and the error names it.
        startLauncher(launcher, QStringLiteral(KZ_LAUNCHER_PROGRAM), {}, dir.path());
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitCode(), 1);
        QVERIFY(launcher.readAllStandardError().contains("where_test"));
    }
};

KZ_TEST_MAIN(TestSaverInstall)
#include "tst_saverinstall.moc"
