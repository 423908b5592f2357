/*
 * Connects the web windows to the window registry and exports the factories the program looks up
 * in this module, with C linkage. A name picks the question, answer or file viewer window. Two
 * more entry points create the study progress window and start the web engine early.
 */
#include "webwindows.h"

#include "study/studymenu.h"
#include "study/studyprogress.h"
#include "testrun/quest.h"
#include "testrun/theanswer.h"
#include "testrun/webbrowser.h"
#include "ui/windowregistry.h"

namespace kz {

void registerWebWindows(Program &program, WindowRegistry &windows)
{
    // Each factory captures the id by value but the program and the registry by reference, so both
    // must outlive every use of the factory.
    for (const WindowId id : {WindowId::quest, WindowId::theanswer, WindowId::Exhibit, WindowId::Diagram})
        windows.registerWindow(id, [&program, &windows, id] { return kzCreateWebWindow(windowName(id), program, windows); });
    setStudyProgressMaker(&kzCreateStudyProgress);
}

}  // namespace kz

Q_DECL_EXPORT QWidget *kzCreateWebWindow(const QString &name, kz::Program &program, kz::WindowRegistry &windows)
{
    if (name == QLatin1String("quest"))
        return new kz::quest(program, windows);
    if (name == QLatin1String("theanswer"))
        return new kz::theanswer(program, windows);
    if (name == QLatin1String("Exhibit") || name == QLatin1String("Diagram"))
        return new kz::FileViewer(program, windows, name == QLatin1String("Diagram"));
    // Any other name gives nullptr, which the caller has to check.
    return nullptr;
}

Q_DECL_EXPORT QWidget *kzCreateStudyProgress(kz::Program &program, kz::study::StudyRecord &record, const kz::study::BankKey &key,
                                             QWidget *parent)
{
    return new kz::StudyProgress(program, record, key, parent);
}

Q_DECL_EXPORT void kzWarmUpWebEngine()
{
    kz::WebBrowser::warmUp();
}
