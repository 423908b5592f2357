#pragma once

class QString;
class QWidget;

namespace kz {

class Program;
class WindowRegistry;

// The program links no web engine: loading it (and its many libraries) would
// cost every start before the welcome window shows. The windows that need it
// come from a module beside the program, opened once the welcome window has
// painted, or at once when one of them is asked for earlier.
namespace webmodule {

// Registers the test, answer, exhibit and diagram windows; the first one
// created opens the module if it is not open yet.
void registerWindows(Program &program, WindowRegistry &windows);
// Opens the module and starts the web engine (once).
void warmUp();
// warmUp() once `window` has painted for the first time.
void warmUpAfterPainted(QWidget *window);

}  // namespace webmodule
}  // namespace kz
