#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace kz {

// The event sink of one hooked page element: a click on the element calls
// the named procedure of its window with the stored argument, late-bound by
// name (the target procedures are Q_INVOKABLE).
class clsHTMLEvent {
public:
    void Event_Details(QObject *CallObject, const QString &CallMethod, const QString &CallArg);
    // The default member: calls the target's procedure; the result is discarded.
    void HTML_Event() const;

    QString method() const { return m_method; }
    QString argument() const { return m_arg; }

private:
    QPointer<QObject> m_target;
    QString m_method;
    QString m_arg;
};

}  // namespace kz
