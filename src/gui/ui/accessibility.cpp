#include "accessibility.h"
#include "clicklabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace kz {

QPalette designedPalette(const QColor &background, const QColor &text)
{
    // Fusion's light palette is the one our windows were drawn against; every
    // role comes from it, so none is left to the desktop's palette.
    static const QPalette light = [] {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    }();
    QPalette p = light;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role != QPalette::NoRole)
                p.setBrush(group, QPalette::ColorRole(role), light.brush(group, QPalette::ColorRole(role)));
        }
        p.setColor(group, QPalette::Window, background);
    }
    p.setColor(QPalette::Active, QPalette::WindowText, text);
    p.setColor(QPalette::Inactive, QPalette::WindowText, text);
    return p;
}

void announce(QWidget *w, const QString &text)
{
    if (!w)
        return;
    w->setAccessibleDescription(text);
    // Said again even when the text is the same: a second wrong answer in a
    // row is news too.
    QAccessibleEvent event(w, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

namespace {
bool takesRing(QObject *o)
{
    if (qobject_cast<ClickLabel *>(o))
        return true;
    return qobject_cast<QAbstractButton *>(o) && !qobject_cast<QCheckBox *>(o) && !qobject_cast<QRadioButton *>(o);
}
}  // namespace

FocusRing::FocusRing(QWidget *area) : QWidget(area), m_area(area)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
}

FocusRing::~FocusRing()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool FocusRing::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        if (takesRing(o) && m_area && m_area->isAncestorOf(static_cast<QWidget *>(o))) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            follow(reason == Qt::MouseFocusReason ? nullptr : static_cast<QWidget *>(o));
        }
        break;
    case QEvent::FocusOut:
        if (o == m_target)
            follow(nullptr);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The button, or a panel it sits on, moved: the ring goes with it.
        if (m_target && o->isWidgetType()
            && (o == m_target || static_cast<QWidget *>(o)->isAncestorOf(m_target)) && o != this)
            QMetaObject::invokeMethod(this, &FocusRing::place, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::follow(QWidget *target)
{
    m_target = target;
    place();
}

void FocusRing::place()
{
    if (!m_area || !m_target || !m_target->isVisible() || !m_target->hasFocus()) {
        hide();
        return;
    }
    const QPoint at = m_target->mapTo(m_area, QPoint(0, 0));
    setGeometry(QRect(at, m_target->size()).adjusted(-3, -3, 3, 3));
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A dark band outside and a bright one inside: one of them always stands
    // out, on the white welcome window as on the blue button bar.
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x00), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 3, 3);
}

}  // namespace kz
