#pragma once

// The program as the window tests build it, for the benchmarks that drive the
// real windows: real windows and seams except the dialogs and the end of the
// process, the real Juniper bank and installation files, each program in a
// temporary current directory and settings folder of its own.

#include "webprobe.h"

#include "bank/records.h"
#include "setup/pick_a_quiz.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "shell/settingsstore.h"
#include "shell/welcome.h"
#include "testrun/pages.h"
#include "testrun/testrun.h"
#include "testrun/quest.h"
#include "testrun/webbrowser.h"
#include "ui/realseams.h"
#include "ui/webengineprep.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>
#include <unistd.h>

namespace kzbench {

// Answers every box with Ok and counts them: a Quiz A with the answer window
// off should ask nothing.
class CountingDialogs final : public kz::Dialogs {
public:
    int asked = 0;
    Answer messageBox(QObject *, const QString &, int, const QString &) override
    {
        ++asked;
        return Ok;
    }
    QString inputBox(QObject *, const QString &, const QString &, const QString &) override
    {
        ++asked;
        return {};
    }
};

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The application as Main sets it up: the web engine's switches before it
// exists (as root, without the engine's sandbox), then the program's name and
// fonts; and the engine started, so no figure holds its cold start.
inline std::unique_ptr<QApplication> startAsMain(int &argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    kz::prepareWebEngine();
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(kz::maker::programTitle);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    kz::WebBrowser::warmUp();
    return app;
}

// The program folder of the option "bin", by default ../bin beside the benchmark.
inline QString binFolder(const QCommandLineParser &args)
{
    if (args.isSet(QStringLiteral("bin")))
        return QDir(args.value(QStringLiteral("bin"))).absolutePath() + QLatin1Char('/');
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath() + QLatin1Char('/');
}

// The page the test window wrote for the question on screen, built from the
// run state as show_quest builds it.
inline QString pageOnScreen(kz::Program &p)
{
    // The page comes from the test-run model, as the test window's does.
    const kz::TestRun run(p.questions, p.cats, p.plan, p.options, p.run);
    return p.view.page_prefix + kz::read_page_opening(p.install.program_folder) + run.questionHtml(p.view, p.install.resource_folder, p.header.test_number)
        + QStringLiteral("</body></html>");
}

inline QString bodyOf(QWebEnginePage *page)
{
    // Read from a world of our own: the adapter's pages run no page script.
    return kzbench::runScript(page, QStringLiteral("document.body ? document.body.innerHTML : ''"), QWebEngineScript::ApplicationWorld)
        .toString();
}

// Records the end of the process instead of ending it, so one run can hold
// several tests and report how a test ended.
class RecordingAppControl final : public kz::AppControl {
public:
    int ends = 0;
    void endProcess(int) override { ++ends; }
};

// A program in its own temporary current directory and settings folder.
struct Session {
    QTemporaryDir dir;
    QString oldDir = QDir::currentPath();
    kz::Program program;
    CountingDialogs *dialogs = nullptr;
    RecordingAppControl *app = nullptr;
    std::unique_ptr<kz::WindowRegistry> windows;

    explicit Session(const QString &binDir)
    {
        QDir::setCurrent(dir.path());
        program.install.executable_folder = binDir;
        auto d = std::make_unique<CountingDialogs>();
        dialogs = d.get();
        program.seams.dialogs = std::move(d);
        auto a = std::make_unique<RecordingAppControl>();
        app = a.get();
        program.seams.app = std::move(a);
        program.seams.shellOpen = std::make_unique<kz::DesktopShellOpen>();
        program.seams.settings = std::make_unique<kz::QSettingsStore>(dir.filePath(QStringLiteral("settings")));
    }
    ~Session()
    {
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldDir);
    }

    // Start-up as Main does it (a fresh registry each time), then START on the
    // welcome window after `readMs`, while the engine warms as the candidate reads.
    kz::pick_a_quiz *openSetup(int readMs)
    {
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        windows = std::make_unique<kz::WindowRegistry>(program);
        kz::registerWindows(program, *windows);
        windows->load(kz::WindowId::Welcome);
        windows->show(kz::WindowId::Welcome);
        kzbench::settle(readMs);
        auto *welcome = qobject_cast<kz::Welcome *>(windows->window(kz::WindowId::Welcome));
        if (!welcome)
            return nullptr;
        welcome->cmd_start_real->click();
        return qobject_cast<kz::pick_a_quiz *>(windows->window(kz::WindowId::pick_a_quiz));
    }
    kz::quest *test() const { return qobject_cast<kz::quest *>(windows->window(kz::WindowId::quest)); }
};

// Quiz A with the answer windows off, ready to start.
inline bool prepareQuizA(kz::pick_a_quiz *w)
{
    if (!w)
        return false;
    auto *quizA = w->findChild<QRadioButton *>(QStringLiteral("which_quiz_1"));
    if (quizA && !quizA->isChecked())
        quizA->click();
    for (const char *name : {"answer_when_wrong", "answer_when_right"}) {
        if (auto *box = w->findChild<QCheckBox *>(QString::fromLatin1(name)))
            box->setChecked(false);
    }
    return w->findChild<QPushButton *>(QStringLiteral("Command1")) != nullptr;
}

}  // namespace kzbench
