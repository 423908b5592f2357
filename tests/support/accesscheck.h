#pragma once

// Checks that a window can be used by everyone: its Alt+letter keys, the
// contrast of its texts under any palette, and what its accessibility tree
// offers a screen reader.

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStyleFactory>
#include <QTabBar>
#include <QWidget>
#include <functional>

namespace kz::test {

// The letter after a single "&" of a caption, upper-cased; none when the
// caption has no mnemonic.
inline QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// Every Alt+letter that more than one visible control of `window` answers to,
// as "S: &Start Quiz -A-, &Save Settings". The menu bar's titles count, so do
// buttons, labels with a buddy, group boxes and tabs; hidden controls (another
// tab's page) do not, as their keys do nothing.
inline QStringList duplicateMnemonics(QWidget *window)
{
    QHash<QChar, QStringList> users;
    auto note = [&](const QString &text) {
        const QChar c = mnemonicOf(text);
        if (!c.isNull())
            users[c] << text;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            note(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            note(l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            note(g->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i))
                    note(tabs->tabText(i));
            }
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : bar->actions()) {
                if (a->isVisible())
                    note(a->text());
            }
        }
    }
    QStringList out;
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        if (it.value().size() > 1)
            out << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    }
    out.sort();
    return out;
}

// The contrast ratio of two colours (1 to 21), as the accessibility guidelines count it.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A dark desktop palette, as a dark theme sets it.
inline QPalette darkDesktopPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xf0, 0xf0, 0xf0), button(0x3a, 0x3a, 0x3a);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::ToolTipBase, base);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Highlight, QColor(0x3d, 0x7a, 0xd4));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

// Sets a dark desktop palette for the life of the object.
struct DarkDesktop {
    QPalette old = QApplication::palette();
    DarkDesktop() { QApplication::setPalette(darkDesktopPalette()); }
    ~DarkDesktop() { QApplication::setPalette(old); }
};

// The colour a widget's text is drawn on: its own background when it fills
// one, else that of the nearest parent that does.
inline QColor backgroundBehind(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        // A tab widget paints its pages' background itself, in a colour of its
        // style's choosing: it is read from the drawing, inside the pane's edge.
        if (p->inherits("QTabWidget")) {
            const QImage drawn = const_cast<QWidget *>(p)->grab().toImage();
            return drawn.pixelColor(6, drawn.height() - 6);
        }
        if (!p->autoFillBackground() && !p->isWindow() && !p->testAttribute(Qt::WA_StyledBackground))
            continue;
        const QColor c = p->palette().color(p->backgroundRole());
        if (c.alpha() == 255 || p->isWindow())  // a transparent background shows its parent's
            return c;
    }
    return QApplication::palette().color(QPalette::Window);
}

// Every visible label, check box and option button of `window` whose text
// stands out from what is behind it by less than `minimum`, as
// "name: ratio". Push buttons draw their own face and are left out.
inline QStringList lowContrastTexts(QWidget *window, double minimum = 4.5)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        auto *label = qobject_cast<QLabel *>(w);
        auto *button = qobject_cast<QAbstractButton *>(w);
        const bool hasText = (label && !label->text().isEmpty() && label->pixmap().isNull())
            || (button && !button->text().isEmpty() && !w->inherits("QPushButton"));
        if (!hasText)
            continue;
        w->ensurePolished();
        const QColor text = w->palette().color(w->foregroundRole());
        const QColor back = backgroundBehind(w);
        const double ratio = contrastRatio(text, back);
        if (ratio < minimum)
            out << QStringLiteral("%1 (%2 on %3): %4").arg(w->objectName(), text.name(), back.name()).arg(ratio, 0, 'f', 2);
    }
    return out;
}

// Walks the accessibility tree below `root` (depth first), `visit` returning
// false stops the walk.
inline void walkAccessible(QAccessibleInterface *root, const std::function<bool(QAccessibleInterface *)> &visit, int depth = 0)
{
    if (!root || !root->isValid() || depth > 60)
        return;
    if (!visit(root))
        return;
    for (int i = 0; i < root->childCount(); ++i)
        walkAccessible(root->child(i), visit, depth + 1);
}

// The controls the keyboard (and so a screen reader) can land on that have no
// name to read, as "role objectName".
inline QStringList unnamedControls(QWidget *window)
{
    static const QList<QAccessible::Role> controls = {
        QAccessible::PushButton, QAccessible::CheckBox,  QAccessible::RadioButton, QAccessible::EditableText,
        QAccessible::List,       QAccessible::ScrollBar, QAccessible::ComboBox,    QAccessible::PageTab,
        QAccessible::SpinBox,    QAccessible::Slider,    QAccessible::Link,
    };
    QStringList out;
    walkAccessible(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *a) {
        if (a->state().invisible)
            return false;
        auto *w = qobject_cast<QWidget *>(a->object());
        // The page's own elements are checked where the pages are.
        if (w && w->inherits("QWebEngineView"))
            return a->text(QAccessible::Name).isEmpty() ? (out << QStringLiteral("web view ") + w->objectName(), false) : false;
        if (controls.contains(a->role()) && a->state().focusable && a->text(QAccessible::Name).trimmed().isEmpty())
            out << QStringLiteral("%1 %2").arg(int(a->role())).arg(w ? w->objectName() : QStringLiteral("(part)"));
        return true;
    });
    return out;
}

// The first interface below `root` with this role whose name holds `name`.
inline QAccessibleInterface *findAccessible(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    walkAccessible(root, [&](QAccessibleInterface *a) {
        if (found)
            return false;
        if (a->role() == role && a->text(QAccessible::Name).contains(name))
            found = a;
        return !found;
    });
    return found;
}

}  // namespace kz::test
