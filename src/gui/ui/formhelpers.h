#pragma once

// Small helpers for our windows, whose controls sit at fixed positions with
// the classic fonts (mapped to free metric-compatible fonts at start-up).

#include <QFont>
#include <QRect>
#include <QString>

namespace kz {

inline QFont fontOf(const QString &family, qreal points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

inline QFont msSansSerif(qreal points, bool bold = false)
{
    return fontOf(QStringLiteral("MS Sans Serif"), points, bold);
}

// Names a control (tests and the window code find it by that name) and puts it in place.
template <typename W>
W *place(W *w, const char *name, QRect geometry)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

template <typename W>
W *place(W *w, const char *name, int x, int y, int width, int height)
{
    return place(w, name, QRect(x, y, width, height));
}

}  // namespace kz
