#pragma once

#include "shell/errorlog.h"
#include "ui/windowregistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <array>
#include <memory>

namespace Ui {
class pick_a_quiz;
}

namespace kz {

class Program;

// The setup window: quiz choice and student name, test options, category
// choice and the screen-saver tab, with the start step that turns them into
// a test plan.
class pick_a_quiz : public QMainWindow, public KzWindow {
    Q_OBJECT
public:
    pick_a_quiz(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);
    ~pick_a_quiz() override;
    void loadStep() override;
    void unloadStep() override;

    // The start step: the test plan from the controls, then the test window.
    void start_the_quiz_from_command1();

    // Options and presets.
    void learningMode();
    void simulatorMode();
    void saveSettings();
    void saveConfiguration();
    void flashCards();

    // Category chooser.
    void add_the_cats();
    void remove_the_cats();
    void add_all_cats();
    void remove_all_cats();
    void refillCategoryLists();
    void startCategoryQuiz();

    // History menu and exit.
    void viewHistory();
    void resetHistory();
    void exitProgram();
    void checkForUpgrade();

    int selectedQuiz() const;
    // The count the box shows for quiz option k.
    int shownCount(int k) const;
    void selectQuiz(int k);

    // The controls of the form that the other windows and the tests reach.
    QTabWidget *SSTab1;
    // General tab.
    std::array<QRadioButton *, 7> which_quiz{};  // 1..6
    QPushButton *Command1;
    QCheckBox *askwrong;
    QLabel *howmanyq, *howmany;
    QScrollBar *VScroll2;
    QPushButton *cmdbackccna;
    QGroupBox *frmCCNASelect;
    QLineEdit *txtstudentname;
    QPushButton *savesettings, *cmd_reset_user_history;
    QLabel *Kavex_P_A_Q, *PLW_P_A_Q;
    // Advanced Options tab.
    QPushButton *restore_defaults, *Command2, *cmd_flashcards, *cmdSaveSet;
    QCheckBox *answer_when_wrong, *answer_when_right, *timeron, *random_questions, *random_answers;
    QCheckBox *scoregraph, *backb, *showhowmanyanswers, *chkEmbed, *chkRadio;
    QLineEdit *timeamount;
    QScrollBar *VScroll1;
    QLabel *timeamountlabel;
    // Select Categories tab.
    QListWidget *lst_cats_to_ask, *lst_cats_not_to_ask;
    QPushButton *cmd_remove_cat, *cmd_remove_all_cat, *cmd_add_cat, *cmd_add_all_cat, *cmd_start_cat_quiz;
    // Saver tab.
    QLabel *Label12;
    QPushButton *cmdSet, *cmdok;
    QCheckBox *chkRandom;
    QLabel *lbldisplayans, *lbldisplaycorr;
    QScrollBar *VScroll4, *VScroll3;

    QAction *mnu_savesettings, *mnu_exit, *mnu_viewtestscorehistory, *mnu_resetuserhistory,
        *mnu_simulatormode, *mnu_learningmode, *mnu_checkforupgrade, *mnu_savesettings_bar, *mnu_contents,
        *mnu_about;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void connectGeneralTab();
    void connectOptionsTab();
    void connectCategoriesTab();
    void connectSaverTab();
    void buildMenus();
    void which_quiz_Click(int k);
    void VScroll2_Change(int value);
    // The most the count spinner goes up to for the selected quiz option.
    int countBound() const;
    // Digits typed on the focused count spinner set the count directly.
    void typeCount(QChar digit);
    void describeCount();
    void secondsSpinner(QScrollBar *bar, QLabel *label, int &remembered, int value);
    void timeron_Click();
    void moveNames(QListWidget *from, QListWidget *to, bool all);
    void ccnaSelectClick(int index);
    void activateStep();

    std::unique_ptr<Ui::pick_a_quiz> m_ui;  // the form: pick_a_quiz.ui
    Program &m_program;
    WindowRegistry &m_windows;
    WindowErrorLog m_log;
    int m_vscroll2Previous = 1000;
    bool m_typingCount = false;  // a digit typed now adds to the count instead of replacing it
    int m_remembered4 = 3, m_remembered3 = 6;
    QString m_studentName;  // as typed
};

}  // namespace kz
