#pragma once

#include <QSize>
#include <QString>

// The desktop's top-level windows as the saver sees them: closing the ones
// whose title holds a marker, and the size of a window handed over by a
// saver host. Works through Xlib on X11; elsewhere nothing is listed.

namespace kz {

// The title test: the first 255 characters hold the marker (letter case counts).
bool titleMatches(const QString &title, const QString &marker);

// Asks every top-level window whose title matches to close (WM_DELETE_WINDOW).
// Returns how many were asked.
int closeTopLevelWindowsTitled(const QString &marker);

// The size of a native window, or an empty size when it cannot be read.
QSize nativeWindowSize(quint64 windowId);

}  // namespace kz
