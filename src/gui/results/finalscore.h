#pragma once

#include "shell/errorlog.h"
#include "ui/windowregistry.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <memory>

namespace Ui {
class finalscore;
}

namespace kz {

class Program;

// The results window: score, bar, category breakdown and the list of the
// questions asked, with the history and the retake of the missed questions.
class finalscore : public QDialog, public KzWindow {
    Q_OBJECT
public:
    finalscore(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);
    ~finalscore() override;
    void loadStep() override;

    void calc_list();
    Q_INVOKABLE void save_history();
    void questionDetail();
    void retake();

    int percent() const { return m_percent; }
    int missedCount() const { return m_missed; }
    QStringList scoreTexts, categoryNames;  // the category score pairs

    // The controls of the form (finalscore.ui).
    QWidget *total_score, *right_score;
    QLabel *Label1, *rig, *Label2, *tot, *Label3, *per, *Label4, *Label5;
    QListWidget *list_cat, *List1;
    QPushButton *Command2, *cmd_retake, *Command1;
    std::array<QRadioButton *, 3> whichq{};

    // Esc would reject the dialog and with it end the program; only the
    // window's own buttons act here.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void writeLog(const QString &text, bool append);

    std::unique_ptr<Ui::finalscore> m_ui;
    Program &m_program;
    WindowRegistry &m_windows;
    WindowErrorLog m_log;
    int m_percent = 0;
    int m_missed = 0;
};

}  // namespace kz
