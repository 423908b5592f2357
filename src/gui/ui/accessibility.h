#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QWidget>

// What makes the windows usable without a mouse, with a screen reader and on
// a dark desktop: the designed colours set whole, a focus ring that shows on
// any background, and descriptions that tell assistive technology what changed.

namespace kz {

// A complete light palette with `background` behind `text`. A window whose
// colours are part of its design sets every colour it draws with, so a dark
// desktop palette cannot put light text on its white background.
QPalette designedPalette(const QColor &background, const QColor &text = Qt::black);

// Sets the accessible description of `w` and tells assistive technology about
// the change, so a verdict or a new score is read out.
void announce(QWidget *w, const QString &text);

// A ring drawn around whichever button inside `area` has the keyboard focus:
// a dark and a bright band, clear on white and on the blue of our windows.
// Mouse clicks do not show it, as a pointer already says where it is.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *area);
    ~FocusRing() override;

    // The button the ring is around, or nullptr while it is hidden.
    QWidget *target() const { return isVisible() ? m_target.data() : nullptr; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void follow(QWidget *target);
    void place();

    QPointer<QWidget> m_area;
    QPointer<QWidget> m_target;
};

}  // namespace kz
