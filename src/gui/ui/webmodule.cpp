#include "webmodule.h"

#include "shell/program.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLibrary>
#include <QLoggingCategory>
#include <QTimer>

namespace kz::webmodule {

namespace {
Q_LOGGING_CATEGORY(lcModule, "kz.webmodule")

using CreateWindow = QWidget *(*)(const QString &, Program &, WindowRegistry &);
using WarmUp = void (*)();

struct Module {
    CreateWindow create = nullptr;
    WarmUp warmUp = nullptr;
    bool tried = false;
};

Module &module()
{
    static Module m;
    if (m.tried)
        return m;
    m.tried = true;
    // Kept open for the rest of the run: its windows and the engine live until the end.
    QElapsedTimer opening;
    opening.start();
    QLibrary lib(QCoreApplication::applicationDirPath() + QStringLiteral("/kavex_web"));
    lib.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!lib.load()) {
        qCWarning(lcModule).noquote() << "cannot open the web windows:" << lib.errorString();
        return m;
    }
    qCDebug(lcModule) << "web windows opened in" << opening.nsecsElapsed() / 1000000.0 << "ms";
    m.create = reinterpret_cast<CreateWindow>(lib.resolve("kzCreateWebWindow"));
    m.warmUp = reinterpret_cast<WarmUp>(lib.resolve("kzWarmUpWebEngine"));
    return m;
}

// Opens the module once the window has painted, so neither its loading nor
// the engine's start delays the first picture the user sees.
class AfterPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            o->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &warmUp);
            deleteLater();
        }
        return false;
    }
};
}  // namespace

void warmUp()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (const WarmUp w = module().warmUp)
        w();
}

void registerWindows(Program &program, WindowRegistry &windows)
{
    for (const WindowId id : {WindowId::quest, WindowId::theanswer, WindowId::Exhibit, WindowId::Diagram}) {
        windows.registerWindow(id, [&program, &windows, id]() -> QWidget * {
            const CreateWindow create = module().create;
            return create ? create(windowName(id), program, windows) : nullptr;
        });
    }
}

void warmUpAfterPainted(QWidget *window)
{
    window->installEventFilter(new AfterPaint(window));
    // A window that is never painted (minimised at start) must not keep the engine cold.
    QTimer::singleShot(2000, qApp, &warmUp);
}

}  // namespace kz::webmodule
