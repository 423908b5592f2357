#include "picturebutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace kz {

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::setPicture(const QPixmap &p)
{
    m_picture = p;
    m_isHighlighted = false;
    update();
}

void PictureButton::restoreNormal()
{
    if (!m_normal.isNull())
        m_picture = m_normal;
    m_isHighlighted = false;
    update();
}

void PictureButton::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_highlighted.isNull() && !m_isHighlighted) {
        m_picture = m_highlighted;
        m_isHighlighted = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(e);
}

void PictureButton::keyPressEvent(QKeyEvent *e)
{
    // Enter presses a focused picture button as it presses any other button
    // of our windows; Space works through the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap &pm = (isDown() && !m_highlighted.isNull()) ? m_highlighted : m_picture;
    if (!pm.isNull())
        p.drawPixmap(rect(), pm);
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

}  // namespace kz
