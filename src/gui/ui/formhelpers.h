#pragma once

// Small helpers for our windows, whose Designer forms put the controls at
// fixed positions with the classic fonts (mapped to free metric-compatible
// fonts at start-up).

#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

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

// Qt Designer's forms hold whole point sizes only, and the classic fonts come
// in 8.25, 9.75 and 13.5 points: a form gives such a size as the dynamic
// property "pointSizeF" beside the font, applied here once setupUi has run.
// A control with a style sheet keeps the font and palette it has when the
// sheet is set, so windows set their style sheets after this call.
inline void applyPointSizes(QWidget *form)
{
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);  // parents before their children
    for (QWidget *w : std::as_const(widgets)) {
        const QVariant points = w->property("pointSizeF");
        if (!points.isValid())
            continue;
        QFont f = w->font();
        f.setPointSizeF(points.toDouble());
        w->setFont(f);
    }
}

}  // namespace kz
