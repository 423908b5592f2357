#include "windows.h"

#include "saver/security.h"
#include "setup/pick_a_quiz.h"
#include "shell/about1.h"
#include "shell/loading.h"
#include "shell/welcome.h"
#include "results/finalscore.h"
#include "ui/windowregistry.h"
#ifdef KZ_WEB_MODULE
#include "ui/webmodule.h"
#else
#include "testrun/webwindows.h"
#endif

namespace kz {

void registerWindows(Program &program, WindowRegistry &windows)
{
    windows.registerWindow(WindowId::Welcome, [&] { return new Welcome(program, windows); });
    windows.registerWindow(WindowId::loading, [] { return new loading(); });
    windows.registerWindow(WindowId::About1, [&] { return new About1(program, windows); });
    windows.registerWindow(WindowId::pick_a_quiz, [&] { return new pick_a_quiz(program, windows); });
#ifdef KZ_WEB_MODULE
    webmodule::registerWindows(program, windows);
#else
    registerWebWindows(program, windows);
#endif
    windows.registerWindow(WindowId::finalscore, [&] { return new finalscore(program, windows); });
    windows.registerWindow(WindowId::Security, [&] { return new Security(program, windows); });
}

}  // namespace kz
