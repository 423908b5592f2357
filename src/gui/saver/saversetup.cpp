/*
 * Connects both ways of starting the screen-saver installation, the button and the label, to the
 * same installScreenSaver call with one program and owner.
 */
#include "saversetup.h"

#include "saver/saverinstall.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

namespace kz {

namespace {
// Turns a left click on a label into a call.
class LabelClick final : public QObject {
public:
    // Parented to the label, so the filter is deleted along with the label.
    LabelClick(QLabel *label, std::function<void()> onClick) : QObject(label), m_onClick(std::move(onClick))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(e);
            const auto *w = static_cast<QWidget *>(o);
            // Only a left release inside the label counts, so pressing on it and dragging off
            // cancels the click.
            if (m->button() == Qt::LeftButton && w->rect().contains(m->position().toPoint()))
                m_onClick();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_onClick;
};
}  // namespace

void connectSaverInstallation(Program &program, QWidget *owner, QPushButton *cmdSet, QLabel *Label12)
{
    auto install = [&program, owner] { installScreenSaver(program, owner); };
    if (cmdSet)
        QObject::connect(cmdSet, &QPushButton::clicked, owner, install);
    if (Label12)
        new LabelClick(Label12, install);
}

}  // namespace kz
