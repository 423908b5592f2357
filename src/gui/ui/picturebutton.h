#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace kz {

// A command button that shows a picture instead of a caption, with a normal
// and a highlighted (pressed) picture. A mouse move over it shows the
// highlighted one; its window puts the normal one back.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    void setPicture(const QPixmap &p);
    QPixmap picture() const { return m_picture; }
    void setHighlightedPicture(const QPixmap &p) { m_highlighted = p; }
    QPixmap highlightedPicture() const { return m_highlighted; }
    // The picture the hover restore puts back.
    void setNormalPicture(const QPixmap &p) { m_normal = p; }
    void restoreNormal();
    bool isHighlighted() const { return m_isHighlighted; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPixmap m_picture, m_highlighted, m_normal;
    bool m_isHighlighted = false;
};

}  // namespace kz
