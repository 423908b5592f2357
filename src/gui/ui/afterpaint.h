#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kz {

// Calls `start` once `window` has painted for the first time, so what it
// starts never delays the first picture the user sees; two seconds on it is
// called anyway, so a window that is never painted (minimised at start) holds
// nothing back. `start` may thus come twice and must do its work once.
// Header only: the web windows' module and the program both use it.
inline void startAfterPainted(QWidget *window, void (*start)())
{
    class AfterPaint : public QObject {
    public:
        AfterPaint(QObject *parent, void (*start)()) : QObject(parent), m_start(start) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                o->removeEventFilter(this);
                QTimer::singleShot(0, qApp, m_start);
                deleteLater();
            }
            return false;
        }

    private:
        void (*m_start)();
    };
    window->installEventFilter(new AfterPaint(window, start));
    QTimer::singleShot(2000, qApp, start);
}

}  // namespace kz
