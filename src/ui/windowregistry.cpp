#include "windowregistry.h"

#include "shell/program.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace kz {

namespace {
// The order in which the exit routine unloads the windows.
const QStringList kExitOrder = {
    QStringLiteral("About1"), QStringLiteral("Diagram"), QStringLiteral("Exhibit"),
    QStringLiteral("finalscore"), QStringLiteral("pick_a_quiz"), QStringLiteral("quest"),
    QStringLiteral("Security"), QStringLiteral("theanswer"), QStringLiteral("Welcome"),
};
// Windows whose final destruction ends the program once none of them is left.
// The flash-card window counts too: it lives on alone after the setup window goes.
const QStringList kMainWindows = {
    QStringLiteral("Welcome"), QStringLiteral("pick_a_quiz"), QStringLiteral("quest"),
    QStringLiteral("finalscore"), QStringLiteral("Security"),
};
}  // namespace

// Watches which of our windows becomes active, so a window can tell an
// activation coming from another window from one after its own message box.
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
            if (w && w->isWindow() && !m_registry.m_loaded.key(QPointer<QWidget>(w)).isEmpty())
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

void WindowRegistry::registerWindow(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

bool WindowRegistry::isLoaded(const QString &name) const
{
    return !m_loaded.value(name).isNull();
}

QWidget *WindowRegistry::window(const QString &name) const
{
    return m_loaded.value(name).data();
}

QWidget *WindowRegistry::load(const QString &name)
{
    if (QWidget *w = window(name))
        return w;
    const auto f = m_factories.value(name);
    if (!f)
        return nullptr;
    QWidget *w = f();
    if (!w)
        return nullptr;
    w->setObjectName(name);
    m_loaded.insert(name, w);
    m_inLoad << name;
    if (auto *k = dynamic_cast<KzWindow *>(w))
        k->loadStep();
    m_inLoad.removeAll(name);
    // The load step may have unloaded the window again.
    return window(name);
}

QWidget *WindowRegistry::show(const QString &name)
{
    QWidget *w = load(name);
    if (w) {
        w->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))  // it has no window stack
            w->raise();
        w->activateWindow();
    }
    return w;
}

void WindowRegistry::hide(const QString &name)
{
    if (QWidget *w = window(name))
        w->hide();
}

void WindowRegistry::unload(const QString &name)
{
    QWidget *w = window(name);
    // A window cannot be unloaded while its own load step runs; the attempt is ignored.
    if (!w || m_unloading.contains(name) || m_inLoad.contains(name))
        return;
    m_unloading << name;
    if (auto *k = dynamic_cast<KzWindow *>(w))
        k->unloadStep();
    m_unloading.removeAll(name);
    if (m_lastActive.data() == w)
        m_lastActive.clear();
    if (QWidget *still = window(name)) {
        m_loaded.remove(name);
        still->hide();
        still->deleteLater();
    }
    afterUnload(name);
}

void WindowRegistry::afterUnload(const QString &name)
{
    if (m_exiting || !kMainWindows.contains(name))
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
            names << it.key();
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
