#include "webengineprep.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

namespace kz {

void prepareWebEngine()
{
    // WebRTC off, engine-wide: with no proxy it has no way to send anything,
    // not even a STUN request, whatever a page tries.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--force-webrtc-ip-handling-policy"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --force-webrtc-ip-handling-policy=disable_non_proxied_udp").trimmed());
    // The pages are open to assistive technology, which the engine leaves out
    // on Linux unless asked; a value the user set is kept.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // The engine may come in a module opened after the application starts; it
    // needs the shared GL context that only an attribute set before can give.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace kz
