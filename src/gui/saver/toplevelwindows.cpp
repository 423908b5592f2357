/*
 * Finds the desktop's top-level windows over a private Xlib connection. It either asks the windows
 * whose title matches to close, or reads one native window's size. Each public call opens its own
 * XConnection, which ignores X errors while it lives and puts the previous handler back when it is
 * destroyed. The window list joins the window manager's client list with the root window's
 * children. Titles come from the UTF-8 name, with the older name property as fallback. Without
 * Xlib, or on a Qt platform other than xcb, both calls return nothing: zero windows asked, an
 * empty size.
 */
#include "toplevelwindows.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>

// Xlib comes last: its macros (None, Bool, Status, ...) clash with Qt's names.
#if defined(KZ_HAVE_XLIB) && __has_include(<X11/Xlib.h>)
#define KZ_USE_XLIB 1
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kz {

bool titleMatches(const QString &title, const QString &marker)
{
    // Only indices 0..254 are searched, so a 5-character marker is found only if it starts at
    // index 250 or earlier.
    return title.left(255).contains(marker, Qt::CaseSensitive);
}

#ifdef KZ_USE_XLIB
namespace {
// A connection of our own, with errors of windows that vanish meanwhile ignored.
class XConnection {
public:
    XConnection()
    {
        // On any other platform no display is opened, so callers see a null display and return
        // their empty result.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        m_display = XOpenDisplay(nullptr);
        // The handler is swapped only when a display exists, so the destructor restores it only
        // then. A window that vanishes between listing and querying then fails quietly.
        if (m_display)
            m_oldHandler = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~XConnection()
    {
        if (!m_display)
            return;
        // Syncing first makes errors from requests still in flight arrive while the ignoring
        // handler is installed, before the earlier handler is restored.
        XSync(m_display, False);
        XSetErrorHandler(m_oldHandler);
        XCloseDisplay(m_display);
    }
    Display *display() const { return m_display; }

private:
    Display *m_display = nullptr;
    XErrorHandler m_oldHandler = nullptr;
};

QString windowTitle(Display *d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    // Asks for up to 256 32-bit units of UTF-8 name; count is the number of 8-bit items returned,
    // which fromUtf8 takes as bytes.
    if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        const QString t = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
        XFree(data);
        // An empty UTF-8 name also falls through to the older WM_NAME.
        if (!t.isEmpty())
            return t;
    }
    char *name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const QString t = QString::fromLocal8Bit(name);
        XFree(name);
        return t;
    }
    return {};
}

// The window manager's client list, and the root's children for a desktop without one.
QList<Window> topLevelWindows(Display *d)
{
    QList<Window> windows;
    const Window root = DefaultRootWindow(d);
    // With only_if_exists set, the atom is None when nothing ever created it, and the client-list
    // step is skipped.
    const Atom clientList = XInternAtom(d, "_NET_CLIENT_LIST", True);
    if (clientList != None) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(d, root, clientList, 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && data) {
            // Xlib hands format-32 data back as one long per item, so the ids are read as unsigned
            // long.
            if (format == 32) {
                const auto *ids = reinterpret_cast<const unsigned long *>(data);
                for (unsigned long i = 0; i < count; ++i)
                    windows << Window(ids[i]);
            }
            XFree(data);
        }
    }
    Window rootReturn = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            // Root children already in the client list are skipped, so each id appears once.
            if (!windows.contains(children[i]))
                windows << children[i];
        }
        if (children)
            XFree(children);
    }
    return windows;
}
}  // namespace

int closeTopLevelWindowsTitled(const QString &marker)
{
    // The connection lives to the end of the function, so its destructor's XSync flushes every
    // sent message before the display closes.
    const XConnection x;
    Display *d = x.display();
    if (!d)
        return 0;
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    int asked = 0;
    for (const Window w : topLevelWindows(d)) {
        if (!titleMatches(windowTitle(d, w), marker))
            continue;
        // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW asks the window to close itself.
        // The count tallies requests sent, not windows that closed.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(deleteWindow);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        ++asked;
    }
    return asked;
}

QSize nativeWindowSize(quint64 windowId)
{
    const XConnection x;
    XWindowAttributes a{};
    // A zero id or a failed query gives an empty QSize; otherwise the window's own width and
    // height in pixels.
    if (!x.display() || !windowId || !XGetWindowAttributes(x.display(), Window(windowId), &a))
        return {};
    return QSize(a.width, a.height);
}

#else

int closeTopLevelWindowsTitled(const QString &)
{
    return 0;
}

QSize nativeWindowSize(quint64)
{
    return {};
}

#endif

}  // namespace kz
