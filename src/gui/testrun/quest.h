#pragma once

#include "shell/errorlog.h"
#include "testrun/testrun.h"
#include "testrun/webbrowser.h"
#include "ui/testwindow.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>

namespace Ui {
class quest;
}

namespace kz {

class Program;

// The test window: one question page at a time, Next and Back, the clock,
// the live score, the option menus, and the end of the test.
class quest : public QMainWindow, public KzWindow, public TestWindow {
    Q_OBJECT
public:
    quest(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);
    ~quest() override;
    void loadStep() override;
    void unloadStep() override;

    // Procedures the other windows call.
    Q_INVOKABLE void start_first_question() override;
    Q_INVOKABLE void show_quest();
    Q_INVOKABLE void end_the_test();
    void show_answer(AnswerDisplay display = AnswerDisplay::Modal) override;
    Q_INVOKABLE void HTML_Click(const QString &whichClicked);
    void check_answer();
    void calculate_score();
    void recount_categories();
    void next_click();
    void back_click();
    void timer1_timer();
    void launch_dispatch();
    QString statusLine(bool atLoad) const;

    // The controls of the form that the other windows and the tests reach.
    // Percent_Right, Label2 and score start a little left of the side panel's
    // other labels, so that "SCORE:" and a score such as "228/228" fit whole.
    WebBrowser *WebBrowser1;
    QWidget *Frame1, *frame2;
    QLabel *Label3, *question_number, *Percent_Right, *Label2, *score, *Label4, *qid, *lbltime, *whatdoin;
    QWidget *Gauge1, *the_gauge;
    QPushButton *cluebutton, *cmdtutor;
    std::array<QPushButton *, 4> cmd_buttons{};  // 0 Next, 1 Back, 2 Launch Simulator, 3 Launch Drag and Drop
    std::array<QPushButton *, 3> exhibitbutton{};
    std::array<QPushButton *, 3> diagrambutton{};
    QTimer *Timer1;

    QAction *menu_printquestion, *menu_quittest, *menu_exit, *menu_showwrong, *menu_showright, *menu_backbutton,
        *menu_shownumanswer, *mnuEmbed, *mnu_answer_at_top, *mnu_answer_at_bottom, *mnuSavefont, *menu_contents,
        *menu_about, *mnu_outlookexpress, *mnu_webmail, *mnu_changeemailadd;
    std::array<QAction *, 3> menufont{};  // 1..2
    std::array<QAction *, 7> menusize{};  // 1..6

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The rules of the running test, over the program's test state.
    TestRun testRun();
    void focusForAnswer();
    void buildMenus();
    void storeAnswer(bool forBack);
    void set_wow_question_html(const QString &page);
    void waitForPageLoaded();
    void prepareSimulatorTask();
    void setExhibitAndDiagramButtons();
    void launch_dnd();
    void launch_MSsim();
    void launch_MSsim2();
    void launch_WinSim();
    void startProgram(const QString &program, const QStringList &arguments, const QString &context);
    void clearTaskResultBeforeLaunch();
    void setFont(int sizeIndex, const QString &name);
    void webmailClick();
    void changeEmailClick();

    // A step (Next, Back, a page write, the modal answer window) runs its own
    // event loops; the clock may expire inside one. The results window, which
    // unloads this window, then opens only once the outermost step has ended.
    class StepScope;
    void showResultsAfterExpiry();
    // Focus moves inside a step take effect once, at its end: each move
    // between the page and a button would otherwise repaint the page (its
    // focus ring), a frame at a time, while the candidate watches. Only the
    // page's own focus is given earlier, right before its write.
    void giveFocus(QWidget *w);
    // Whether the question's answers are in the page (option buttons, check
    // boxes, a fill-in box), so the page rather than a button takes the keyboard.
    bool pageTakesFocus() const;
    QPointer<QWidget> m_focusAfterStep;
    int m_stepDepth = 0;
    // From the click on Next or Back until the next page's write has gone
    // out, the window does not repaint: a repaint composes the whole window,
    // page included, and the form read would wait behind it.
    void holdPaints() { m_holdPaints = true; }
    void releasePaints();
    bool m_holdPaints = false, m_heldPaint = false;
    bool m_resultsPending = false;
    bool m_ended = false;

    std::unique_ptr<Ui::quest> m_ui;  // the form: quest.ui
    Program &m_program;
    WindowRegistry &m_windows;
    WindowErrorLog m_log;
    int m_browserHeightDiff = 0;
    int m_sidePanelWidth = 49;
    int m_barBottomDistance = 0;
};

}  // namespace kz
