#include "ipaddressedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace kz::merrox {

IpAddressEdit::IpAddressEdit(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 1, 3, 1);
    row->setSpacing(0);
    // 0..255 without leading zeros; anything else cannot be typed at all.
    auto *validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?$")), this);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral(".")));
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("octet_%1").arg(i));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(3);
        box->setValidator(validator);
        box->setFixedWidth(width);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &t) {
            if (t.size() == 3 && i < 3)
                focusOctet(i + 1, false);
            emit edited();
        });
        m_octets[i] = box;
        row->addWidget(box);
    }
    row->addStretch();
    setFocusProxy(m_octets[0]);
    setFocusPolicy(Qt::StrongFocus);
    updateColours();
}

void IpAddressEdit::setFieldName(const QString &name)
{
    setAccessibleName(name);
    for (int i = 0; i < 4; ++i)
        m_octets[i]->setAccessibleName(QStringLiteral("%1, part %2 of 4").arg(name).arg(i + 1));
}

QString IpAddressEdit::text() const
{
    QStringList parts;
    bool any = false;
    for (QLineEdit *box : m_octets) {
        parts << box->text();
        any = any || !box->text().isEmpty();
    }
    return any ? parts.join(QLatin1Char('.')) : QString();
}

void IpAddressEdit::setText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    const bool fits = parts.size() == 4;
    for (int i = 0; i < 4; ++i) {
        QString part = fits ? parts.at(i) : QString();
        int pos = 0;
        if (m_octets[i]->validator()->validate(part, pos) != QValidator::Acceptable)
            part.clear();
        m_octets[i]->setText(part);
    }
}

void IpAddressEdit::focusOctet(int i, bool atEnd)
{
    QLineEdit *box = m_octets[i];
    box->setFocus(Qt::OtherFocusReason);
    if (atEnd)
        box->end(false);
    else
        box->selectAll();
}

bool IpAddressEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    int i = 0;
    while (i < 4 && m_octets[i] != watched)
        ++i;
    if (i == 4)
        return QFrame::eventFilter(watched, event);
    QLineEdit *box = m_octets[i];
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool atStart = box->cursorPosition() == 0 && !box->hasSelectedText();
    const bool atEnd = box->cursorPosition() == box->text().size() && !box->hasSelectedText();
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Space:
        if (i < 3 && !box->text().isEmpty())
            focusOctet(i + 1, false);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (atStart && i > 0) {
            focusOctet(i - 1, true);
            return true;
        }
        break;
    case Qt::Key_Right:
        if (atEnd && i < 3) {
            focusOctet(i + 1, false);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void IpAddressEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        updateColours();
    QFrame::changeEvent(event);
}

void IpAddressEdit::updateColours()
{
    // A disabled field turns grey as a whole, boxes and dots alike.
    setBackgroundRole(isEnabled() ? QPalette::Base : QPalette::Window);
}

}  // namespace kz::merrox
