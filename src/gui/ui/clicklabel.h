#pragma once

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kz {

// A label that reports clicks, for the links drawn as labels.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    // A link taken by the keyboard opens with Enter or Space, as a button would.
    void keyPressEvent(QKeyEvent *e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && !e->isAutoRepeat()) {
            emit clicked();
            return;
        }
        QLabel::keyPressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
};

}  // namespace kz
