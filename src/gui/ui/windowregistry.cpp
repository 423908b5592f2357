#include "windowregistry.h"

#include "shell/program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace kz {

namespace {
// The order in which the exit routine unloads the windows.
const QList<WindowId> kExitOrder = {
    WindowId::About1, WindowId::Diagram, WindowId::Exhibit, WindowId::finalscore, WindowId::pick_a_quiz,
    WindowId::quest,  WindowId::Security, WindowId::theanswer, WindowId::Welcome,
};
// Windows whose final destruction ends the program once none of them is left.
// The flash-card window counts too: it lives on alone after the setup window goes.
const QList<WindowId> kMainWindows = {
    WindowId::Welcome, WindowId::pick_a_quiz, WindowId::quest, WindowId::finalscore, WindowId::Security,
};
}  // namespace

QString windowName(WindowId id)
{
    switch (id) {
    case WindowId::Welcome: return QStringLiteral("Welcome");
    case WindowId::loading: return QStringLiteral("loading");
    case WindowId::About1: return QStringLiteral("About1");
    case WindowId::pick_a_quiz: return QStringLiteral("pick_a_quiz");
    case WindowId::quest: return QStringLiteral("quest");
    case WindowId::theanswer: return QStringLiteral("theanswer");
    case WindowId::Exhibit: return QStringLiteral("Exhibit");
    case WindowId::Diagram: return QStringLiteral("Diagram");
    case WindowId::finalscore: return QStringLiteral("finalscore");
    case WindowId::Security: return QStringLiteral("Security");
    }
    return {};
}

// Watches which of our windows becomes active, so a window can tell an
// activation coming from another of our windows from one after its own
// message box. Only our registered windows are recorded: a message box or
// input box coming and going leaves the record as it was.
class WindowRegistry::ActivationWatch : public QObject {
public:
    explicit ActivationWatch(WindowRegistry &r) : m_registry(r) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w->isWindow() && m_registry.isOurs(w))
                m_registry.noteActivation(w);
        }
        return false;
    }

private:
    WindowRegistry &m_registry;
};

WindowRegistry::WindowRegistry(Program &program) : m_program(program), m_watch(std::make_unique<ActivationWatch>(*this))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(m_watch.get());
}

WindowRegistry::~WindowRegistry()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_watch.get());
    m_exiting = true;
    for (auto &w : m_loaded)
        delete w.data();
}

void WindowRegistry::registerWindow(WindowId id, Factory factory)
{
    m_factories.insert(id, std::move(factory));
}

bool WindowRegistry::isLoaded(WindowId id) const
{
    return !m_loaded.value(id).isNull();
}

bool WindowRegistry::isOurs(QWidget *w) const
{
    for (const auto &loaded : m_loaded) {
        if (loaded.data() == w)
            return true;
    }
    return false;
}

QWidget *WindowRegistry::window(WindowId id) const
{
    return m_loaded.value(id).data();
}

QWidget *WindowRegistry::load(WindowId id)
{
    const QString name = windowName(id);
    if (QWidget *w = window(id))
        return w;
    const auto f = m_factories.value(id);
    if (!f)
        return nullptr;
    QWidget *w = f();
    if (!w)
        return nullptr;
    w->setObjectName(name);
    m_loaded.insert(id, w);
    m_inLoad << id;
    if (auto *k = dynamic_cast<KzWindow *>(w))
        k->loadStep();
    m_inLoad.removeAll(id);
    // The load step may have unloaded the window again.
    return window(id);
}

QWidget *WindowRegistry::show(WindowId id)
{
    QWidget *w = load(id);
    if (w) {
        w->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))  // it has no window stack
            w->raise();
        w->activateWindow();
    }
    return w;
}

void WindowRegistry::hide(WindowId id)
{
    if (QWidget *w = window(id))
        w->hide();
}

void WindowRegistry::unload(WindowId id)
{
    QWidget *w = window(id);
    // A window cannot be unloaded while its own load step runs; the attempt is ignored.
    if (!w || m_unloading.contains(id) || m_inLoad.contains(id))
        return;
    m_unloading << id;
    if (auto *k = dynamic_cast<KzWindow *>(w))
        k->unloadStep();
    m_unloading.removeAll(id);
    if (m_lastActive.data() == w)
        m_lastActive.clear();
    if (QWidget *still = window(id)) {
        m_loaded.remove(id);
        still->hide();
        still->deleteLater();
    }
    afterUnload(id);
}

void WindowRegistry::afterUnload(WindowId id)
{
    if (m_exiting || !kMainWindows.contains(id))
        return;
    for (const auto &n : kMainWindows) {
        if (isLoaded(n))
            return;
    }
    exitRoutine();
}

void WindowRegistry::exitRoutine()
{
    if (m_exiting)
        return;
    m_exiting = true;
    for (const auto &n : kExitOrder)
        unload(n);
    for (const auto &n : m_loaded.keys())
        unload(n);
    m_program.seams.app->endProcess(0);
}

QStringList WindowRegistry::loadedWindows() const
{
    QStringList names;
    for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
        if (!it.value().isNull())
            names << windowName(it.key());
    }
    names.sort();
    return names;
}

void WindowRegistry::noteActivation(QWidget *w)
{
    // An application-wide filter sees the event first; a window may also ask
    // without the filter having run (no application object in some tools).
    if (m_noted.data() == w && m_notedActivation)
        return;
    m_fromAnother = m_lastActive.data() != w;
    m_lastActive = w;
    m_noted = w;
    m_notedActivation = true;
}

bool WindowRegistry::activatedFromAnotherWindow(QWidget *w)
{
    if (m_noted.data() != w || !m_notedActivation)
        noteActivation(w);
    // Answer once per activation event: the next one is noted afresh.
    m_notedActivation = false;
    return m_fromAnother;
}

void centreWindow(QWidget *w, int horizontalOffset, int verticalOffset)
{
    if (!w)
        return;
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect g = s->geometry();
    w->move(g.x() + (g.width() - w->width()) / 2 - horizontalOffset,
            g.y() + (g.height() - w->height()) / 2 - verticalOffset);
}

}  // namespace kz
