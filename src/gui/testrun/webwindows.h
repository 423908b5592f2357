#pragma once

class QString;
class QWidget;

namespace kz {

class Program;
class WindowRegistry;

// The windows that show pages in the web engine: the test window, the answer
// window, the exhibit and diagram windows.
void registerWebWindows(Program &program, WindowRegistry &windows);

}  // namespace kz

// What the program finds in the web windows' module (built from the same
// sources), which it opens once the welcome window has painted.
extern "C" {
QWidget *kzCreateWebWindow(const QString &name, kz::Program &program, kz::WindowRegistry &windows);
void kzWarmUpWebEngine();
}
