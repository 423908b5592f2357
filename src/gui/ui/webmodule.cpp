#include "webmodule.h"

#include "shell/program.h"
#include "study/studymenu.h"
#include "ui/afterpaint.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QLoggingCategory>

namespace kz::webmodule {

namespace {
Q_LOGGING_CATEGORY(lcModule, "kz.webmodule")

using CreateWindow = QWidget *(*)(const QString &, Program &, WindowRegistry &);
using WarmUp = void (*)();

struct Module {
    CreateWindow create = nullptr;
    WarmUp warmUp = nullptr;
    StudyProgressMaker studyProgress = nullptr;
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
    m.studyProgress = reinterpret_cast<StudyProgressMaker>(lib.resolve("kzCreateStudyProgress"));
    return m;
}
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
    setStudyProgressMaker([](Program &program, study::StudyRecord &record, const study::BankKey &key, QWidget *parent) -> QWidget * {
        const StudyProgressMaker make = module().studyProgress;
        return make ? make(program, record, key, parent) : nullptr;
    });
}

void warmUpAfterPainted(QWidget *window)
{
    // Neither the module's loading nor the engine's start may delay the first picture.
    startAfterPainted(window, &warmUp);
}

}  // namespace kz::webmodule
