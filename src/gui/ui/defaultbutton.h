#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

namespace kz {

// Enter presses a window's default button, as it does in a dialog. Qt honours
// QPushButton::setDefault only inside a QDialog; our main windows get the same
// from this filter, which also sees Enter pressed inside an embedded page (a
// fill-in box, a radio button). A focused push button takes Enter itself, and
// a multi-line text keeps it for its own line breaks. A held Enter clicks once.
class DefaultButtonKeys : public QObject {
public:
    using Finder = std::function<QAbstractButton *()>;
    // `current` names the default button at the moment of the key press (a
    // window may switch between two), or nullptr for none.
    DefaultButtonKeys(QWidget *window, Finder current);
    ~DefaultButtonKeys() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPointer<QWidget> m_window;
    Finder m_current;
};

}  // namespace kz
