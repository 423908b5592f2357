// Where the cold start goes: Main's steps one by one, each timed from the
// start of main(), and the time the process took to reach main() (from the
// kernel's start time of the process, 10 ms steps). Prints figures only.

#include "shell/maker.h"
#include "shell/program.h"
#include "testrun/webbrowser.h"
#include "ui/artwork.h"
#include "ui/realseams.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
// Milliseconds since the process started, from /proc (clock ticks).
double processAgeMs()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = rest.value(19).toDouble();  // field 22
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = double(boot.tv_sec) * 1000.0 + double(boot.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}
}  // namespace

int main(int argc, char *argv[])
{
    const double beforeMain = processAgeMs();
    QElapsedTimer t;
    t.start();
    auto step = [&](const char *what) { std::printf("  %-48s %8.1f ms\n", what, double(t.nsecsElapsed()) / 1e6); };
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::printf("Start-up steps, ms since main() (process age at main(): %.0f ms):\n", beforeMain);
    QApplication app(argc, argv);
    step("QApplication");
    QApplication::setApplicationName(kz::maker::programTitle);
    QApplication::setWindowIcon(kz::artwork::windowIcon());
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    step("icon and fonts");
    kz::Program program;
    program.install.executable_folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    program.seams.dialogs = std::make_unique<kz::QtDialogs>(kz::maker::programTitle);
    program.seams.shellOpen = std::make_unique<kz::DesktopShellOpen>();
    step("Program");
    kz::WindowRegistry windows(program);
    kz::registerWindows(program, windows);
    windows.load(kz::WindowId::Welcome);
    step("load Welcome (its load step)");
    windows.show(kz::WindowId::Welcome);
    step("show Welcome");
    // As the program does: the engine starts once the welcome window has painted.
    kz::WebBrowser::warmUpAfterPainted(windows.window(kz::WindowId::Welcome));
    QTimer::singleShot(0, &app, [&] {
        step("zero timer after the show (the welcome line)");
        QApplication::quit();
    });
    QApplication::exec();
    return 0;
}
