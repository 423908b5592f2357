#pragma once

#include "bank/records.h"
#include "testrun/webbrowser.h"
#include "ui/windowregistry.h"

#include <QDialog>
#include <QPushButton>
#include <memory>

namespace Ui {
class theanswer;
}

namespace kz {

class Program;
struct RunState;

// The answer window: the correct answer, the question, its answers, the
// explanation and the reference, shown modally after a question is judged.
class theanswer : public QDialog, public KzWindow {
    Q_OBJECT
public:
    theanswer(Program &program, WindowRegistry &windows, QWidget *parent = nullptr);
    ~theanswer() override;
    void loadStep() override;

    // Completes the composed text and writes it into the page.
    void set_wow_explanation_html(const QString &text);
    Q_INVOKABLE void HTML_Click1(const QString &whichClicked);
    void Command1_Click();
    void Command2_Click();

    QString webLink;
    // The controls of the form (theanswer.ui).
    WebBrowser *text1;
    QWidget *Frame1;
    QPushButton *Command1, *webcmd, *Command2, *cmdtutor, *Closeb;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::unique_ptr<Ui::theanswer> m_ui;
    Program &m_program;
    WindowRegistry &m_windows;
    int m_widthDiff = 0, m_heightDiff = 0, m_barDistance = 0;
};

// The exhibit and diagram viewers: a browser showing one local file.
class FileViewer : public QDialog, public KzWindow {
    Q_OBJECT
public:
    FileViewer(Program &program, WindowRegistry &windows, bool diagram, QWidget *parent = nullptr);
    void loadStep() override;
    // `caption` names the picture or text for assistive technology ("Diagram 2").
    void showFile(const QString &path, const QString &caption = {});

    WebBrowser *browser;  // "text1" on the exhibit window, "Image1" on the diagram window
    QPushButton *Command1;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    Program &m_program;
    bool m_diagram;
    QSize m_minimum;
    int m_widthDiff = 0, m_heightDiff = 0, m_buttonDistance = 0;
};

// The composed answer text of `show_answer` (result line, body, placement).
QString composeAnswerText(const Program &p, const QString &resourceFolder);
// What the judging of a hands-on task checked, as a block that follows the
// explanation: the result, then each check in plain words. Empty for other
// questions and for a task not judged yet.
QString taskChecksHtml(const QuestionTable &questions, const RunState &run);
// The same for assistive technology: the verdict, then the checks.
QString verdictInWords(const QuestionTable &questions, const RunState &run);

// The last "HTTP://" address of a text, cut at a blank, CR, LF or "<"; empty when none.
QString lastWebLink(const QString &text);
// The feedback e-mail address for the current question.
QString feedbackTarget(const Program &p);

}  // namespace kz
