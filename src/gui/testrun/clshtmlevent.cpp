/*
 * Remembers a target object, a procedure name and an argument, then calls that procedure by name;
 * a deleted target makes the call do nothing.
 */
#include "clshtmlevent.h"

namespace kz {

void clsHTMLEvent::Event_Details(QObject *CallObject, const QString &CallMethod, const QString &CallArg)
{
    m_target = CallObject;
    m_method = CallMethod;
    m_arg = CallArg;
}

void clsHTMLEvent::HTML_Event() const
{
    if (!m_target)
        return;
    QMetaObject::invokeMethod(m_target.data(), m_method.toLatin1().constData(), Q_ARG(QString, m_arg));
}

}  // namespace kz
