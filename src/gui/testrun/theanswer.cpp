/*
 * Builds the answer window shown after a question is judged, and the exhibit and diagram viewers
 * that show a single file. composeAnswerText puts together the result line, the question, its
 * answers, the explanation and the reference. set_wow_explanation_html adds a style block, a
 * footer, exhibit links, diagrams and a tutor block to that text. It then loads the resource
 * folder's blank page, waits for it, and writes the finished page with font and click hooks. A
 * click on an exhibit link comes back through HTML_Click1. loadStep must run after the form is
 * laid out, because it records the margins that resizeEvent keeps. Closing, by button, Esc or
 * close box, re-enables the question window's next button.
 */
#include "theanswer.h"
#include "ui_theanswer.h"
#include "ui/formhelpers.h"

#include "shell/conversions.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "shell/settingsstore.h"
#include "shell/shelltarget.h"
#include "testrun/pages.h"
#include "ui/accessibility.h"
#include "ui/artwork.h"
#include "ui/defaultbutton.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QShortcut>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace kz {

namespace {
const QColor kBlueBack(0x2E, 0x76, 0xAB);
// A double quote, used to wrap the attribute values of the HTML built by concatenation below.
const QString Q = QStringLiteral("\"");

void blueBackground(QWidget *w)
{
    // Without autofill a child widget such as Frame1 would not paint its palette's Window colour.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kBlueBack);
    w->setPalette(p);
}

// Runs a local event loop in 10 ms ticks until the flag turns true or the whole seconds differ by
// 2. The flag is taken by reference, so it sees page_loaded being set by the completed handler.
void waitForFlag(const bool &flag, WebBrowser *browser)
{
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QEventLoop loop;
    // The completion ends the wait at once; the short ticks only bound it.
    QObject::connect(browser, &WebBrowser::completed, &loop, &QEventLoop::quit);
    // The bound counts whole seconds, so it ends after one to two seconds. For example, a start at
    // 100.9 s and a time of 102.0 s give 102 - 100 = 2 after only 1.1 s.
    while (!flag && QDateTime::currentSecsSinceEpoch() - start < 2) {
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
}  // namespace

QString composeAnswerText(const Program &p, const QString &resourceFolder)
{
    const RunState &run = p.run;
    const QuestionRecord &w = run.working;
    // The copy goes through applyImagePaths with the resource folder, and the shown question,
    // answers and explanation come from it. Correct flags, reference and diagram markers come from
    // the untouched record.
    QuestionRecord copy = w;
    applyImagePaths(copy, resourceFolder);
    const int r = run.current_record;
    // Only a verdict of 1 counts as right; any other value gives the incorrect line.
    const bool right = run.verdict == 1;
    // What the candidate typed is text, never markup: escaped, it cannot run
    // as script here, in the results window's detail or in print.
    QString result = right ? QStringLiteral("Correct.") + QStringLiteral("<br>") + QStringLiteral("The answer(s): ")
                           : QStringLiteral("Incorrect.  Your answer was: ") + (r >= 1 && r <= kMaxQuestions ? run.answer_text[r].toHtmlEscaped() : QString())
            + QStringLiteral("<br>") + QStringLiteral("The correct answer(s): ");
    // A fill-in question shows the text of answers[1]. Any other question shows a letter for each
    // position whose flag is 1, so correct[2] and correct[4] give "B D ".
    if (isFillIn(w)) {
        result += copy.answers[1];
    } else {
        for (int i = 1; i <= kAnswerPositions; ++i) {
            if (w.correct[i] == 1)
                result += QString(QChar(u'A' + i - 1)) + QStringLiteral(" ");
        }
    }
    QString body = QStringLiteral("<br><br>") + copy.question;
    if (!isFillIn(w)) {
        for (int i = 1; i <= kAnswerPositions; ++i) {
            // Blank positions are skipped, but letters follow the position: answer 3 stays "C"
            // even when answer 2 is empty.
            if (!vbTrim(copy.answers[i]).isEmpty())
                body += QStringLiteral("<br>") + QChar(u'A' + i - 1) + QStringLiteral(".)  ") + copy.answers[i];
        }
    }
    body += QStringLiteral("<br><br><br>") + copy.explanation + QStringLiteral("<br><br>") + w.reference;
    // An answer_placement of "bottom" puts the result after the body; any other value puts it
    // first.
    QString text = p.header.answer_placement == QLatin1String("bottom") ? body + QStringLiteral("<br><br><br>") + result : result + body;
    const QString &m = w.diagrams[1];
    // A hands-on task record, marked in diagrams[1], shows only its explanation and reference,
    // without result line, question or answers.
    if (m == kMarkerRouterSim || m == kMarkerDragDrop || m == kMarkerDesktopSim || m == kMarkerDesktopSim2)
        text = copy.explanation + QStringLiteral("<br><br>") + w.reference;
    return text;
}

namespace {
// The same marker test used by composeAnswerText and by the diagram loop of
// set_wow_explanation_html.
bool isTaskRecord(const QuestionRecord &w)
{
    const QString &m = w.diagrams[1];
    return m == kMarkerRouterSim || m == kMarkerDragDrop || m == kMarkerDesktopSim || m == kMarkerDesktopSim2;
}
}  // namespace

QString taskChecksHtml(const QuestionTable &questions, const RunState &run)
{
    const int r = run.current_record;
    // Empty unless the current record is in range, is a task and has status 1 (right) or 2
    // (wrong).
    if (r < 1 || r > kMaxQuestions || !isTaskRecord(questions[r]))
        return {};
    const qint16 st = questions[r].status;
    if (st != 1 && st != 2)
        return {};
    QString html = QStringLiteral("<hr><p><b>Your result: ") + (st == 1 ? QStringLiteral("right") : QStringLiteral("wrong"))
        + QStringLiteral("</b></p>");
    const QStringList &checks = run.task_checks[r];
    // Check lines are escaped because they are plain text; with no checks only the result line is
    // given.
    if (!checks.isEmpty()) {
        html += QStringLiteral("<p>What was checked:</p><ul>");
        for (const QString &line : checks)
            html += QStringLiteral("<li>") + line.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    return html;
}

QString verdictInWords(const QuestionTable &questions, const RunState &run)
{
    const int r = run.current_record;
    QString words = run.verdict == 1 ? QStringLiteral("Correct.") : QStringLiteral("Incorrect.");
    // A non-empty taskChecksHtml is the test for a judged task, so its range and status rules
    // apply here too. Each check gets a period if it lacks one, so "Port is up" becomes " Port is
    // up.".
    if (r >= 1 && r <= kMaxQuestions && !taskChecksHtml(questions, run).isEmpty()) {
        words = questions[r].status == 1 ? QStringLiteral("Your result: right.") : QStringLiteral("Your result: wrong.");
        for (const QString &line : run.task_checks[r])
            words += QLatin1Char(' ') + line + (line.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    }
    return words;
}

QString lastWebLink(const QString &text)
{
    // Searched without case rather than in an upper-cased copy, whose length may
    // differ; secure addresses count as much as plain ones, the later one wins.
    const qsizetype at = qMax(text.lastIndexOf(QLatin1String("HTTP://"), -1, Qt::CaseInsensitive),
                              text.lastIndexOf(QLatin1String("HTTPS://"), -1, Qt::CaseInsensitive));
    if (at < 0)
        return {};
    qsizetype end = at;
    while (end < text.size()) {
        const QChar c = text[end];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<'))
            break;
        ++end;
    }
    return vbTrim(text.mid(at, end - at));
}

QString feedbackTarget(const Program &p)
{
    const TestHeader &h = p.header;
    // The subject carries test number, title, question id and version, so feedback can be matched
    // to one question.
    const QString subject = h.test_number + QStringLiteral(" ") + h.title_name + QStringLiteral(" ") + QStringLiteral("QuestionID=")
        + vbTrim(vbStr(qint64(p.run.working.qid))) + QStringLiteral(" ") + QStringLiteral(" (v") + h.version + QStringLiteral(") ");
    // One mail_type value gives a mailto target with subject, cc and body. Any other value gives
    // the web page address built below.
    if (p.view.mail_type == QLatin1String("outlook"))
        return mailtoTarget(h.feedback_address, {{QStringLiteral("subject"), subject},
                                                 {QStringLiteral("cc"), p.edition.qc_address},
                                                 {QStringLiteral("BODY"), QStringLiteral("Remember that answers are listed in random order.")}});
    QString page = QStringLiteral("http://") + maker::feedbackHost + QStringLiteral("/promo/email/zuvododov.asp") + QStringLiteral("?author=")
        + h.feedback_address + QStringLiteral("&email=") + readSetting(*p.seams.settings, keys::email) + QStringLiteral("&subj=") + subject;
    // A "#" would start a URL fragment and cut off the query, so it is replaced by "_".
    page.replace(QLatin1Char('#'), QLatin1Char('_'));
    return page;
}

theanswer::theanswer(Program &program, WindowRegistry &windows, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_ui(std::make_unique<Ui::theanswer>()), m_program(program), m_windows(windows)
{
    // The form's controls are copied into public members so other code reaches them under the
    // form's names.
    m_ui->setupUi(this);
    applyPointSizes(this);
    setWindowIcon(artwork::windowIcon());
    blueBackground(this);
    text1 = m_ui->text1;
    Frame1 = m_ui->Frame1;
    Command1 = m_ui->Command1;
    webcmd = m_ui->webcmd;
    Command2 = m_ui->Command2;
    cmdtutor = m_ui->cmdtutor;
    Closeb = m_ui->Closeb;
    blueBackground(Frame1);
    // Sets the flag that waitForFlag polls while the blank page loads.
    connect(text1, &WebBrowser::completed, this, [this] { m_program.run.page_loaded = true; });
    connect(text1, &WebBrowser::openExternally, this, [this](const QString &t) { m_program.seams.shellOpen->open(this, t, 1); });
    // The resource folder is listed first. WebBrowser hands files to the desktop only from its
    // first folder and loads files only from these folders.
    text1->folders = [this] { return QStringList{m_program.install.resource_folder, m_program.install.program_folder}; };
    new FocusRing(this);
    // Enter and Esc close the window from inside the explanation too, as from a
    // button; the page would keep Esc for itself.
    new DefaultButtonKeys(this, [this] { return Closeb; });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc goes through Closeb, so every way of closing re-enables the next button.
    connect(escape, &QShortcut::activated, Closeb, &QPushButton::click);

    connect(Command1, &QPushButton::clicked, this, &theanswer::Command1_Click);
    // webLink is read at click time, so the value assigned last is the one opened.
    connect(webcmd, &QPushButton::clicked, this, [this] { m_program.seams.shellOpen->open(this, webLink, 1); });
    connect(Command2, &QPushButton::clicked, this, &theanswer::Command2_Click);
    connect(cmdtutor, &QPushButton::clicked, this, [this] {
        // This window's player always gets ".wmv".
        m_program.seams.shellOpen->open(
            this, tutorBase(maker::tutorSite, m_program.header.test_number, m_program.run.working.tutor) + QStringLiteral(".wmv"), 1);
    });
    // The question window and its button are looked up by name. If either is missing, the window
    // only hides and ends with Accepted.
    connect(Closeb, &QPushButton::clicked, this, [this] {
        if (QWidget *q = m_windows.window(WindowId::quest))
            if (auto *next = q->findChild<QPushButton *>(QStringLiteral("cmd_buttons_0")))
                next->setEnabled(true);
        hide();
        done(QDialog::Accepted);
    });
}

void theanswer::loadStep()
{
    // The tutor button starts hidden each time the window is loaded.
    cmdtutor->hide();
    RunState &run = m_program.run;
    // A next_pressed of -1 disables the question window's next button. Setting it to 0 keeps this
    // from repeating until it is set to -1 again.
    if (run.next_pressed == -1) {
        if (QWidget *q = m_windows.window(WindowId::quest))
            if (auto *next = q->findChild<QPushButton *>(QStringLiteral("cmd_buttons_0")))
                next->setEnabled(false);
        run.next_pressed = 0;
    }
    // Margins from the laid-out form, e.g. a window 800 high around a browser 700 high gives a
    // heightDiff of 100. Until this runs m_widthDiff is 0 and resizeEvent does nothing.
    m_widthDiff = width() - text1->width();
    m_heightDiff = height() - text1->height();
    m_barDistance = height() - Frame1->y();
    centreWindow(this);
}

theanswer::~theanswer() = default;

void theanswer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The keyboard starts in the explanation, where the arrows scroll it.
    QTimer::singleShot(0, text1, [this] { text1->setFocus(Qt::OtherFocusReason); });
}

void theanswer::closeEvent(QCloseEvent *e)
{
    // The close box acts like "Close": the test can go on.
    Closeb->click();
    e->accept();
}

void theanswer::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Skipped while minimized and before loadStep has recorded the margins.
    if (isMinimized() || m_widthDiff == 0)
        return;
    // The browser keeps its margins but never drops below 100 x 100; for example, width 900 with a
    // widthDiff of 40 gives 860. The bar is centred and keeps its distance from the bottom.
    text1->resize(qMax(100, width() - m_widthDiff), qMax(100, height() - m_heightDiff));
    Frame1->move((width() - Frame1->width()) / 2, height() - m_barDistance);
}

void theanswer::set_wow_explanation_html(const QString &composed)
{
    Program &p = m_program;
    RunState &run = p.run;
    const QuestionRecord &w = run.working;
    // 1. and 2.
    const int size = p.view.font_size < 1 ? 12 : p.view.font_size;
    // The style block writes sizes as "12 pt"; extras.fontPoints below applies the same size in a
    // unit the engine honours.
    QString text = CRLF + QStringLiteral("<style>") + CRLF + QStringLiteral("BODY{font-size:") + vbStr(qint64(size)) + QStringLiteral(" pt}")
        + CRLF + QStringLiteral("TABLE{font-size:") + vbStr(qint64(size)) + QStringLiteral(" pt}") + CRLF + QStringLiteral("BODY{font-family:")
        + p.view.font_name + QStringLiteral("}") + CRLF + QStringLiteral("</style>") + CRLF + composed;
    // 3. Footer.
    text += QStringLiteral("<br><br>") + QStringLiteral(" QID: ") + QString::number(w.qid) + QStringLiteral(" ") + p.header.test_name
        + QStringLiteral(" v") + p.header.version;
    // 4. Exhibit links.
    for (int i = 1; i <= kSlots; ++i) {
        const QString e = vbTrim(w.exhibits[i]);
        // Only exhibits whose name contains ".TXT" in any case get a link. Its "ExhibitN" id is
        // what writePage's hook script looks for, and only for slots 1 to 3.
        if (!e.isEmpty() && e.toUpper().contains(QLatin1String(".TXT")))
            text += CRLF + QStringLiteral("<hr><a href=") + Q + QStringLiteral("javascript:; void(' ');") + Q + QStringLiteral("id=") + Q
                + QStringLiteral("Exhibit") + QString::number(i) + Q + QStringLiteral("onclick=myfunction()>") + QStringLiteral("Exhibit # ")
                + vbStr(qint64(i)) + QStringLiteral(" Click Here</a>") + QStringLiteral("<br>");
    }
    // 5. Diagrams.
    for (int i = 1; i <= kSlots; ++i) {
        const QString d = vbTrim(w.diagrams[i]);
        // Empty slots and task markers are skipped. The image path is the resource folder joined
        // to the untrimmed diagram name.
        if (d.isEmpty() || d == kMarkerRouterSim || d == kMarkerDragDrop || d == kMarkerDesktopSim || d == kMarkerDesktopSim2)
            continue;
        text += CRLF + QStringLiteral("<hr>Diagram ") + vbStr(qint64(i)) + QStringLiteral("<br>") + CRLF + QStringLiteral("<img src=") + Q
            + p.install.resource_folder + w.diagrams[i] + Q + diagramAlt(i) + QStringLiteral("><p>");
    }
    // 6. Tutor block.
    if (!vbTrim(w.tutor).isEmpty()) {
        QString address = maker::tutorSite + QStringLiteral("/kavexTV/zerud/") + p.header.test_number + QStringLiteral("/") + w.tutor;
        const QString up = w.tutor.toUpper();
        // A tutor name without ".WMV" or ".WAV" gets ".wmv", so "lesson4" ends in "/lesson4.wmv".
        if (!up.contains(QLatin1String(".WMV")) && !up.contains(QLatin1String(".WAV")))
            address += QStringLiteral(".wmv");
        // The embed option chooses between an embedded player with a download link and a plain
        // link opening in a new window.
        if (p.options.embed) {
            text += CRLF + QStringLiteral("<hr>Click the Play Button to Start the Online Tutor<br><br>") + CRLF + build_media_player_html(address)
                + CRLF + QStringLiteral("<br><p align=\"center\">") + CRLF + QStringLiteral("<a target=\"_blank\" href=\"") + maker::playerDownloadPage()
                + QStringLiteral("\">") + CRLF + QStringLiteral("Click Here</a> If You Cannot See the Online Tutor</p>") + CRLF;
        } else {
            text += QStringLiteral("<hr>") + CRLF + QStringLiteral("<a target=\"_blank\" href=\"") + address + QStringLiteral("\"> ") + CRLF
                + QStringLiteral("Click Here to View the Online Tutor</a>") + CRLF;
        }
    }
    // 7. Click script.
    text += QStringLiteral("<script language=javascript>") + CRLF + QStringLiteral("Function myfunction()") + CRLF + QStringLiteral("{") + CRLF
        + QStringLiteral("return 0;") + CRLF + QStringLiteral("};") + CRLF + QStringLiteral("</script>") + CRLF;
    // 8. to 11.
    if (p.view.page_prefix.isEmpty())
        p.view.page_prefix = build_no_select_script();
    // Cleared before navigating so the wait below is ended only by this load's completion.
    run.page_loaded = false;
    // The blank page in the resource folder gives the written document a file address there, so
    // its pictures can load.
    text1->navigate(QStringLiteral("FILE://") + p.install.resource_folder + QStringLiteral("blank.htm"));
    // If loading takes longer than the wait allows, the page is written anyway.
    waitForFlag(run.page_loaded, text1);
    WebBrowser::PageExtras extras;
    extras.fontPoints = size;
    extras.fontFamily = p.view.font_name;
    // writePage hooks the Exhibit1 to Exhibit3 elements, so a click calls HTML_Click1 with the
    // slot number as text.
    extras.hookTarget = this;
    extras.hookMethod = QStringLiteral("HTML_Click1");
    // The no-select prefix is built once, stored in the view settings and reused for every later
    // page.
    text1->writePage(p.view.page_prefix + text + QStringLiteral("</body></html>"), extras);
}

void theanswer::HTML_Click1(const QString &whichClicked)
{
    // Only "1", "2" and "3" are accepted, the three slots writePage can hook; any other text is
    // ignored.
    if (whichClicked != QLatin1String("1") && whichClicked != QLatin1String("2") && whichClicked != QLatin1String("3"))
        return;
    // The exhibit opens from the resource folder through shellOpen, outside this window.
    m_program.seams.shellOpen->open(this, m_program.install.resource_folder + m_program.run.working.exhibits[whichClicked.toInt()], 1);
}

void theanswer::Command1_Click()
{
    m_program.seams.shellOpen->open(this, feedbackTarget(m_program), 1);
}

void theanswer::Command2_Click()
{
    // printPage returns false when the print dialog is cancelled as well as on failure, so both
    // show the message box.
    if (!text1->printPage())
        m_program.seams.dialogs->messageBox(this, QStringLiteral("Printing Error - 15DEC02."), Dialogs::OkOnly, QStringLiteral("Printing Error"));
}

FileViewer::FileViewer(Program &program, WindowRegistry &, bool diagram, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_program(program), m_diagram(diagram)
{
    // The diagram flag chooses title, size, browser name and geometry, and button geometry.
    setWindowTitle(diagram ? QStringLiteral("Diagram") : QStringLiteral("Exhibit"));
    setWindowIcon(artwork::windowIcon());
    resize(diagram ? QSize(728, 470) : QSize(667, 370));
    // The given minimum sizes (736 x 497, 675 x 397) count the window frame
    // (8 x 27 pixels), so they leave the designed sizes as the smallest ones.
    m_minimum = diagram ? QSize(736 - 8, 497 - 27) : QSize(675 - 8, 397 - 27);
    setMinimumSize(m_minimum);
    browser = new WebBrowser(this);
    browser->setObjectName(diagram ? QStringLiteral("Image1") : QStringLiteral("text1"));
    browser->setGeometry(diagram ? QRect(8, 8, 713, 425) : QRect(8, 8, 657, 337));
    connect(browser, &WebBrowser::openExternally, this, [this](const QString &t) { m_program.seams.shellOpen->open(this, t, 1); });
    browser->folders = [this] { return QStringList{m_program.install.resource_folder, m_program.install.program_folder}; };
    Command1 = new QPushButton(QStringLiteral("&Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(diagram ? QRect(308, 440, 113, 25) : QRect(272, 352, 97, 17));
    // Only the diagram viewer makes Close its default button, so Enter closes it.
    if (diagram)
        Command1->setDefault(true);
    // Close only hides the viewer, so the same window can show another file later.
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    // The title serves as the browser's accessible name until showFile supplies a caption.
    browser->setAccessibleName(windowTitle());
    new FocusRing(this);
}

void FileViewer::loadStep()
{
    // As in the answer window: margins from the laid-out window, which resizeEvent keeps while the
    // viewer is resized.
    m_widthDiff = width() - browser->width();
    m_heightDiff = height() - browser->height();
    m_buttonDistance = height() - Command1->y();
    centreWindow(this);
}

void FileViewer::showFile(const QString &path, const QString &caption)
{
    // A picture shown on its own has no text: its caption is what a screen reader says.
    browser->setAccessibleName(caption.isEmpty() ? windowTitle() : caption);
    // The file name becomes the accessible description; navigate marks the load as the program's
    // own, so the page lets it through.
    browser->setAccessibleDescription(QFileInfo(path).fileName());
    browser->navigate(path);
    update();
}

void FileViewer::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Skipped while minimized and before loadStep has recorded the margins.
    if (isMinimized() || m_widthDiff == 0)
        return;
    // The browser keeps its margins with a 100 x 100 floor, and the Close button stays centred at
    // its recorded distance from the bottom.
    browser->resize(qMax(100, width() - m_widthDiff), qMax(100, height() - m_heightDiff));
    Command1->move((width() - Command1->width()) / 2, height() - m_buttonDistance);
}

}  // namespace kz
