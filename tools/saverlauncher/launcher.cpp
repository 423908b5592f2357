#include "launcher.h"

#include "saver/saverinstall.h"
#include "shell/settingsstore.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace kz {

bool isOwnProgram(const QString &program, const QString &programFolder)
{
    const QFileInfo wanted(program);
    if (!wanted.isAbsolute() || programFolder.isEmpty())
        return false;
    // The real file when it exists, so neither a link nor ".." can lead elsewhere.
    const auto real = [](const QFileInfo &f) {
        return f.exists() ? f.canonicalFilePath() : QDir::cleanPath(f.absoluteFilePath());
    };
    for (const char *name : {"kavex", "kavex_ccna"}) {
        if (real(wanted) == real(QFileInfo(QDir(programFolder).filePath(QLatin1String(name)))))
            return true;
    }
    return false;
}

SaverLaunch planSaverLaunch(const SettingsStore &settings, const QStringList &arguments,
                            const QString &hostWindowVariable, const QString &programFolder)
{
    SaverLaunch launch;
    launch.program = readSetting(settings, keys::where_test);
    if (launch.program.isEmpty()) {
        launch.error = QStringLiteral("no test has been made the screen saver yet (\"where_test\" is empty)");
        return launch;
    }
    if (!isOwnProgram(launch.program, programFolder)) {
        launch.error = QStringLiteral("\"where_test\" names %1, which is not one of the practice tests installed with this "
                                      "launcher (kavex or kavex_ccna in %2); nothing was started")
                           .arg(launch.program, QDir::toNativeSeparators(programFolder));
        launch.program.clear();
        return launch;
    }
    launch.arguments = {saver::commandPrefix + readSetting(settings, keys::which_test)};
    launch.windowId = hostWindowVariable.trimmed();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if ((a == QLatin1String("-window-id") || a == QLatin1String("--window-id")) && i + 1 < arguments.size())
            launch.windowId = arguments.at(++i).trimmed();
        else if (a.startsWith(QLatin1String("--window-id=")))
            launch.windowId = a.mid(12).trimmed();
    }
    return launch;
}

namespace {
int g_signalSocket[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalSocket[0], &byte, 1);
}
}  // namespace

int runSaverLaunch(const SaverLaunch &launch)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSocket) != 0)
        return 1;
    QSocketNotifier notifier(g_signalSocket[1], QSocketNotifier::Read);
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous[3] = {};
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(stopSignals[i], &action, &previous[i]);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (launch.windowId.isEmpty())
        env.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    else
        env.insert(QStringLiteral("XSCREENSAVER_WINDOW"), launch.windowId);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);

    bool stopped = false;
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalSocket[1], &byte, 1);
        stopped = true;
        if (child.state() != QProcess::NotRunning) {
            child.terminate();
            if (!child.waitForFinished(3000)) {
                child.kill();
                child.waitForFinished(1000);
            }
        }
        loop.quit();
    });

    int code = 1;
    child.start(launch.program, launch.arguments);
    if (child.waitForStarted()) {
        if (child.state() != QProcess::NotRunning)
            loop.exec();
        if (!stopped)
            code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
        else
            code = 0;
    } else {
        std::fprintf(stderr, "kavex_study_saver.scr: cannot start %s: %s\n", qPrintable(launch.program),
                     qPrintable(child.errorString()));
    }

    for (int i = 0; i < 3; ++i)
        sigaction(stopSignals[i], &previous[i], nullptr);
    notifier.setEnabled(false);
    ::close(g_signalSocket[0]);
    ::close(g_signalSocket[1]);
    g_signalSocket[0] = g_signalSocket[1] = -1;
    return code;
}

}  // namespace kz
