#pragma once

#include "shell/errorlog.h"
#include "ui/clicklabel.h"
#include "ui/picturebutton.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QWidget>
#include <memory>

namespace Ui {
class Welcome;
}

namespace kz {

class Program;

// The first window: the test's name and description, the four picture
// buttons (start, help, about, exit) and the feedback and licence links.
class Welcome : public QWidget, public KzWindow {
    Q_OBJECT
public:
    Welcome(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);
    ~Welcome() override;

    void loadStep() override;
    void unloadStep() override;

    // The controls of the form (welcome.ui).
    QLabel *Image1;
    PictureButton *cmd_start_real;
    PictureButton *help_command;
    PictureButton *About;
    PictureButton *Command1;
    QLabel *Label6;
    QLabel *test_name;
    QLabel *txtTestDescription;
    QLabel *lblLabels_2;
    QLabel *author_name2;
    QLabel *Label5;
    QLabel *lRelease;
    ClickLabel *lblFeedback;
    ClickLabel *lblEULALink;
    ClickLabel *Label7;
    QLabel *lblOEMGreeting;
    QLabel *Image2;

    QList<PictureButton *> pictureButtons() const;

    // Opens the setup window and hides this one.
    void start_quiz_click_sub();
    void lblFeedback_Click();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // A planted name (link, FIFO, device) in place of a start-up file, left alone.
    void activateStep();

    std::unique_ptr<Ui::Welcome> m_ui;
    Program &m_program;
    WindowRegistry &m_windows;
    WindowErrorLog m_log;
    bool m_waitCursor = false;
};

}  // namespace kz
