/*
 * Runs the question window of a practice test. It writes each question page into the embedded
 * browser and reads the candidate's answer back from the page. A TestRun model, built from the
 * program's shared state whenever it is needed, judges each answer and picks the next question.
 * The window also keeps the score gauge, timer, menus and hands-on task launchers in step. Next,
 * Back and font changes all end in show_quest, which advances the model, prepares simulator files
 * and writes the page. StepScope holds repaints and focus moves until the outermost step ends,
 * then shows results that fell due when the time ran out.
 */
#include "quest.h"
#include "ui_quest.h"
#include "ui/formhelpers.h"

#include "results/finalscore.h"
#include "results/studentfiles.h"
#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "shell/inifile.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "shell/settingsstore.h"
#include "shell/shelltarget.h"
#include "shell/wholefile.h"
#include "study/studysession.h"
#include "testrun/judging.h"
#include "testrun/pages.h"
#include "testrun/testrun.h"
#include "testrun/theanswer.h"
#include "ui/accessibility.h"
#include "ui/artwork.h"
#include "ui/defaultbutton.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>

namespace kz {

namespace {
const QColor kBlueBack(0x2E, 0x76, 0xAB);
// Point sizes of size entries 1 to 6; index 0 is unused, so kSizes[3] is 12, the default page
// size.
const int kSizes[] = {0, 8, 10, 12, 14, 18, 20};

// Writes the lines of a simulator exchange file, each ended by CR LF, whole or
// not at all. Returns why a planted name was left alone, or nothing.
QString writeLines(const QString &path, const QStringList &lines)
{
    // Each line is converted to the local 8-bit encoding and ended with CR LF, so "a" and "b" give
    // "a\r\nb\r\n". An empty return means replaceWhole refused nothing.
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toLocal8Bit() + "\r\n";
    QString refused;
    replaceWhole(path, bytes, &refused);
    return refused;
}

// Options 1 to 4 give A to D; any other option gives an empty letter, so the status line reads
// just "Quiz ".
QString quizLetter(int option)
{
    return option >= 1 && option <= 4 ? QString(QChar(u'A' + option - 1)) : QString();
}
}  // namespace

// Counts nested steps in m_stepDepth. Only the outermost scope's end releases held paints, applies
// the pending focus and shows results that fell due. show_quest can therefore run inside
// next_click without doing this twice or halfway.
class quest::StepScope {
public:
    explicit StepScope(quest &q) : m_q(q) { ++m_q.m_stepDepth; }
    ~StepScope()
    {
        if (--m_q.m_stepDepth > 0)
            return;
        m_q.releasePaints();
        // The pending focus is cleared before it is applied, so it is used once.
        if (QWidget *w = m_q.m_focusAfterStep.data()) {
            m_q.m_focusAfterStep = nullptr;
            w->setFocus();
        }
        // Results from a timer expiry wait here until the step that was running has finished.
        if (m_q.m_resultsPending)
            m_q.showResultsAfterExpiry();
    }
    StepScope(const StepScope &) = delete;
    StepScope &operator=(const StepScope &) = delete;

private:
    quest &m_q;
};

quest::quest(Program &program, WindowRegistry &windows, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::quest>()), m_program(program), m_windows(windows),
      m_log(program.seams.clock, QStringLiteral("quest3"), QStringLiteral("quest form Load()"))
{
    m_ui->setupUi(this);
    applyPointSizes(this);
    setWindowIcon(artwork::windowIcon());
    QPalette pal = m_ui->background->palette();
    pal.setColor(QPalette::Window, kBlueBack);
    m_ui->background->setPalette(pal);

    // Members give the form's widgets the names the rest of this window uses.
    WebBrowser1 = m_ui->WebBrowser1;
    Frame1 = m_ui->Frame1;
    frame2 = m_ui->frame2;
    Label3 = m_ui->Label3;
    question_number = m_ui->question_number;
    Percent_Right = m_ui->Percent_Right;
    Label2 = m_ui->Label2;
    score = m_ui->score;
    Label4 = m_ui->Label4;
    qid = m_ui->qid;
    lbltime = m_ui->lbltime;
    whatdoin = m_ui->whatdoin;
    Gauge1 = m_ui->Gauge1;
    the_gauge = m_ui->the_gauge;
    cluebutton = m_ui->cluebutton;
    cmdtutor = m_ui->cmdtutor;
    cmd_buttons = {m_ui->cmd_buttons_0, m_ui->cmd_buttons_1, m_ui->cmd_buttons_2, m_ui->cmd_buttons_3};
    // A click on Next or Back leaves the keyboard where it is (usually the
    // page's answers): taking it would repaint the old page without its focus
    // just before the next page is written. Tab still reaches both.
    cmd_buttons[0]->setFocusPolicy(Qt::TabFocus);
    cmd_buttons[1]->setFocusPolicy(Qt::TabFocus);
    exhibitbutton = {m_ui->exhibitbutton_0, m_ui->exhibitbutton_1, m_ui->exhibitbutton_2};
    diagrambutton = {m_ui->diagrambutton_0, m_ui->diagrambutton_1, m_ui->diagrambutton_2};

    // set_wow_question_html clears page_loaded before navigating and waits for this to set it
    // again.
    connect(WebBrowser1, &WebBrowser::completed, this, [this] { m_program.run.page_loaded = true; });
    connect(WebBrowser1, &WebBrowser::openExternally, this,
            [this](const QString &target) { m_program.seams.shellOpen->open(this, target, 1); });
    WebBrowser1->folders = [this] { return QStringList{m_program.install.resource_folder, m_program.install.program_folder}; };

    // The white panel keeps its dark text on a dark desktop too.
    Frame1->setPalette(designedPalette(Qt::white));
    QPalette navy = Gauge1->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    Gauge1->setPalette(navy);
    QPalette red = the_gauge->palette();
    red.setColor(QPalette::Window, Qt::red);
    the_gauge->setPalette(red);
    whatdoin->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Shown only while they have something to show.
    for (QWidget *w : std::initializer_list<QWidget *>{Gauge1, the_gauge, m_ui->lbltimeleft, lbltime, m_ui->sidePicture, cmd_buttons[2], cmd_buttons[3]})
        w->hide();
    for (int i = 0; i < 3; ++i) {
        exhibitbutton[i]->hide();
        diagrambutton[i]->hide();
        // Record slots are numbered from 1 and buttons from 0, so button i shows exhibits[i + 1];
        // an empty slot does nothing. The window is shown before it is looked up and given the
        // file.
        connect(exhibitbutton[i], &QPushButton::clicked, this, [this, i] {
            const QString file = m_program.run.working.exhibits[i + 1];
            if (file.isEmpty())
                return;
            m_windows.show(WindowId::Exhibit);
            if (auto *w = m_windows.window<FileViewer>(WindowId::Exhibit))
                w->showFile(m_program.install.resource_folder + file, QStringLiteral("Exhibit %1").arg(i + 1));
        });
        connect(diagrambutton[i], &QPushButton::clicked, this, [this, i] {
            const QString file = m_program.run.working.diagrams[i + 1];
            if (file.isEmpty())
                return;
            m_windows.show(WindowId::Diagram);
            if (auto *w = m_windows.window<FileViewer>(WindowId::Diagram))
                w->showFile(m_program.install.resource_folder + file, QStringLiteral("Diagram %1").arg(i + 1));
        });
    }

    connect(cmd_buttons[0], &QPushButton::clicked, this, &quest::next_click);
    connect(cmd_buttons[1], &QPushButton::clicked, this, &quest::back_click);
    connect(cmd_buttons[2], &QPushButton::clicked, this, &quest::launch_dispatch);
    connect(cmd_buttons[3], &QPushButton::clicked, this, &quest::launch_dispatch);
    connect(cluebutton, &QPushButton::clicked, this, [this] {
        m_program.seams.dialogs->messageBox(this, m_program.run.working.clue, Dialogs::OkOnly, QStringLiteral("Clue"));
    });
    connect(cmdtutor, &QPushButton::clicked, this, [this] {
        // The player gets ".wmv" unless the name already holds it (exactly, in lower case).
        const QString &tutor = m_program.run.working.tutor;
        QString address = tutorBase(maker::tutorSite, m_program.header.test_number, tutor);
        if (!tutor.contains(QLatin1String(".wmv")))
            address += QStringLiteral(".wmv");
        m_program.seams.shellOpen->open(this, address, 1);
    });

    // Every 2 seconds timer1_timer updates the time left of a timed test. loadStep starts the
    // timer; unloadStep and the end of the test stop it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &quest::timer1_timer);

    buildMenus();
    // The form's size is the area below the menu bar.
    resize(width(), height() + menuBar()->sizeHint().height());
    // The given minimum of 636 x 464 counts the window frame (8 x 27 pixels).
    setMinimumSize(636 - 8, 464 - 27);
    // An application-wide filter lets eventFilter see key presses for any widget before the widget
    // does; unloadStep removes it.
    qApp->installEventFilter(this);
    new DefaultButtonKeys(this, [this] { return cmd_buttons[0]; });
    new FocusRing(m_ui->background);
}

quest::~quest() = default;

void quest::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Each action is named after its field as its object name; option toggles are checkable.
    auto action = [&](QMenu *menu, const char *name, const QString &text, bool checkable = false) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        return a;
    };
    QMenu *file = bar->addMenu(QStringLiteral("F&ile"));
    menu_printquestion = action(file, "menu_printquestion", QStringLiteral("&Print Question"));
    menu_quittest = action(file, "menu_quittest", QStringLiteral("&End and Grade This Quiz"));
    file->addSeparator();
    menu_exit = action(file, "menu_exit", QStringLiteral("E&xit Program"));

    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    menu_showwrong = action(options, "menu_showwrong", QStringLiteral("Show Answer when Wrong"), true);
    menu_showright = action(options, "menu_showright", QStringLiteral("Show Answer when Right"), true);
    menu_backbutton = action(options, "menu_backbutton", QStringLiteral("Back Button"), true);
    menu_shownumanswer = action(options, "menu_shownumanswer", QStringLiteral("Show # of Answers"), true);
    mnuEmbed = action(options, "mnuEmbed", QStringLiteral("Embed Media Player (for online tutor)"), true);
    QMenu *showAnswer = options->addMenu(QStringLiteral("When Showing Answer"));
    showAnswer->setObjectName(QStringLiteral("mnu_show_answer"));
    mnu_answer_at_top = action(showAnswer, "mnu_answer_at_top", QStringLiteral("Put Correct Answer near top"), true);
    mnu_answer_at_bottom = action(showAnswer, "mnu_answer_at_bottom", QStringLiteral("Put Correct Answer near bottom"), true);
    mnuSavefont = action(options, "mnuSavefont", QStringLiteral("Save Current Font Settings"));

    QMenu *format = bar->addMenu(QStringLiteral("For&mat Font"));
    menufont[1] = action(format, "menufont_1", QStringLiteral("Times New Roman"), true);
    menufont[2] = action(format, "menufont_2", QStringLiteral("Arial"), true);
    format->addSeparator();
    // Size entry k is labelled with kSizes[k]: entry 4 reads "Size 14".
    for (int k = 1; k <= 6; ++k)
        menusize[k] = action(format, qPrintable(QStringLiteral("menusize_%1").arg(k)), QStringLiteral("Size %1").arg(kSizes[k]), true);

    QMenu *mail = bar->addMenu(QStringLiteral("Email Se&ttings"));
    mnu_outlookexpress = action(mail, "mnu_outlookexpress", QStringLiteral("Outlook (Express)"), true);
    mnu_webmail = action(mail, "mnu_webmail", QStringLiteral("Web Based Email"), true);
    mnu_changeemailadd = action(mail, "mnu_changeemailadd", QStringLiteral("Change Email Address"));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    menu_contents = action(help, "menu_contents", QStringLiteral("&Contents"));
    menu_about = action(help, "menu_about", QStringLiteral("&About"));

    Program &p = m_program;
    // Print mode prints the answer and hides it without a modal loop; the window is then unloaded.
    connect(menu_printquestion, &QAction::triggered, this, [this] {
        show_answer(AnswerDisplay::Print);
        m_windows.unload(WindowId::theanswer);
    });
    connect(menu_quittest, &QAction::triggered, this, [this] {
        // A position one past the last question makes end_the_test, which subtracts one, leave it
        // at N.
        m_program.run.position = qint16(m_program.plan.N + 1);
        end_the_test();
    });
    connect(menu_exit, &QAction::triggered, this, [this] {
        if (m_program.seams.dialogs->messageBox(this, QStringLiteral("Are you sure you want to exit the program?"), Dialogs::YesNo,
                                                QStringLiteral("Exit Program?"))
            == Dialogs::Yes)
            m_program.seams.app->endProcess(0);
    });
    connect(menu_showwrong, &QAction::triggered, this, [this, &p] {
        // 1 - value swaps 0 and 1; the check mark follows the stored value.
        p.options.show_when_wrong = qint16(1 - p.options.show_when_wrong);
        menu_showwrong->setChecked(p.options.show_when_wrong == 1);
    });
    connect(menu_showright, &QAction::triggered, this, [this, &p] {
        p.options.show_when_right = qint16(1 - p.options.show_when_right);
        menu_showright->setChecked(p.options.show_when_right == 1);
    });
    connect(menu_backbutton, &QAction::triggered, this, [this, &p] {
        p.options.back_button = qint16(1 - p.options.back_button);
        menu_backbutton->setChecked(p.options.back_button == 1);
        // Back appears or disappears at once, without waiting for the next question.
        cmd_buttons[1]->setVisible(p.options.back_button == 1);
    });
    connect(menu_shownumanswer, &QAction::triggered, this, [this, &p] {
        p.options.number_hint = qint16(1 - p.options.number_hint);
        menu_shownumanswer->setChecked(p.options.number_hint == 1);
    });
    connect(mnuEmbed, &QAction::triggered, this, [this, &p] {
        // Any non-zero embed value counts as on and becomes 0.
        p.options.embed = p.options.embed ? 0 : 1;
        mnuEmbed->setChecked(p.options.embed != 0);
    });
    // The two placement entries behave as a pair of exclusive choices. The choice is stored in the
    // settings and applied to the header for this run.
    connect(mnu_answer_at_top, &QAction::triggered, this, [this, &p] {
        mnu_answer_at_top->setChecked(true);
        mnu_answer_at_bottom->setChecked(false);
        writeSetting(*p.seams.settings, keys::putanswer, QStringLiteral("top"));
        p.header.answer_placement = QStringLiteral("top");
    });
    connect(mnu_answer_at_bottom, &QAction::triggered, this, [this, &p] {
        writeSetting(*p.seams.settings, keys::putanswer, QStringLiteral("bottom"));
        p.header.answer_placement = QStringLiteral("bottom");
        mnu_answer_at_top->setChecked(false);
        mnu_answer_at_bottom->setChecked(true);
    });
    // Writes the current size and name as the saved font, which loadStep reads.
    connect(mnuSavefont, &QAction::triggered, this, [&p] {
        writeSetting(*p.seams.settings, keys::savedfont, QString::number(p.view.font_size));
        writeSetting(*p.seams.settings, keys::savedfontname, p.view.font_name);
    });
    // Font entries pass size index 0, so setFont takes the name branch with the entry's text.
    for (int k = 1; k <= 2; ++k)
        connect(menufont[k], &QAction::triggered, this, [this, k] { setFont(0, menufont[k]->text()); });
    // Size entries pass their index 1 to 6, so setFont takes the size branch.
    for (int k = 1; k <= 6; ++k)
        connect(menusize[k], &QAction::triggered, this, [this, k] { setFont(k, QString()); });
    connect(mnu_outlookexpress, &QAction::triggered, this, [this, &p] {
        mnu_outlookexpress->setChecked(true);
        mnu_webmail->setChecked(false);
        writeSetting(*p.seams.settings, keys::mailtype, QStringLiteral("outlook"));
        p.view.mail_type = QStringLiteral("outlook");
    });
    connect(mnu_webmail, &QAction::triggered, this, &quest::webmailClick);
    connect(mnu_changeemailadd, &QAction::triggered, this, &quest::changeEmailClick);
    connect(menu_contents, &QAction::triggered, this, [this] {
        m_program.seams.shellOpen->open(this, documentTarget(QStringLiteral("kavex.chm"), m_program.install.program_folder), 1);
    });
    connect(menu_about, &QAction::triggered, this, [this] {
        m_windows.unload(WindowId::About1);
        // Unloading first makes exec open a fresh About window; a window that is not a dialog is
        // not opened.
        if (auto *about = qobject_cast<QDialog *>(m_windows.load(WindowId::About1)))
            about->exec();
    });
}

void quest::webmailClick()
{
    Program &p = m_program;
    mnu_outlookexpress->setChecked(false);
    mnu_webmail->setChecked(true);
    writeSetting(*p.seams.settings, keys::mailtype, QStringLiteral("web"));
    // The mail type is stored before the address is asked for. The loop below ends only on a
    // non-empty answer.
    QString email = readSetting(*p.seams.settings, keys::email);
    // The web mail service needs the address: ask until one is given.
    while (email.isEmpty())
        email = p.seams.dialogs->inputBox(this, QStringLiteral("Please Enter your Email Address."), QStringLiteral("Web Based Mail"));
    writeSetting(*p.seams.settings, keys::email, email);
    p.view.mail_type = QStringLiteral("web");
}

void quest::changeEmailClick()
{
    Program &p = m_program;
    const QString current = readSetting(*p.seams.settings, keys::email);
    QString answer = p.seams.dialogs->inputBox(this, QStringLiteral("Please Enter your Email Address."), QStringLiteral("Web Based Mail"), current);
    // An empty answer keeps the current address, so this never clears a stored address.
    if (answer.isEmpty())
        answer = current;
    writeSetting(*p.seams.settings, keys::email, answer);
}

QString quest::statusLine(bool atLoad) const
{
    const Program &p = m_program;
    const QString letter = quizLetter(p.plan.quiz_option);
    // The line at load starts with the program title; later lines leave it out.
    if (atLoad)
        return maker::programTitle + QStringLiteral("-Quiz ") + letter + QStringLiteral("-   ") + p.header.test_name
            + QStringLiteral(" v") + p.header.version;
    return QStringLiteral("Quiz ") + letter + QStringLiteral("      ") + p.header.test_name + QStringLiteral(" v") + p.header.version;
}

// Resets per-run state, reads the font and mail settings into the menus, mirrors the options in
// the check marks, then centres the window and starts the timer. Answer labels 1 to 6 become
// "A.\t" to "F.\t".
void quest::loadStep()
{
    Program &p = m_program;
    RunState &run = p.run;
    SettingsStore &store = *p.seams.settings;
    // 1.
    for (int i = 1; i <= 6; ++i)
        run.labels[i] = QString(QChar(u'A' + i - 1)) + QStringLiteral(".\t");
    // Any first_page other than 123 makes the next page write load the blank page first.
    run.first_page = 1;
    run.first_answer_page = 1;
    // 2. Layout measurements for resizing.
    m_browserHeightDiff = 460 - 385;
    // resizeEvent keeps the height gap measured here (460 - 385, 75 pixels), this side panel width
    // and the distance of the bottom bar from the form's bottom.
    m_sidePanelWidth = Frame1->width();
    m_barBottomDistance = 460 - frame2->y();
    // 3. Page font and mail type.
    m_program.view.font_size = 12;
    // Without a value from readSettingStrict, 12 stays and a type mismatch is logged.
    if (const auto v = readSettingStrict(store, keys::savedfont))
        m_program.view.font_size = *v;
    else
        m_log.failure(errTypeMismatch, QStringLiteral("quest form Load()"));
    m_program.view.font_name = readSetting(store, keys::savedfontname);
    // Only a size equal to a kSizes entry gets a check mark; a saved 11 checks none.
    for (int k = 1; k <= 6; ++k)
        menusize[k]->setChecked(kSizes[k] == m_program.view.font_size);
    menufont[1]->setChecked(false);
    menufont[2]->setChecked(false);
    if (m_program.view.font_name == menufont[1]->text()) {
        menufont[1]->setChecked(true);
    } else if (m_program.view.font_name == menufont[2]->text()) {
        menufont[2]->setChecked(true);
    } else {
        // An unknown or empty saved name falls back to the first font entry's name, which is
        // written back for later runs.
        m_program.view.font_name = QStringLiteral("Times New Roman");
        writeSetting(store, keys::savedfontname, m_program.view.font_name);
        menufont[1]->setChecked(true);
    }
    // Any other mail type leaves both entries as built, unchecked.
    m_program.view.mail_type = readSetting(store, keys::mailtype);
    if (m_program.view.mail_type == QLatin1String("outlook")) {
        mnu_outlookexpress->setChecked(true);
        mnu_webmail->setChecked(false);
    } else if (m_program.view.mail_type == QLatin1String("web")) {
        mnu_outlookexpress->setChecked(false);
        mnu_webmail->setChecked(true);
    }
    // 4. to 6.
    mnuEmbed->setChecked(p.options.embed == 1);
    p.plan.retake_request = 0;
    menu_showright->setChecked(p.options.show_when_right == 1);
    menu_showwrong->setChecked(p.options.show_when_wrong == 1);
    menu_shownumanswer->setChecked(p.options.number_hint == 1);
    menu_backbutton->setChecked(p.options.back_button == 1);
    // Anything but "bottom", empty included, counts as top.
    mnu_answer_at_top->setChecked(p.header.answer_placement != QLatin1String("bottom"));
    mnu_answer_at_bottom->setChecked(p.header.answer_placement == QLatin1String("bottom"));
    // 7.
    whatdoin->setText(statusLine(true));
    // 8.
    if (p.edition.partner_code == QLatin1String("plw")) {
        QPixmap pm;
        if (pm.load(p.install.program_folder + QStringLiteral("plumwerksside.jpg"))) {
            m_ui->sidePicture->setPixmap(pm);
            m_ui->sidePicture->show();
        } else {
            m_log.failure(errFileNotFound, QStringLiteral("quest form Load()"));
        }
    }
    centreWindow(this);
    Timer1->start();
}

// Stops the timer, removes the application-wide filter installed by the constructor and unloads
// the setup window.
void quest::unloadStep()
{
    Timer1->stop();
    qApp->removeEventFilter(this);
    m_windows.unload(WindowId::pick_a_quiz);
}

// The event itself never closes the window; closing goes through the registry's unload.
void quest::closeEvent(QCloseEvent *e)
{
    e->ignore();
    // A test under way is not thrown away by a stray close: the candidate says so first.
    const RunState &run = m_program.run;
    // A test counts as under way while it has not ended and the position is 1 to N. Any answer
    // other than Yes keeps the window.
    const bool underWay = !m_ended && run.position >= 1 && run.position <= m_program.plan.N;
    if (underWay
        && m_program.seams.dialogs->messageBox(this, QStringLiteral("End this test? Your answers so far will be lost."),
                                               int(Dialogs::YesNo) | int(Dialogs::Question), QStringLiteral("End Test"))
            != Dialogs::Yes)
        return;
    m_windows.unload(WindowId::quest);
}

void quest::releasePaints()
{
    m_holdPaints = false;
    if (m_heldPaint) {
        m_heldPaint = false;
        // One update request at low priority repaints whatever was held; it is posted, so work
        // already queued runs first.
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

bool quest::event(QEvent *e)
{
    // While paints are held, update requests are swallowed and remembered. The widgets stay dirty,
    // so the one request posted later paints them all.
    if (e->type() == QEvent::UpdateRequest && m_holdPaints) {
        m_heldPaint = true;  // the widgets stay marked for repainting
        return true;
    }
    // Activation makes sure the setup window is loaded (it stays hidden).
    if (e->type() == QEvent::WindowActivate && m_windows.activatedFromAnotherWindow(this))
        m_windows.load(WindowId::pick_a_quiz);
    return QMainWindow::event(e);
}

bool quest::eventFilter(QObject *o, QEvent *e)
{
    // The window sees every key first: Alt alone sends the focus to the page.
    if (e->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(o);
        auto *k = static_cast<QKeyEvent *>(e);
        // Only keys with Alt and no other modifier, in this window, count.
        if (w && w->window() == this && k->modifiers() == Qt::AltModifier) {
            const bool inPage = w == WebBrowser1 || WebBrowser1->isAncestorOf(w);
            WebBrowser1->setFocus();
            // An answer's letter pressed on a button goes on to the page, so
            // Alt+B chooses answer B wherever the focus was.
            if (!inPage && k->key() >= Qt::Key_A && k->key() <= Qt::Key_F) {
                // A copy goes to the page because returning true consumes the original. It is sent
                // to the browser's focus proxy when it has one.
                QKeyEvent again(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat());
                QApplication::sendEvent(WebBrowser1->focusProxy() ? WebBrowser1->focusProxy() : WebBrowser1, &again);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void quest::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (isMinimized())
        return;
    QWidget *c = centralWidget();
    const int w = c->width(), h = c->height();
    // Tiny sizes, as while the window is being created, are skipped.
    if (w < 10 || h < 10)
        return;
    // The browser takes the width left by the side panel and 9 pixels and the height less the gap,
    // each at least 100. For an 800 x 500 area with a 150 pixel panel, it is 641 x 425, with the
    // panel at x 641. The bottom bar is centred, 68 pixels up when no positive distance was
    // measured.
    const int browserHeight = qMax(100, h - m_browserHeightDiff);
    const int browserWidth = qMax(100, w - m_sidePanelWidth - 9);
    WebBrowser1->setGeometry(0, 1, browserWidth, browserHeight);
    Frame1->setGeometry(browserWidth, 1, m_sidePanelWidth, browserHeight);
    frame2->move((w - frame2->width()) / 2, h - (m_barBottomDistance > 0 ? m_barBottomDistance : 68));
}

void quest::giveFocus(QWidget *w)
{
    // Inside a step the widget is only remembered and StepScope applies it at the end; outside a
    // step it takes the focus at once.
    if (m_stepDepth > 0) {
        m_focusAfterStep = w;  // the last move of the step wins
        return;
    }
    m_focusAfterStep = nullptr;
    w->setFocus();
}

// Radio, check, fill and window-simulation pages take the keyboard; every other kind leaves it on
// the buttons.
bool quest::pageTakesFocus() const
{
    const QString &kind = m_program.run.input_kind;
    return kind == kinds::radio || kind == kinds::check || kind == kinds::fill || kind == kinds::winSim;
}

// Resets the record, the position and the right count, lets the study record note the start, then
// shows the first question.
void quest::start_first_question()
{
    RunState &run = m_program.run;
    run.current_record = 0;
    run.position = 0;
    m_program.run.right_count = 0;
    study::testStarted(m_program, this);
    show_quest();
}

void quest::waitForPageLoaded()
{
    // A nested event loop waits until page_loaded is set. The clock counts in whole seconds, so
    // the wait lasts 1 to 2 seconds at most. The method returns whether or not the page loaded.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QEventLoop loop;
    // The completion ends the wait at once; the short ticks only bound it.
    connect(WebBrowser1, &WebBrowser::completed, &loop, &QEventLoop::quit);
    // Each pass runs the loop until the page completes or a 10 ms tick fires, then checks the flag
    // and the time again.
    while (!m_program.run.page_loaded && QDateTime::currentSecsSinceEpoch() - start < 2) {
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void quest::set_wow_question_html(const QString &page)
{
    RunState &run = m_program.run;
    // The blank page and the no-select script prefix are set up once; 123 marks that done, and
    // later writes reuse them.
    if (run.first_page != 123) {
        run.first_page = 123;
        m_program.view.page_prefix = build_no_select_script();
        run.page_loaded = false;
        WebBrowser1->navigate(QStringLiteral("FILE://") + m_program.install.resource_folder + QStringLiteral("blank.htm"));
        waitForPageLoaded();
    }
    // Font, focus and exhibit hooks go in with the write: the candidate sees
    // the finished page at once, never the page re-flowing step by step.
    WebBrowser::PageExtras extras;
    // A font size below 1 gives 12 points.
    extras.fontPoints = m_program.view.font_size < 1 ? 12 : m_program.view.font_size;
    extras.fontFamily = m_program.view.font_name;
    extras.focusFirstControl = true;
    extras.arrowKeys = true;
    // Clicks on hooked elements call HTML_Click on this window by name.
    extras.hookTarget = this;
    extras.hookMethod = QStringLiteral("HTML_Click");
    // A page that takes the keyboard gets it before the write, so its first
    // frame already shows where the focus is; a focus-in afterwards would
    // paint the page a second time.
    if (pageTakesFocus()) {
        m_focusAfterStep = nullptr;
        WebBrowser1->setFocus();
    }
    // The window repaints while the engine works on the page.
    releasePaints();
    // The page is the stored prefix, the given HTML and the closing tags.
    WebBrowser1->writePage(m_program.view.page_prefix + page + QStringLiteral("</body></html>"), extras);
}

void quest::show_quest()
{
    StepScope step(*this);
    Program &p = m_program;
    RunState &run = p.run;
    TestPlan &plan = p.plan;
    // 1.
    run.next_pressed = 0;
    // Next is enabled and the launch, exhibit and diagram buttons hidden; the code below shows
    // those the new question needs.
    cmd_buttons[0]->setEnabled(true);
    cmd_buttons[2]->hide();
    cmd_buttons[3]->hide();
    for (int i = 0; i < 3; ++i) {
        exhibitbutton[i]->hide();
        diagrambutton[i]->hide();
    }
    // Next takes the focus first; focusForAnswer moves it later, and inside the step only the last
    // giveFocus counts.
    giveFocus(cmd_buttons[0]);
    // 2., 3. and 7. to 13.: the model decides the next question.
    const QuestionStep next = testRun().advance(*p.seams.random);
    // 4.
    QString caption = QStringLiteral("Kavex Practice Test for ") + p.header.test_name + QStringLiteral(" - Question ")
        + vbStr(qint64(run.position)) + QStringLiteral(" of") + vbStr(qint64(plan.N));
    if (p.edition.foreign_edition && p.edition.edition_code.toUpper() == QLatin1String("ZODIRODO"))
        caption = QStringLiteral("Corvala") + QStringLiteral(" ") + QStringLiteral("Practice Test for: ") + p.header.test_name
            + QStringLiteral(" - Question ") + vbStr(qint64(run.position)) + QStringLiteral(" of") + vbStr(qint64(plan.N));
    setWindowTitle(caption);
    // 5.
    const bool live = p.options.live_scoring == 1;
    // Gauges, percentage and score are shown only with live scoring.
    for (QWidget *w : {the_gauge, Gauge1, static_cast<QWidget *>(Percent_Right), static_cast<QWidget *>(score), static_cast<QWidget *>(Label2)})
        w->setVisible(live);
    // 6.
    cmd_buttons[1]->setVisible(p.options.back_button == 1);
    // The end is checked after the title and buttons are set. A bad record is logged and the page
    // stays as it was.
    if (next.ended) {
        end_the_test();
        return;
    }
    if (next.badRecord) {
        m_log.failure(errSubscript, QStringLiteral("show_quest()"));
        return;
    }
    QuestionRecord &record = p.questions[next.record];
    qid->setText(vbStr(qint64(record.qid)));
    question_number->setText(vbStr(qint64(run.position)));
    giveFocus(cmd_buttons[0]);
    // 14.
    prepareSimulatorTask();
    // 15.
    cluebutton->hide();
    // A clue button appears for a non-blank clue, never on sim pages; prepareSimulatorTask writes
    // their clue to sim_showme.txt instead.
    if (!vbTrim(run.working.clue).isEmpty())
        cluebutton->show();
    if (run.input_kind == kinds::sim)
        cluebutton->hide();
    setExhibitAndDiagramButtons();
    cmdtutor->hide();
    // 16.
    applyImagePaths(run.working, p.install.resource_folder);
    // A missing page opening is logged, and the page is still written with whatever
    // read_page_opening returned.
    bool openingOk = true;
    const QString opening = read_page_opening(p.install.program_folder, &openingOk);
    if (!openingOk)
        m_log.failure(errFileNotFound, QStringLiteral("show_quest()"));
    set_wow_question_html(opening + testRun().questionHtml(p.view, p.install.resource_folder, p.header.test_number));
    study::questionShown(p);
    // 17. The focus goes where the candidate answers: into the page when it
    // holds answers (a Space or typed text must reach them, not Next), to the
    // launch button of a hands-on task, otherwise to Next.
    focusForAnswer();
}

void quest::focusForAnswer()
{
    if (pageTakesFocus()) {
        // The view took the keyboard right before the write and keeps it
        // when the step ends.
        giveFocus(WebBrowser1);
        return;
    }
    // Launch buttons 2 and 3 are tried in that order. isHidden, not isVisible, judges them, so
    // this also works while the window itself is hidden.
    for (QPushButton *launch : {cmd_buttons[2], cmd_buttons[3]}) {
        if (!launch->isHidden()) {
            giveFocus(launch);
            return;
        }
    }
    giveFocus(cmd_buttons[0]);
}

void quest::prepareSimulatorTask()
{
    Program &p = m_program;
    const QString &kind = p.run.input_kind;
    const QuestionRecord &w = p.run.working;
    const QString outHere = QDir::current().filePath(QStringLiteral("out.ini"));
    // Depending on the input kind, old result files are removed and a launch button is shown:
    // button 3 for drag-and-drop, button 2 for the simulator kinds, none for any other kind. Every
    // question starts with no task program started.
    p.run.task_program_started = false;
    if (kind == kinds::dragDrop) {
        QFile::remove(findFileIgnoringCase(outHere));
        // The program writes, and the judging reads, the program folder's file.
        QFile::remove(findFileIgnoringCase(taskResultFile(p.install.program_folder, w)));
        cmd_buttons[3]->show();
    } else if (kind == kinds::msSim || kind == kinds::msSim2) {
        // A result left from an earlier run of the same task must not count.
        QFile::remove(findFileIgnoringCase(taskResultFile(p.install.program_folder, w)));
        cmd_buttons[2]->show();
    } else if (kind == kinds::winSim) {
        // The current directory's out.ini is removed only while the program folder holds an
        // OUT.ini.
        if (QFile::exists(findFileIgnoringCase(p.install.program_folder + QStringLiteral("OUT.ini"))))
            QFile::remove(findFileIgnoringCase(outHere));
        cmd_buttons[2]->show();
    } else if (kind == kinds::sim) {
        // The files are written to the current directory, so an old demonstration
        // is removed there as well as in the program folder.
        QFile::remove(p.install.program_folder + QStringLiteral("sim_showme.txt"));
        QFile::remove(QDir::current().filePath(QStringLiteral("sim_showme.txt")));
        QStringList refused;
        // sim.txt holds the question as one line. answers.txt holds the trimmed non-blank answers,
        // one per line, with blank positions left out.
        refused << writeLines(QDir::current().filePath(QStringLiteral("sim.txt")), {w.question});
        if (!w.clue.isEmpty())
            refused << writeLines(QDir::current().filePath(QStringLiteral("sim_showme.txt")), {w.clue});
        QStringList grading;
        for (int i = 1; i <= kAnswerPositions; ++i) {
            if (!vbTrim(w.answers[i]).isEmpty())
                grading << vbTrim(w.answers[i]);
        }
        refused << writeLines(QDir::current().filePath(QStringLiteral("answers.txt")), grading);
        // Each refused write is logged on its own.
        for (const QString &why : refused) {
            if (!why.isEmpty())
                m_log.failure(errPathFileAccess, QStringLiteral("show_quest()"), why);
        }
        // The out-file of an earlier task must not grade this one.
        if (QFile::exists(findFileIgnoringCase(outIniPath(p.install.program_folder))))
            QFile::remove(findFileIgnoringCase(outIniPath(p.install.program_folder)));
        cmd_buttons[2]->show();
    }
}

void quest::setExhibitAndDiagramButtons()
{
    const QuestionRecord &w = m_program.run.working;
    for (int i = 1; i <= kSlots; ++i) {
        const QString e = vbTrim(w.exhibits[i]);
        // An exhibit button appears only for a slot naming a ".TXT" file, in any case.
        exhibitbutton[i - 1]->setVisible(!e.isEmpty() && e.toUpper().contains(QLatin1String(".TXT")));
        const QString d = vbTrim(w.diagrams[i]);
        // Diagram slots holding a simulator marker get no button.
        diagrambutton[i - 1]->setVisible(!d.isEmpty() && !isSimulatorMarker(d));
    }
    if (w.diagrams[2] == QLatin1String("1900") || w.diagrams[2] == QLatin1String("2950"))
        diagrambutton[1]->hide();
}

void quest::launch_dispatch()
{
    // Diagram slot 1 holds the task marker. Unmarked tasks run the lab program with exhibit slot 2
    // as argument, unless that slot names a ".TXT" file.
    const QString &m = m_program.run.working.diagrams[1];
    if (m == kMarkerDragDrop)
        launch_dnd();
    else if (m == kMarkerDesktopSim)
        launch_MSsim();
    else if (m == kMarkerDesktopSim2)
        launch_MSsim2();
    else if (m == kMarkerWinSim)
        launch_WinSim();
    else {
        const QString lab = vbTrim(m_program.run.working.exhibits[2]);
        if (!lab.toUpper().contains(QLatin1String(".TXT")))
            startProgram(m_program.install.program_folder + QStringLiteral("quorlab"), {lab}, QStringLiteral("launch_MSsim()"));
    }
}

static QString taskCode(const Program &p)
{
    // Product number, "Q" and the first answer, trimmed: product "70" and answer "12" give
    // "70Q12".
    return vbTrim(p.header.product_number + QStringLiteral("Q") + p.run.working.answers[1]);
}

void quest::clearTaskResultBeforeLaunch()
{
    // Whatever result file exists now predates this run of the program.
    const QString file = taskResultFile(m_program.install.program_folder, m_program.run.working);
    // Marks the task program started; prepareSimulatorTask resets this for each question.
    if (!file.isEmpty())
        QFile::remove(findFileIgnoringCase(file));
    m_program.run.task_program_started = true;
}

void quest::launch_dnd()
{
    clearTaskResultBeforeLaunch();
    startProgram(m_program.install.program_folder + QStringLiteral("Pellant"), {taskCode(m_program)}, QStringLiteral("launch_dnd()"));
}

void quest::launch_MSsim()
{
    clearTaskResultBeforeLaunch();
    const QString sims = m_program.install.program_folder + QStringLiteral("Sims") + QDir::separator();
    startProgram(sims + QStringLiteral("merrox"), {taskCode(m_program)}, QStringLiteral("launch_MSsim()"));
}

void quest::launch_MSsim2()
{
    clearTaskResultBeforeLaunch();
    // This simulator gets the task code with ".dnd" appended.
    startProgram(m_program.install.program_folder + QStringLiteral("tavo5"), {taskCode(m_program) + QStringLiteral(".dnd")},
                 QStringLiteral("launch_MSsim()"));
}

void quest::launch_WinSim()
{
    // Exhibit slot 2 holds a whole command line relative to the program folder.
    QStringList parts = QProcess::splitCommand(m_program.run.working.exhibits[2]);
    // An empty command line launches nothing.
    if (parts.isEmpty())
        return;
    QString program = parts.takeFirst();
    // A trailing ".exe" in any case is dropped: "Tool.EXE a b" runs the program folder's "Tool"
    // with "a" and "b".
    if (program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        program.chop(4);
    startProgram(m_program.install.program_folder + program, parts, QStringLiteral("launch_MSsim()"));
}

void quest::startProgram(const QString &program, const QStringList &arguments, const QString &context)
{
    // Programs run in the current directory, where the sim files are written; a failed start is
    // logged under the caller's name.
    if (!m_program.seams.processStart->start(program, arguments, QDir::currentPath()))
        m_log.failure(errFileNotFound, context);
}

void quest::storeAnswer(bool forBack)
{
    const RunState &run = m_program.run;
    PageAnswer answer;
    const QString &kind = run.input_kind;
    // Window-simulation pages are read as radio answers only for Next. For Back they pass an empty
    // answer, like every kind not read from the form.
    const bool radio = kind == kinds::radio || (!forBack && kind == kinds::winSim);
    if (radio || kind == kinds::check || kind == kinds::fill) {
        // One read of the whole form: each field read apart would cost a round trip.
        const WebBrowser::AnswerForm form = WebBrowser1->readAnswerForm();
        // Reads at most the page's answer count and never past kAnswerPositions.
        for (int k = 1; k <= run.answer_count && k <= kAnswerPositions; ++k) {
            if (radio)
                answer.chosen[k] = form.radio[k];
            else if (kind == kinds::check)
                answer.chosen[k] = form.checkBox[k];
        }
        if (kind == kinds::fill)
            answer.typed = form.text;
    }
    // forBack passes the answer as kept and unjudged.
    testRun().takeAnswer(answer, forBack);
}

void quest::next_click()
{
    // After the end, or while expiry results wait, Next does nothing.
    if (m_ended || m_resultsPending)
        return;
    StepScope step(*this);
    holdPaints();
    // next_pressed stays -1 for the step; show_quest sets it back to 0.
    m_program.run.next_pressed = -1;
    giveFocus(WebBrowser1);
    storeAnswer(false);
    whatdoin->setText(statusLine(false));
    check_answer();
    // The time may have run out while the answer was on screen: the verdict is
    // counted, and the results follow instead of the next question.
    if (m_resultsPending)
        return;
    show_quest();
}

void quest::back_click()
{
    if (m_ended || m_resultsPending)
        return;
    StepScope step(*this);
    holdPaints();
    giveFocus(WebBrowser1);
    // The answer is kept, unjudged, before the model steps back.
    storeAnswer(true);
    testRun().stepBack();
    // The exhibit and diagram windows of the page being left are closed.
    m_windows.unload(WindowId::Diagram);
    m_windows.unload(WindowId::Exhibit);
    show_quest();
}

void quest::check_answer()
{
    // One model serves the judging, the score and the show-answer decision.
    TestRun model = testRun();
    const int r = m_program.run.current_record;
    // A record outside 1 to kMaxQuestions is neither judged nor scored.
    if (r < 1 || r > kMaxQuestions)
        return;
    const bool right = model.judge(m_program.install.program_folder);
    study::answerJudged(m_program, this);
    // Said before the answer window opens, so the verdict is heard first.
    const LiveScore s = model.score();
    announce(this, QStringLiteral("Question %1 %2. Score: %3 of %4 right.")
                       .arg(m_program.run.position)
                       .arg(right ? QStringLiteral("right") : QStringLiteral("wrong"))
                       .arg(s.right)
                       .arg(s.judged));
    // show_answer is modal, so the score and categories update after its window closes.
    if (model.showsAnswerAfter(right))
        show_answer();
    calculate_score();
    recount_categories();
}

void quest::calculate_score()
{
    Program &p = m_program;
    const LiveScore s = testRun().score();
    score->setText(s.text());
    score->setAccessibleName(QStringLiteral("Score: %1 of %2 right").arg(s.right).arg(s.judged));
    // The percentage label changes only when the score defines one.
    if (const auto pct = s.percent())
        Percent_Right->setText(vbStr(*pct) + QStringLiteral("%"));
    if (s.judged == 0) {
        the_gauge->hide();  // nothing judged yet: no red share to draw
    } else {
        const double share = s.wrongShare();
        // The red bar's height is the wrong share of the gauge: 3 wrong of 12 on a 200 pixel gauge
        // gives 50 pixels, drawn from the gauge's top.
        const int height = int(share * Gauge1->height());
        the_gauge->setGeometry(Gauge1->x(), Gauge1->y(), Gauge1->width(), height);
        // Below 20 twips the red bar is not drawn.
        the_gauge->setVisible(share * 2175 >= 20 && p.options.live_scoring == 1);
    }
    // The right count is kept in the run state for later use.
    p.run.right_count = qint16(s.right);
}

void quest::recount_categories()
{
    testRun().recountCategories();
}

TestRun quest::testRun()
{
    Program &p = m_program;
    // Built anew from the program's questions, categories, plan, options and run state each time
    // it is asked for.
    return TestRun(p.questions, p.cats, p.plan, p.options, p.run);
}

void quest::timer1_timer()
{
    Program &p = m_program;
    // Only a test whose timing is on counts down.
    if (p.options.timed_test != timing::on)
        return;
    const std::optional<double> timeLeft = testRun().timeLeft(p.seams.clock->now());
    // With no time left, timing stops, results are marked pending and paints are released. The box
    // below runs inside a step, so the results open when the box closes, or when an outer step
    // that was already running ends.
    if (!timeLeft) {
        p.options.timed_test = timing::stopped;
        m_resultsPending = true;
        releasePaints();
        {
            StepScope step(*this);  // the box's own loop must not end the test under us
            p.seams.dialogs->messageBox(this, QStringLiteral("Time has expired"));
        }
        return;
    }
    const double left = *timeLeft;
    setWindowTitle(QStringLiteral("Practice Test for ") + p.header.test_name + QStringLiteral(" - Question ") + vbStr(qint64(p.run.position))
                   + QStringLiteral(" of") + vbStr(qint64(p.plan.N)) + QStringLiteral(" ---  Time Left:") + vbStr(left) + QStringLiteral(" min."));
    lbltime->setText(vbStr(left) + QStringLiteral(" min."));
}

void quest::showResultsAfterExpiry()
{
    m_resultsPending = false;
    // Guards against showing the results twice.
    if (m_ended)
        return;
    m_ended = true;
    Timer1->stop();
    m_windows.unload(WindowId::finalscore);
    m_windows.show(WindowId::finalscore);
}

// Counts one more completed run of the product and steps the position back one, to the last
// question shown. It then writes the answer flags, opens a fresh final score window, saves the
// history and unloads this window.
void quest::end_the_test()
{
    Program &p = m_program;
    m_ended = true;
    m_resultsPending = false;
    releasePaints();
    Timer1->stop();
    // 1. One more completed test.
    const SettingKey counter = keys::num_times(p.header.product_number);
    // The counter is read as a number, so a missing value gives 1 after the increment.
    writeSetting(*p.seams.settings, counter, QString::number(qint64(readSettingNumber(*p.seams.settings, counter)) + 1));
    // 2.
    p.run.position = qint16(p.run.position - 1);
    // 3.
    QString refused;
    // A failed write is logged only when it gives a reason.
    if (!writeAnswerFlags(p.plan, answerFlagsFileName(p.header.test_number, p.plan.student_name), &refused) && !refused.isEmpty())
        m_log.failure(errPathFileAccess, QStringLiteral("end_the_test()"), refused);
    // 4. and 5.
    m_windows.unload(WindowId::finalscore);
    m_windows.show(WindowId::finalscore);
    // The history is saved once the final score window is shown.
    if (auto *results = m_windows.window<finalscore>(WindowId::finalscore))
        results->save_history();
    // 6.
    m_windows.unload(WindowId::quest);
}

void quest::setFont(int sizeIndex, const QString &name)
{
    SettingsStore &store = *m_program.seams.settings;
    // Index 1 to 6 sets the size; any other index sets the name, an empty name giving the first
    // font entry's name.
    if (sizeIndex >= 1 && sizeIndex <= 6) {
        m_program.view.font_size = qint16(kSizes[sizeIndex]);
        writeSetting(store, keys::savedfont, QString::number(m_program.view.font_size));
        for (int k = 1; k <= 6; ++k)
            menusize[k]->setChecked(k == sizeIndex);
    } else {
        m_program.view.font_name = name.isEmpty() ? QStringLiteral("Times New Roman") : name;
        writeSetting(store, keys::savedfontname, m_program.view.font_name);
        menufont[1]->setChecked(menufont[1]->text() == m_program.view.font_name);
        menufont[2]->setChecked(menufont[2]->text() == m_program.view.font_name);
    }
    // The page is written anew in the new font; what was chosen or typed on
    // it so far is kept, unjudged, as Back keeps it.
    storeAnswer(true);
    // repeat asks the model for the same question again; show_quest rewrites it in the new font.
    testRun().repeat();
    show_quest();
}

void quest::show_answer(AnswerDisplay display)
{
    StepScope step(*this);
    releasePaints();
    Program &p = m_program;
    RunState &run = p.run;
    const int r = run.current_record;
    // A record outside 1 to kMaxQuestions shows nothing.
    if (r < 1 || r > kMaxQuestions)
        return;
    // 1. and 4.
    run.working = p.questions[r];
    // The verdict is set only for a right or wrong status; otherwise the previous verdict stays.
    if (p.questions[r].status == status::right)
        run.verdict = verdicts::right;
    else if (p.questions[r].status == status::wrong)
        run.verdict = verdicts::wrong;
    // 2., 5. to 8.
    const QString composed = composeAnswerText(p, p.install.resource_folder);
    // 9.
    m_windows.unload(WindowId::theanswer);
    // The answer window was unloaded just before, so a fresh one is loaded; anything but the
    // answer window shows nothing.
    auto *answer = qobject_cast<theanswer *>(m_windows.load(WindowId::theanswer));
    if (!answer)
        return;
    answer->cmdtutor->hide();
    answer->set_wow_explanation_html(composed + taskChecksHtml(p.questions, p.run));
    announce(answer, verdictInWords(p.questions, p.run));
    // 10.
    answer->webLink = lastWebLink(composed);
    answer->webcmd->setVisible(!answer->webLink.isEmpty());
    // 11. and 12.
    centreWindow(answer);
    // Print prints the answer and hides its window without a modal loop. Otherwise the window runs
    // modally and is unloaded when it closes.
    if (display == AnswerDisplay::Print) {
        answer->Command2_Click();
        answer->hide();
        return;
    }
    answer->exec();
    m_windows.unload(WindowId::theanswer);
}

void quest::HTML_Click(const QString &whichClicked)
{
    // Only "1", "2" and "3" are accepted; each opens that exhibit slot's file from the resource
    // folder through the shell.
    if (whichClicked != QLatin1String("1") && whichClicked != QLatin1String("2") && whichClicked != QLatin1String("3"))
        return;
    const int slot = whichClicked.toInt();
    m_program.seams.shellOpen->open(this, m_program.install.resource_folder + m_program.run.working.exhibits[slot], 1);
}

}  // namespace kz
