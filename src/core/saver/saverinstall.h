#pragma once

#include <QString>
#include <QStringList>

// Making the practice test the desktop screen saver: the two settings the
// launcher reads, the launcher look-up and the hand-over to the desktop's
// screen-saver mechanism (xscreensaver's program list on X11).

class QObject;

namespace kz {

class Program;

namespace saver {
inline const QString launcherFileName = QStringLiteral("kavex_study_saver.scr");
// Windows whose title holds this are closed when a saver run ends.
inline const QString titleMarker = QStringLiteral("kavex_study_saver");
// The command line that starts the program as the saver begins with this.
inline const QString commandPrefix = QStringLiteral("aaaa");
// The name our entry shows in the desktop's list of savers.
inline const QString displayName = QStringLiteral("Kavex Study Saver");
}  // namespace saver

// The program's full path: the folder, a separator when it has none at its
// end, and the file name.
QString whereTest(const QString &programFolder, const QString &programFileName);

// The launcher's full path from the program folder, then the folders of a
// PATH-style list; empty when it is found nowhere.
QString findLauncher(const QString &programFolder, const QString &pathList);

// Our entry of xscreensaver's "programs:" list for the launcher at `launcherPath`.
QString xscreensaverEntry(const QString &launcherPath);

// The text of a ~/.xscreensaver file with our entry added to its "programs:"
// list, or put in place of an entry already naming the launcher; every other
// byte stays as it was. A file without the list gets one, seeded from the
// system's default list (`defaultsText`, the app-defaults file) when given.
QByteArray withSaverEntry(const QByteArray &fileText, const QString &launcherPath,
                          const QByteArray &defaultsText = {});

// What the desktop offers and where things are; the real values come from
// the environment, tests build their own with a temporary home folder.
struct SaverPlatform {
    enum Kind { None, XScreenSaver };
    Kind kind = None;
    QString home;              // holds ".xscreensaver"
    QString programFileName;   // the running program's file name
    QString pathList;          // the PATH variable
    QString settingsProgram;   // xscreensaver's settings program
    QString defaultsFile;      // xscreensaver's app-defaults file, when installed

    static SaverPlatform current();
};

enum class InstallResult {
    HandedOver,        // our entry is in the list and the settings program was started
    LauncherMissing,
    NoMechanism,
    WriteFailed,
    SettingsNotStarted,
};

// The installation of the setup window's saver tab: saves "which_test" and
// "where_test", looks the launcher up and hands it to the desktop. Whatever
// keeps the saver from being offered is told to the user in a message.
InstallResult installScreenSaver(Program &program, QObject *owner, const SaverPlatform &platform);
InstallResult installScreenSaver(Program &program, QObject *owner);

}  // namespace kz
