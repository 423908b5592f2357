#pragma once

#include <QString>
#include <QStringList>

// The screen-saver launcher "kavex_study_saver.scr": what the desktop's saver
// mechanism starts. It starts the practice-test program named in the settings
// with the saver command line and lives as long as that program does.

namespace kz {

class SettingsStore;

struct SaverLaunch {
    QString program;       // "where_test"
    QStringList arguments; // "aaaa" followed by "which_test", as one word
    QString windowId;      // the host's window to draw into, empty for full screen
    QString error;         // why nothing can be started
};

// From the settings, the launcher's arguments (xscreensaver passes "--root" or
// "-root", some hosts "-window-id ID") and the XSCREENSAVER_WINDOW variable.
// "where_test" is started only when it names one of our own programs, "kavex"
// or "kavex_ccna" of `programFolder` (the launcher's own folder: the build's
// program folder, or the installed one); anything else is refused with an error.
SaverLaunch planSaverLaunch(const SettingsStore &settings, const QStringList &arguments,
                            const QString &hostWindowVariable, const QString &programFolder);

// Whether `program` is "kavex" or "kavex_ccna" of `programFolder`, links resolved.
bool isOwnProgram(const QString &program, const QString &programFolder);

// Starts the program and waits for it. SIGTERM, SIGINT or SIGHUP end it too,
// so the saver host's stop reaches the display. Returns the exit code.
int runSaverLaunch(const SaverLaunch &launch);

}  // namespace kz
