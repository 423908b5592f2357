#include "launcher.h"

#include "shell/settingsstore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const kz::QSettingsStore settings;
    const kz::SaverLaunch launch = kz::planSaverLaunch(settings, QCoreApplication::arguments().mid(1),
                                                       qEnvironmentVariable("XSCREENSAVER_WINDOW"),
                                                       QCoreApplication::applicationDirPath());
    if (!launch.error.isEmpty()) {
        std::fprintf(stderr, "kavex_study_saver.scr: %s\n", qPrintable(launch.error));
        return 1;
    }
    return kz::runSaverLaunch(launch);
}
