#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace kz {

class Program;

// A window of ours with load and unload steps. Loading creates the window
// and runs its load step; unloading runs its unload step and destroys it, so
// loading it again runs the whole load step anew.
class KzWindow {
public:
    virtual ~KzWindow() = default;
    virtual void loadStep() {}
    virtual void unloadStep() {}
};

// Our windows. Each keeps the name it has always had, as its objectName.
enum class WindowId { Welcome, loading, About1, pick_a_quiz, quest, theanswer, Exhibit, Diagram, finalscore, Security };
QString windowName(WindowId id);

// Creates, shows, hides and unloads the program's windows, and runs the exit
// routine when the last main window is gone.
class WindowRegistry {
public:
    using Factory = std::function<QWidget *()>;

    explicit WindowRegistry(Program &program);
    ~WindowRegistry();

    void registerWindow(WindowId id, Factory factory);
    bool isLoaded(WindowId id) const;
    // The loaded window, or nullptr.
    QWidget *window(WindowId id) const;
    template <class W>
    W *window(WindowId id) const
    {
        return qobject_cast<W *>(window(id));
    }
    // Loads the window when needed (creation, then its load step) and returns it.
    QWidget *load(WindowId id);
    QWidget *show(WindowId id);
    void hide(WindowId id);
    // Unload step, then destruction. Unloading a window that is not loaded does nothing.
    void unload(WindowId id);
    // Unloads every window in the fixed order, then ends the process.
    void exitRoutine();

    QStringList loadedWindows() const;

    // Called on a window's activate event: true when the activation comes from
    // another of our windows (or the window is new), false when the window is
    // merely active again after one of its own message boxes.
    bool activatedFromAnotherWindow(QWidget *w);

private:
    void afterUnload(WindowId id);

    Program &m_program;
    QHash<WindowId, Factory> m_factories;
    QHash<WindowId, QPointer<QWidget>> m_loaded;
    QList<WindowId> m_unloading;
    QList<WindowId> m_inLoad;
    void noteActivation(QWidget *w);
    bool isOurs(QWidget *w) const;

    QPointer<QWidget> m_lastActive;  // our window that was active last
    QPointer<QWidget> m_noted;       // the window of the activation being handled
    bool m_notedActivation = false;
    bool m_fromAnother = false;
    class ActivationWatch;
    std::unique_ptr<ActivationWatch> m_watch;
    bool m_exiting = false;
};

// Places a window in the middle of its screen, moved left and up by the offsets.
void centreWindow(QWidget *w, int horizontalOffset = 0, int verticalOffset = 0);

}  // namespace kz
