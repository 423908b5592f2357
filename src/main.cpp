#include "bank/import/userbanks.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "study/studysession.h"
#include "ui/webengineprep.h"
#include "ui/artwork.h"
#include "ui/realseams.h"
#include "ui/webmodule.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>
#include <cstdio>
#include <QTimer>
#include <unistd.h>

// Main: load the welcome window (its load step does the start-up work), then show it.
int main(int argc, char *argv[])
{
    // Chromium refuses to start as root with its sandbox on; never drop it for
    // an ordinary user.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    kz::prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(kz::maker::programTitle);
    QApplication::setWindowIcon(kz::artwork::windowIcon());
    // The windows name the classic fonts; map them to the metric-compatible free ones.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});

    kz::Program program;
#ifdef KZ_CCNA_EDITION
    // The CCNA edition starts from the INTRO bank, whose product number brings
    // up the exam-option frame with all three CCNA banks.
    program.install.start_bank = kz::banks::ccnaIntro;
    program.install.start_data_file = QStringLiteral("ccna.dat");
#endif
    program.install.executable_folder = kz::programFolderOfExecutable();
    program.seams.dialogs = std::make_unique<kz::QtDialogs>(kz::maker::programTitle);
    program.seams.shellOpen = std::make_unique<kz::DesktopShellOpen>();
    program.seams.fetch = std::make_unique<kz::NetworkWebFetch>();
    // "--bank FILE" opens the user's own question file as the bank.
    {
        kz::UserBankStore store;
        QStringList rest;
        kz::OpenedBank opened;
        const QString error = kz::openCommandLineBank(program, QApplication::arguments().mid(1), store, &rest, &opened);
        program.install.command_line = rest.join(QLatin1Char(' '));
        const QStringList skipped = kz::describeSkipped(opened.skipped);
        for (const QString &line : skipped)
            std::fprintf(stderr, "kavex: question skipped at %s\n", qPrintable(line));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "kavex: %s\n", qPrintable(error));
            program.seams.dialogs->messageBox(nullptr, error, kz::Dialogs::Exclamation,
                                              QStringLiteral("Open Question Bank"));
        }
    }
    // The study record is the candidate's own; the screen saver only shows questions.
    if (!program.install.command_line.startsWith(QLatin1String("aaaa")))
        program.study_session = std::make_shared<kz::study::StudySession>();

    kz::WindowRegistry windows(program);
    kz::registerWindows(program, windows);
    windows.load(kz::WindowId::Welcome);
    windows.show(kz::WindowId::Welcome);
    // Open the web windows' module and start the engine while the candidate
    // reads the welcome window, so the first question page shows without the
    // engine's cold start, and the welcome window without either.
    if (QWidget *welcome = windows.window(kz::WindowId::Welcome))
        kz::webmodule::warmUpAfterPainted(welcome);
    else
        kz::webmodule::warmUp();
    // Installation checks start the program, see the welcome window and leave.
    if (qEnvironmentVariableIsSet("KAVEX_EXIT_AFTER_START")) {
        QTimer::singleShot(0, &app, [&] {
            if (QWidget *w = windows.window(kz::WindowId::Welcome))
                QTextStream(stdout) << "welcome window: " << w->windowTitle() << Qt::endl;
            windows.exitRoutine();
        });
    }
    return QApplication::exec();
}
