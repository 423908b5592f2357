#pragma once

#include <QFrame>

class QLineEdit;

namespace kz::merrox {

// Four number boxes with dots between them, like the address fields of a
// classic network properties page. "." or a blank moves to the next box, as
// does a third digit; Backspace at the start of a box goes back one.
class IpAddressEdit : public QFrame {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget *parent = nullptr);

    // "a.b.c.d" as typed; empty when all four boxes are empty.
    QString text() const;
    // Fills the boxes from a dotted text; anything else empties them.
    void setText(const QString &text);
    QLineEdit *octet(int i) const { return m_octets[i]; }
    // Names the field and each of its boxes for a screen reader ("IP address,
    // part 1 of 4"), as the label in front of it reads.
    void setFieldName(const QString &name);

signals:
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void focusOctet(int i, bool atEnd);
    void updateColours();
    QLineEdit *m_octets[4] = {};
};

}  // namespace kz::merrox
