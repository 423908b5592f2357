#pragma once

class QString;
class QWidget;

namespace kz {

class Program;
class WindowRegistry;
namespace study {
class StudyRecord;
struct BankKey;
}

// The windows that need the libraries opened late: the test window, the
// answer window, the exhibit and diagram windows (the web engine) and the
// study progress window (Qt Charts).
void registerWebWindows(Program &program, WindowRegistry &windows);

}  // namespace kz

// What the program finds in the web windows' module (built from the same
// sources), which it opens once the welcome window has painted.
extern "C" {
QWidget *kzCreateWebWindow(const QString &name, kz::Program &program, kz::WindowRegistry &windows);
void kzWarmUpWebEngine();
QWidget *kzCreateStudyProgress(kz::Program &program, kz::study::StudyRecord &record, const kz::study::BankKey &key,
                               QWidget *parent);
}
