#include "defaultbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kz {

DefaultButtonKeys::DefaultButtonKeys(QWidget *window, Finder current)
    : QObject(window), m_window(window), m_current(std::move(current))
{
    qApp->installEventFilter(this);
}

DefaultButtonKeys::~DefaultButtonKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool DefaultButtonKeys::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(e);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *target = qobject_cast<QWidget *>(o);
    if (!target || target->window() != m_window || !m_window->isActiveWindow())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (auto *edit = qobject_cast<QTextEdit *>(focus); edit && !edit->isReadOnly())
        return false;
    if (auto *edit = qobject_cast<QPlainTextEdit *>(focus); edit && !edit->isReadOnly())
        return false;
    QAbstractButton *button = qobject_cast<QAbstractButton *>(focus);
    if (!button || !qobject_cast<QPushButton *>(button))
        button = m_current ? m_current() : nullptr;
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // A held key repeats: one press is one click, so holding Enter can never
    // carry the candidate past questions with nothing chosen.
    if (key->isAutoRepeat())
        return true;
    button->click();
    return true;
}

}  // namespace kz
