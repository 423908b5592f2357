/*
 * Drives the setup window, where the student picks a quiz, its question count, options, categories
 * and saver timings, and then starts a test. The constructor builds the designed form, exposes its
 * controls as public pointers for other windows and tests, and wires each tab and the menu bar.
 * loadStep fills the controls from the loaded bank and stored settings.
 * start_the_quiz_from_command1 copies the controls into the program's TestPlan and TestOptions,
 * opens the test window, builds and orders the asked list, then hides this window. The count box
 * howmanyq changes only through the VScroll2 spinner and the keys filtered from it, and is always
 * kept within countBound.
 */
#include "pick_a_quiz.h"
#include "ui_pick_a_quiz.h"
#include "ui/formhelpers.h"

#include "bank/bankfill.h"
#include "setup/bankmenu.h"
#include "results/studentfiles.h"
#include "saver/saversetup.h"
#include "setup/testplan.h"
#include "setup/upgrade.h"
#include "testrun/testrun.h"
#include "ui/testwindow.h"
#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "shell/settingsstore.h"
#include "shell/shelltarget.h"
#include "study/studymenu.h"
#include "study/studysession.h"
#include "ui/accessibility.h"
#include "ui/artwork.h"
#include "ui/defaultbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QRegularExpression>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSaveFile>
#include <QTimer>

namespace kz {

namespace {
// The designed font may be missing and its stand-in runs wider: a wrapped
// caption that would be cut off gets smaller until it fits its box.
void shrinkToFit(QLabel *l)
{
    QFont f = l->font();
    // Steps down half a point at a time and stops at the first size whose wrapped text fits both
    // width and height. If nothing fits, the loop ends at the first size not above 6, e.g. 6 from
    // a 9-point start. A label at 6 points or less is left as it is.
    for (; f.pointSizeF() > 6; f.setPointSizeF(f.pointSizeF() - 0.5)) {
        // Measured in a box of the label's width and 1000 pixels tall, so the height returned is
        // what the wrapped text needs.
        const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, l->width(), 1000), Qt::TextWordWrap | l->alignment(), l->text());
        if (need.height() <= l->height() && need.width() <= l->width())
            break;
    }
    l->setFont(f);
}

QPushButton *whiteButton(QPushButton *b)
{
    // A white button names its text colour too: a dark desktop would write white on it.
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; border: 1px solid #7a869a; border-radius: 3px; padding: 2px; }"
                                    "QPushButton:hover { background: #eef4fb; } QPushButton:pressed { background: #dbe7f5; }"
                                    "QPushButton:disabled { color: #6d6d6d; }"));
    // Returns the button so the call can wrap an expression.
    return b;
}
}  // namespace

pick_a_quiz::pick_a_quiz(Program &program, WindowRegistry &windows, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::pick_a_quiz>()), m_program(program), m_windows(windows),
      m_log(program.seams.clock, QStringLiteral("pick_a_quiz"), QStringLiteral("pick_a_quiz form load()"))
{
    m_ui->setupUi(this);
    applyPointSizes(this);
    setWindowIcon(artwork::windowIcon());
    QPalette pal = m_ui->background->palette();
    pal.setColor(QPalette::Window, QColor(46, 118, 171));
    m_ui->background->setPalette(pal);
    // The style sheets come below, once the fonts and colours are in place: a
    // control with a style sheet keeps the font and palette it had then.

    // The controls the other windows and the tests reach.
    SSTab1 = m_ui->SSTab1;
    // Index 0 stays null so which_quiz[k] lines up with quiz numbers 1..6 used by selectedQuiz,
    // selectQuiz and which_quiz_Click.
    which_quiz = {nullptr, m_ui->which_quiz_1, m_ui->which_quiz_2, m_ui->which_quiz_3, m_ui->which_quiz_4, m_ui->which_quiz_5, m_ui->which_quiz_6};
    Command1 = m_ui->Command1;
    askwrong = m_ui->askwrong;
    howmanyq = m_ui->howmanyq;
    howmany = m_ui->howmany;
    VScroll2 = m_ui->VScroll2;
    cmdbackccna = m_ui->cmdbackccna;
    frmCCNASelect = m_ui->frmCCNASelect;
    txtstudentname = m_ui->txtstudentname;
    savesettings = m_ui->savesettings;
    cmd_reset_user_history = m_ui->cmd_reset_user_history;
    Kavex_P_A_Q = m_ui->Kavex_P_A_Q;
    PLW_P_A_Q = m_ui->PLW_P_A_Q;
    restore_defaults = m_ui->restore_defaults;
    Command2 = m_ui->Command2;
    cmd_flashcards = m_ui->cmd_flashcards;
    cmdSaveSet = m_ui->cmdSaveSet;
    answer_when_wrong = m_ui->answer_when_wrong;
    answer_when_right = m_ui->answer_when_right;
    timeron = m_ui->timeron;
    random_questions = m_ui->random_questions;
    random_answers = m_ui->random_answers;
    scoregraph = m_ui->scoregraph;
    backb = m_ui->backb;
    showhowmanyanswers = m_ui->showhowmanyanswers;
    chkEmbed = m_ui->chkEmbed;
    chkRadio = m_ui->chkRadio;
    timeamount = m_ui->timeamount;
    VScroll1 = m_ui->VScroll1;
    timeamountlabel = m_ui->timeamountlabel;
    lst_cats_to_ask = m_ui->lst_cats_to_ask;
    lst_cats_not_to_ask = m_ui->lst_cats_not_to_ask;
    cmd_remove_cat = m_ui->cmd_remove_cat;
    cmd_remove_all_cat = m_ui->cmd_remove_all_cat;
    cmd_add_cat = m_ui->cmd_add_cat;
    cmd_add_all_cat = m_ui->cmd_add_all_cat;
    cmd_start_cat_quiz = m_ui->cmd_start_cat_quiz;
    Label12 = m_ui->Label12;
    cmdSet = m_ui->cmdSet;
    cmdok = m_ui->cmdok;
    chkRandom = m_ui->chkRandom;
    lbldisplayans = m_ui->lbldisplayans;
    lbldisplaycorr = m_ui->lbldisplaycorr;
    VScroll4 = m_ui->VScroll4;
    VScroll3 = m_ui->VScroll3;

    connectGeneralTab();
    connectOptionsTab();
    connectCategoriesTab();
    connectSaverTab();
    buildMenus();
    new FocusRing(m_ui->background);
}

pick_a_quiz::~pick_a_quiz() = default;

void pick_a_quiz::connectGeneralTab()
{
    // Each radio button passes its own number to which_quiz_Click, so the caption and the count
    // follow the choice.
    for (int k = 1; k <= 6; ++k)
        connect(which_quiz[k], &QRadioButton::clicked, this, [this, k] { which_quiz_Click(k); });
    m_ui->howmanyq->setBackgroundRole(QPalette::Base);
    connect(VScroll2, &QScrollBar::valueChanged, this, &pick_a_quiz::VScroll2_Change);
    // The count is set from the keyboard too: Alt+Q or Tab reaches the spinner,
    // the arrows step it and typed digits replace it.
    VScroll2->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Clearing cat_test makes this an ordinary start; startCategoryQuiz sets it to -1 instead.
        m_program.cats.cat_test = 0;
        start_the_quiz_from_command1();
    });
    cmdbackccna->hide();

    const std::array<QRadioButton *, 3> ccna{m_ui->CCNA_Select_1, m_ui->CCNA_Select_2, m_ui->CCNA_Select_3};
    // The three exam-option buttons report 1..3 to ccnaSelectClick.
    for (int i = 1; i <= 3; ++i)
        connect(ccna[i - 1], &QRadioButton::clicked, this, [this, i] { ccnaSelectClick(i); });
    connect(m_ui->cmdNextButton, &QPushButton::clicked, this, [this] { frmCCNASelect->hide(); });
    connect(cmdbackccna, &QPushButton::clicked, this, [this] {
        frmCCNASelect->show();
        frmCCNASelect->raise();
    });
    frmCCNASelect->hide();
    // While the exam-option frame shows, its "&Next" is the default button.
    new DefaultButtonKeys(this, [this]() -> QAbstractButton * {
        return frmCCNASelect->isVisible() ? m_ui->cmdNextButton : Command1;
    });

    // The name is only held here; it is cleaned and stored when a quiz starts.
    connect(txtstudentname, &QLineEdit::textChanged, this, [this](const QString &t) { m_studentName = t; });
    whiteButton(savesettings);
    connect(savesettings, &QPushButton::clicked, this, &pick_a_quiz::saveSettings);
    whiteButton(cmd_reset_user_history);
    connect(cmd_reset_user_history, &QPushButton::clicked, this, &pick_a_quiz::resetHistory);
}

void pick_a_quiz::connectOptionsTab()
{
    for (QPushButton *b : {restore_defaults, Command2, cmd_flashcards, cmdSaveSet})
        whiteButton(b);
    connect(restore_defaults, &QPushButton::clicked, this, &pick_a_quiz::learningMode);
    connect(Command2, &QPushButton::clicked, this, &pick_a_quiz::simulatorMode);
    connect(cmd_flashcards, &QPushButton::clicked, this, &pick_a_quiz::flashCards);
    // Runs after applyPointSizes, so the fit is measured with the final font.
    shrinkToFit(m_ui->lbl_show);
    shrinkToFit(m_ui->lbl_radio);

    timeamount->setStyleSheet(QStringLiteral("background: #c0c0c0; color: black;"));
    connect(timeron, &QCheckBox::clicked, this, &pick_a_quiz::timeron_Click);
    // The bar's value v shows as |200 - v| minutes, so the minutes run opposite to the bar: v 170
    // shows 30.
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { timeamount->setText(QString::number(qAbs(200 - v))); });
    // The minutes show only for a timed quiz.
    timeamount->hide();
    VScroll1->hide();
    timeamountlabel->hide();

    connect(cmdSaveSet, &QPushButton::clicked, this, &pick_a_quiz::saveSettings);
    // The radio option takes effect in the program's options at once; it is stored only by
    // saveSettings.
    connect(chkRadio, &QCheckBox::clicked, this, [this] { m_program.options.radio = chkRadio->isChecked(); });
}

void pick_a_quiz::connectCategoriesTab()
{
    // A long caption on a small button: it wraps like the original two-line button.
    cmd_start_cat_quiz->setStyleSheet(QStringLiteral("text-align: center;"));
    connect(cmd_remove_cat, &QPushButton::clicked, this, &pick_a_quiz::remove_the_cats);
    connect(cmd_add_cat, &QPushButton::clicked, this, &pick_a_quiz::add_the_cats);
    connect(cmd_remove_all_cat, &QPushButton::clicked, this, &pick_a_quiz::remove_all_cats);
    connect(cmd_add_all_cat, &QPushButton::clicked, this, &pick_a_quiz::add_all_cats);
    connect(lst_cats_to_ask, &QListWidget::itemDoubleClicked, this, &pick_a_quiz::remove_the_cats);
    connect(lst_cats_not_to_ask, &QListWidget::itemDoubleClicked, this, &pick_a_quiz::add_the_cats);
    connect(cmd_start_cat_quiz, &QPushButton::clicked, this, &pick_a_quiz::startCategoryQuiz);
}

void pick_a_quiz::connectSaverTab()
{
    connectSaverInstallation(m_program, this, cmdSet, Label12);
    // Both saver spinners share secondsSpinner, each with its own remembered value, which loadStep
    // sets to 3 and 6.
    connect(VScroll4, &QScrollBar::valueChanged, this, [this](int v) { secondsSpinner(VScroll4, lbldisplayans, m_remembered4, v); });
    connect(VScroll3, &QScrollBar::valueChanged, this, [this](int v) { secondsSpinner(VScroll3, lbldisplaycorr, m_remembered3, v); });
    connect(cmdok, &QPushButton::clicked, this, &pick_a_quiz::saveConfiguration);
}

void pick_a_quiz::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Adds a named action to a menu and connects it to a member function or lambda on this window.
    auto action = [&](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    // BankMenu takes this window as its QObject parent and puts its entries in File ahead of Save
    // Settings and Exit.
    new BankMenu(this, file, m_program);  // the user's own question banks
    mnu_savesettings = action(file, "mnu_savesettings", QStringLiteral("Save Settings"), &pick_a_quiz::saveSettings);
    mnu_exit = action(file, "mnu_exit", QStringLiteral("E&xit Program"), &pick_a_quiz::exitProgram);
    QMenu *history = bar->addMenu(QStringLiteral("Histor&y"));
    mnu_viewtestscorehistory = action(history, "mnu_viewtestscorehistory", QStringLiteral("View Test Score History"), &pick_a_quiz::viewHistory);
    mnu_resetuserhistory = action(history, "mnu_resetuserhistory", QStringLiteral("Reset User History"), &pick_a_quiz::resetHistory);
    addStudyEntries(m_program, *this, history);
    QMenu *mode = bar->addMenu(QStringLiteral("Testing M&ode"));
    mnu_simulatormode = action(mode, "mnu_simulatormode", QStringLiteral("Simulator Mode"), &pick_a_quiz::simulatorMode);
    mnu_learningmode = action(mode, "mnu_learningmode", QStringLiteral("Learning Mode (default)"), &pick_a_quiz::learningMode);
    // Alt+U resets the history and Alt+S starts the quiz: these two menus take other letters.
    QMenu *update = bar->addMenu(QStringLiteral("U&pdate"));
    mnu_checkforupgrade = action(update, "mnu_checkforupgrade", QStringLiteral("Check for Upgrade"), &pick_a_quiz::checkForUpgrade);
    // A bare action on the bar itself, next to the File menu entry; both call saveSettings.
    mnu_savesettings_bar = bar->addAction(QStringLiteral("Save Settin&gs"));
    mnu_savesettings_bar->setObjectName(QStringLiteral("mnu_savesettings_bar"));
    connect(mnu_savesettings_bar, &QAction::triggered, this, &pick_a_quiz::saveSettings);
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    mnu_contents = action(help, "mnu_contents", QStringLiteral("&Contents"),
                          [this] { m_program.seams.shellOpen->open(this, documentTarget(QStringLiteral("kavex.chm"), m_program.install.program_folder), 1); });
    mnu_about = action(help, "mnu_about", QStringLiteral("&About"), [this] {
        // Unloading first makes each showing load a fresh about window, which then runs modally.
        m_windows.unload(WindowId::About1);
        if (auto *about = qobject_cast<QDialog *>(m_windows.load(WindowId::About1)))
            about->exec();
    });
}

void pick_a_quiz::loadStep()
{
    Program &p = m_program;
    SettingsStore &store = *p.seams.settings;

    // 1. Saver spinners.
    m_remembered4 = 3;
    m_remembered3 = 6;
    {
        // Signals are blocked so setting the bars does not run secondsSpinner. The bars equal
        // their remembered values, so the next move is a single step.
        const QSignalBlocker b4(VScroll4), b3(VScroll3);
        VScroll4->setValue(3);
        VScroll3->setValue(6);
    }
    // 2. Logo picture of the installation.
    {
        QPixmap pm;
        if (pm.load(p.install.program_folder + QStringLiteral("oemsplash.gif"))) {
            Kavex_P_A_Q->setPixmap(pm);
        } else {
            // A picture that exists but does not load is logged as invalid, a missing one as not
            // found; either way the built-in about picture is shown.
            m_log.failure(QFileInfo::exists(p.install.program_folder + QStringLiteral("oemsplash.gif")) ? errInvalidPicture : errFileNotFound);
            Kavex_P_A_Q->setPixmap(artwork::aboutPicture(devicePixelRatioF()));
        }
    }
    // 3. and 4. Exam-option frame, refill of the start bank, bank size; 6. per-test reset.
    const bool examFrame = reloadBankForTest(p);
    if (examFrame) {
        frmCCNASelect->show();
        frmCCNASelect->raise();
        m_ui->CCNA_Select_1->setChecked(true);
        cmdbackccna->show();
    }
    // Any fill error text is logged as file-not-found, whatever it says.
    if (!p.last_fill_error.isEmpty())
        m_log.failure(errFileNotFound);
    // 5. No categories: no category tab.
    SSTab1->setTabVisible(2, p.cats.has_categories != 0);
    // 7.
    p.seams.random->reseedFromClock();
    // 8.
    m_studentName = readSetting(store, keys::studentname);
    txtstudentname->setText(m_studentName);
    // 9.
    {
        const QSignalBlocker b(VScroll2);
        // The bar is parked at 1000 without running VScroll2_Change; only the direction of later
        // moves against m_vscroll2Previous counts.
        VScroll2->setValue(1000);
        m_vscroll2Previous = 1000;
    }
    // 10. Option settings.
    const QString saved = readSetting(store, keys::savesettings);
    p.header.answer_placement = readSetting(store, keys::putanswer);
    // A stored value that does not convert gives no value; the control or option keeps its state
    // and a type mismatch is logged.
    if (const auto v = readSettingStrict(store, keys::showAnswers))
        showhowmanyanswers->setChecked(*v != 0);
    else
        m_log.failure(errTypeMismatch);
    if (const auto v = readSettingStrict(store, keys::EmbedWM))
        p.options.embed = *v;
    else
        m_log.failure(errTypeMismatch);
    // Only the trimmed text "1" turns the radio option on.
    const bool radioOn = vbTrim(readSetting(store, keys::radio)) == QLatin1String("1");
    chkRadio->setChecked(radioOn);
    p.options.radio = radioOn;
    // 11.
    if (p.plan.N == 0 && p.plan.quiz_size > 0)
        p.plan.N = p.plan.quiz_size;
    // shownCount caps quizzes 1-4 at a quarter of the bank.
    howmanyq->setText(QString::number(shownCount(selectedQuiz())));
    describeCount();
    howmany->setText(QString::number(p.plan.bank_size));
    if (examFrame)
        m_ui->lblHowMany->setText(QString::number(p.plan.bank_size));
    // 12. Saved options.
    if (saved == QLatin1String("saved")) {
        timeamount->setText(vbTrim(vbStr(readSettingNumber(store, keys::timedminutes))));
        timeron->setChecked(readSettingNumber(store, keys::timedtest) != 0);
        answer_when_wrong->setChecked(readSettingNumber(store, keys::answerwhenwrong) != 0);
        answer_when_right->setChecked(readSettingNumber(store, keys::answerwhenright) != 0);
        random_questions->setChecked(readSettingNumber(store, keys::randomquestions1) != 0);
        random_answers->setChecked(readSettingNumber(store, keys::randomanswers1) != 0);
        backb->setChecked(readSettingNumber(store, keys::backb) != 0);
        scoregraph->setChecked(readSettingNumber(store, keys::scoregraph1) != 0);
        chkEmbed->setChecked(p.options.embed != 0);
    }
    // 13.
    timeron_Click();
    // 14. A retake of the questions just missed starts at once.
    p.plan.immediate_retake = 0;
    // A retake selects the requested quiz, asks only the wrong ones and starts at once. The
    // request is cleared afterwards so a later load does not start it again.
    if (p.plan.retake_request > 0) {
        p.plan.immediate_retake = 1;
        selectQuiz(p.plan.retake_request);
        askwrong->setChecked(true);
        start_the_quiz_from_command1();
        p.plan.retake_request = 0;
    }
    // 15. Partner pictures.
    if (p.edition.partner_code == QLatin1String("plw")) {
        QPixmap pm;
        if (pm.load(p.install.program_folder + QStringLiteral("plumwerkspick.jpg")))
            PLW_P_A_Q->setPixmap(pm);
        else
            m_log.failure(errFileNotFound);
        Kavex_P_A_Q->hide();
        SSTab1->setTabText(3, QStringLiteral("PlumWerks Study Saver"));
    }
    // The window opens centred whoever shows it (the welcome window, the last
    // flash card, the results window).
    centreWindow(this);
}

void pick_a_quiz::unloadStep()
{
    // Unloading this window also unloads the welcome window.
    m_windows.unload(WindowId::Welcome);
}

bool pick_a_quiz::event(QEvent *e)
{
    // activateStep runs only when m_windows.activatedFromAnotherWindow reports true, not on every
    // activation.
    if (e->type() == QEvent::WindowActivate && m_windows.activatedFromAnotherWindow(this))
        activateStep();
    return QMainWindow::event(e);
}

void pick_a_quiz::activateStep()
{
    // Refilling resets both lists: categories moved to the not-asked list return to the asked
    // list.
    refillCategoryLists();
    Command1->setFocus();
}

void pick_a_quiz::closeEvent(QCloseEvent *e)
{
    // The close itself is refused, so closing always goes through the registry's unload.
    e->ignore();
    m_windows.unload(WindowId::pick_a_quiz);
}

int pick_a_quiz::selectedQuiz() const
{
    for (int k = 1; k <= 6; ++k) {
        if (which_quiz[k]->isChecked())
            return k;
    }
    // With no button checked, quiz 1 is assumed.
    return 1;
}

void pick_a_quiz::selectQuiz(int k)
{
    if (k < 1 || k > 6)
        return;
    const bool was = which_quiz[k]->isChecked();
    which_quiz[k]->setChecked(true);
    // which_quiz_Click runs only when the choice actually changes.
    if (!was)
        which_quiz_Click(k);
}

void pick_a_quiz::which_quiz_Click(int k)
{
    if (k <= 4) {
        // Quizzes 1-4 are captioned A-D: k 3 gives "Start Quiz -C-". Quizzes 5 and 6 take the
        // whole-bank count from howmany.
        Command1->setText(QStringLiteral("Start Quiz -%1-").arg(QChar(u'A' + (k - 1))));
        howmanyq->setText(QString::number(shownCount(k)));
    } else {
        Command1->setText(QStringLiteral("Final Exam"));
        howmanyq->setText(howmany->text());
    }
    describeCount();
}

int pick_a_quiz::shownCount(int k) const
{
    // A count carried over from a whole-bank test or a larger bank is more
    // than a quiz holds; the box shows what the start will actually ask.
    const TestPlan &plan = m_program.plan;
    if (k >= 1 && k <= 4)
        return qMax(0, qMin<int>(plan.N, plan.bank_size / 4));
    return plan.N;
}

int pick_a_quiz::countBound() const
{
    const TestPlan &plan = m_program.plan;
    const int k = selectedQuiz();
    // Quizzes 1-4 are bounded by N as well, so the spinner can only lower their count below what
    // loadStep set.
    return (k == 5 || k == 6) ? plan.bank_size : qMin<int>(plan.N, plan.bank_size / 4);
}

void pick_a_quiz::VScroll2_Change(int value)
{
    int n = int(vbVal(howmanyq->text()));
    // The bar moves one step from its parked value. A larger value lowers the count, never below
    // 1: count 5 with the bar 1000→1001 gives 4. A smaller value raises it, up to countBound. An
    // equal value keeps the count but rewrites it as a plain number.
    if (value > m_vscroll2Previous) {
        // The down arrow.
        n -= 1;
        if (n <= 0)
            n = 1;
    } else if (value < m_vscroll2Previous) {
        n += 1;
        const int bound = countBound();
        if (n > bound)
            n = bound;
    }
    howmanyq->setText(QString::number(n));
    m_vscroll2Previous = value;
    // Any spinner step ends digit entry, so the next typed digit replaces the count.
    m_typingCount = false;
    describeCount();
}

void pick_a_quiz::typeCount(QChar digit)
{
    // The first digit replaces the count, the next ones add to it; the count
    // stays between 1 and what the spinner could reach.
    const QString typed = (m_typingCount ? howmanyq->text() : QString()) + digit;
    // With bound 40: typing "3" then "7" gives 37; a further "5" gives 375, clamped to 40. Entry
    // then ends because 40 differs from 375, so the next digit starts over. A first "0" shows 1
    // for the same reason. left(5) keeps toInt within range, and qMax keeps the upper bound at
    // least 1.
    const int n = qBound(1, typed.left(5).toInt(), qMax(1, countBound()));
    howmanyq->setText(QString::number(n));
    m_typingCount = n == typed.toInt();
    describeCount();
}

void pick_a_quiz::describeCount()
{
    // The count reaches assistive tools through the scroll bar's description, refreshed after
    // every change.
    VScroll2->setAccessibleDescription(howmanyq->text() + QStringLiteral(" questions; the arrow keys or typed digits change the number"));
}

bool pick_a_quiz::eventFilter(QObject *o, QEvent *e)
{
    // Gaining focus restarts entry, so the first digit typed replaces the count.
    if (o == VScroll2 && e->type() == QEvent::FocusIn)
        m_typingCount = false;
    if (o == VScroll2 && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString text = k->text();
        const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        // Digits with Alt or Ctrl pass on, so mnemonics and shortcuts still work. Consumed digits
        // never reach the scroll bar.
        if (digit && !(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            typeCount(text[0]);
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            // Backspace drops the last digit: "37" becomes "3". An emptied count shows 1 and ends
            // entry, so the next digit replaces it.
            const QString shorter = howmanyq->text().chopped(qMin<qsizetype>(1, howmanyq->text().size()));
            howmanyq->setText(QString::number(qMax(1, shorter.toInt())));
            m_typingCount = !shorter.isEmpty();
            describeCount();
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void pick_a_quiz::secondsSpinner(QScrollBar *bar, QLabel *lbl, int &remembered, int value)
{
    // Below the remembered value adds one, above subtracts one down to 1. Example: label 3, bar
    // 3→2 shows 4.
    if (value == remembered)
        return;
    int count = int(vbVal(lbl->text()));
    if (value < remembered)
        count += 1;
    else
        count = qMax(1, count - 1);
    lbl->setText(QString::number(count));
    // Back to where it was, so the next movement is again a single step.
    const QSignalBlocker b(bar);
    bar->setValue(remembered);
}

void pick_a_quiz::timeron_Click()
{
    const bool on = timeron->isChecked();
    timeamount->setVisible(on);
    timeamountlabel->setVisible(on);
    VScroll1->setVisible(on);
}

void pick_a_quiz::learningMode()
{
    timeamount->setText(QStringLiteral("30"));
    timeron->setChecked(false);
    // Called directly because setChecked does not emit clicked, which is the signal timeron_Click
    // is connected to.
    timeron_Click();
    answer_when_wrong->setChecked(true);
    answer_when_right->setChecked(false);
    random_questions->setChecked(true);
    random_answers->setChecked(true);
    scoregraph->setChecked(true);
    backb->setChecked(true);
    // Only the controls change; nothing is stored until saveSettings.
    m_program.seams.dialogs->messageBox(this, QStringLiteral("User Settings have been changed to enhance learning."),
                                        Dialogs::OkOnly, QStringLiteral("User Settings"));
}

void pick_a_quiz::simulatorMode()
{
    timeamount->setText(QStringLiteral("60"));
    timeron->setChecked(true);
    timeron_Click();
    answer_when_wrong->setChecked(false);
    answer_when_right->setChecked(false);
    random_questions->setChecked(true);
    random_answers->setChecked(true);
    scoregraph->setChecked(false);
    backb->setChecked(false);
    m_program.seams.dialogs->messageBox(this, QStringLiteral("User Settings have been changed to simulate the actual exam."));
}

void pick_a_quiz::saveSettings()
{
    SettingsStore &s = *m_program.seams.settings;
    // A check box is stored as vbStr of 0 or 1.
    auto box = [](QCheckBox *c) { return vbStr(qint64(c->isChecked() ? 1 : 0)); };
    writeSetting(s, keys::savesettings, QStringLiteral("saved"));
    writeSetting(s, keys::answerwhenwrong, box(answer_when_wrong));
    writeSetting(s, keys::answerwhenright, box(answer_when_right));
    writeSetting(s, keys::timedtest, box(timeron));
    // Only a text that is a number is stored; anything else leaves the key alone.
    if (const auto minutes = strictInt16(timeamount->text()))
        writeSetting(s, keys::timedminutes, vbStr(qint64(*minutes)));
    writeSetting(s, keys::randomanswers1, box(random_answers));
    writeSetting(s, keys::randomquestions1, box(random_questions));
    writeSetting(s, keys::scoregraph1, box(scoregraph));
    writeSetting(s, keys::backb, box(backb));
    writeSetting(s, keys::showAnswers, box(showhowmanyanswers));
    writeSetting(s, keys::radio, box(chkRadio));
    // EmbedWM is written as "1" or "0", which loadStep reads back as a strict number.
    writeSetting(s, keys::EmbedWM, chkEmbed->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The size read back is the test window's current one, which a stored
    // size that does not convert leaves as it is.
    rewriteSavedFont(s, m_program.view.font_size);
    m_program.seams.dialogs->messageBox(this, QStringLiteral("User Settings have been saved."));
}

void pick_a_quiz::saveConfiguration()
{
    SettingsStore &s = *m_program.seams.settings;
    // Stores the label counts; the scroll bars themselves never leave their remembered values.
    writeSetting(s, keys::aspeed, QString::number(qint64(vbVal(lbldisplayans->text()))));
    writeSetting(s, keys::cspeed, QString::number(qint64(vbVal(lbldisplaycorr->text()))));
    writeSetting(s, keys::RandQuestions, chkRandom->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void pick_a_quiz::flashCards()
{
    m_program.seams.dialogs->messageBox(
        this,
        QStringLiteral("Flash Cards are an additional study tool included free with Kavex Zerud.  Flash Cards show you ONLY the question "
                       "(no possible answers, exhibits, or diagrams).  NOTE:  Some questions may not make sense in this mode, which may "
                       "require the use of regular testing mode."),
        Dialogs::OkOnly, QStringLiteral("Kavex Flash Cards"));
    // Shown before this window is unloaded, so one of the program's windows stays open throughout.
    m_windows.show(WindowId::Security);
    m_windows.unload(WindowId::pick_a_quiz);
}

void pick_a_quiz::moveNames(QListWidget *from, QListWidget *to, bool all)
{
    int i = 0;
    // i advances only past kept items: takeItem shifts later items down, so the same index is
    // checked again. Names move as text and join the end of the target list.
    while (i < from->count()) {
        QListWidgetItem *item = from->item(i);
        if (all || item->isSelected()) {
            to->addItem(item->text());
            delete from->takeItem(i);
        } else {
            ++i;
        }
    }
}

void pick_a_quiz::add_the_cats()
{
    moveNames(lst_cats_not_to_ask, lst_cats_to_ask, false);
    lst_cats_not_to_ask->setFocus();
}

void pick_a_quiz::remove_the_cats()
{
    moveNames(lst_cats_to_ask, lst_cats_not_to_ask, false);
    lst_cats_to_ask->setFocus();
}

void pick_a_quiz::add_all_cats()
{
    moveNames(lst_cats_not_to_ask, lst_cats_to_ask, true);
    lst_cats_to_ask->setFocus();
}

void pick_a_quiz::remove_all_cats()
{
    moveNames(lst_cats_to_ask, lst_cats_not_to_ask, true);
    lst_cats_not_to_ask->setFocus();
}

void pick_a_quiz::refillCategoryLists()
{
    lst_cats_to_ask->clear();
    lst_cats_not_to_ask->clear();
    // Category names are 1-based; at most kMaxCategories are listed even when cat_count is larger.
    for (int i = 1; i <= m_program.cats.cat_count && i <= kMaxCategories; ++i)
        lst_cats_to_ask->addItem(m_program.cats.cat_names[i]);
}

void pick_a_quiz::startCategoryQuiz()
{
    Program &p = m_program;
    // A category quiz is quiz 5 over the chosen categories, never a wrong-answers retake; cat_test
    // -1 marks it.
    selectQuiz(5);
    askwrong->setChecked(false);
    p.cats.cat_test = -1;
    // The flags are cleared before the empty-list check, so a refused start leaves no category
    // chosen, though quiz 5 stays selected.
    for (int c = 1; c <= kChosenFlagsCleared; ++c)
        p.cats.cat_chosen[c] = 0;
    if (lst_cats_to_ask->count() == 0) {
        p.seams.dialogs->messageBox(this, QStringLiteral("You must select at least one category"));
        return;
    }
    for (int i = 0; i < lst_cats_to_ask->count(); ++i) {
        // Names match trimmed and ignoring case; every category with that name is marked -1, so
        // duplicates are all chosen.
        const QString name = vbTrim(lst_cats_to_ask->item(i)->text()).toLower();
        for (int c = 1; c <= p.cats.cat_count && c <= kMaxCategories; ++c) {
            if (vbTrim(p.cats.cat_names[c]).toLower() == name)
                p.cats.cat_chosen[c] = -1;
        }
    }
    start_the_quiz_from_command1();
}

void pick_a_quiz::ccnaSelectClick(int index)
{
    // When ccnaSelect returns false, the counts and lists stay as they were.
    if (!ccnaSelect(m_program, index))
        return;
    m_ui->lblHowMany->setText(QString::number(m_program.plan.bank_size));
    howmany->setText(QString::number(m_program.plan.bank_size));
    refillCategoryLists();
}

void pick_a_quiz::start_the_quiz_from_command1()
{
    Program &p = m_program;
    TestPlan &plan = p.plan;
    TestOptions &o = p.options;

    // 1.
    for (int c = 1; c <= kCountsCleared; ++c) {
        p.cats.cat_asked[c] = 0;
        p.cats.cat_right[c] = 0;
    }
    for (int r = 1; r <= kMaxQuestions; ++r) {
        p.questions[r].typed_answer.clear();
        p.run.task_checks[r].clear();  // what an earlier test's task checked
    }
    // 2.
    p.seams.random->reseedFromClock();
    // 3.
    o.timed_test = timeron->isChecked() ? 1 : 0;
    // The wait cursor is restored on both exits below: the early retake return and the normal end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Text is rounded half to even and clamped before narrowing: "30.5" gives 30, "31.5" gives 32.
    // Any limit under 1 becomes 1. N is likewise clamped to 0..kMaxQuestions.
    o.time_limit = qint16(qBound(-32768.0, roundHalfEven(vbVal(timeamount->text())), 32767.0));
    plan.N = qint16(qBound(0.0, roundHalfEven(vbVal(howmanyq->text())), double(kMaxQuestions)));
    if (o.time_limit < 1)
        o.time_limit = 1;
    // 4.
    plan.test_start_time = p.seams.clock->now();
    // 5.
    plan.student_name = cleanStudentName(m_studentName);
    // The cleaned name is stored for the next loadStep.
    writeSetting(*p.seams.settings, keys::studentname, plan.student_name);
    // 6.
    QString refused;
    // Answer flags come from the file for this test and student. A refusal is logged, but the
    // start goes on.
    readAnswerFlags(plan, answerFlagsFileName(p.header.test_number, plan.student_name), &refused);
    if (!refused.isEmpty())
        m_log.refusal(refused, QStringLiteral("start_the_quiz_from_command1()"));
    // 7.
    applyQuizOption(plan, selectedQuiz(), howmany->text() == howmanyq->text());
    // 8.
    p.run.right_count = 0;
    // 9.
    o.show_when_right = answer_when_right->isChecked() ? 1 : 0;
    o.show_when_wrong = answer_when_wrong->isChecked() ? 1 : 0;
    o.shuffle_questions = random_questions->isChecked() ? 1 : 0;
    o.shuffle_answers = random_answers->isChecked() ? 1 : 0;
    o.number_hint = showhowmanyanswers->isChecked() ? 1 : 0;
    o.embed = chkEmbed->isChecked() ? 1 : 0;
    o.back_button = backb->isChecked() ? 1 : 0;
    o.live_scoring = scoregraph->isChecked() ? 1 : 0;
    // 11. asks nothing on a retake with nothing missed. Said before the test window
    // opens: unloading that window again would unload this one and end the program.
    if (plan.immediate_retake == 1 && p.header.missed_count == 0) {
        buildAskedList(p, askwrong->isChecked());
        QApplication::restoreOverrideCursor();
        p.seams.dialogs->messageBox(this, QStringLiteral("You did not get any wrong."));
        plan.immediate_retake = 0;  // the window now serves an ordinary choice
        centreWindow(this);
        show();
        return;
    }
    // 10.
    QWidget *test = m_windows.show(WindowId::quest);
    if (test)
        test->repaint();
    // 11.
    buildAskedList(p, askwrong->isChecked());
    const bool keepOrder = study::applyStudySelection(p);  // a due review asks most overdue first
    // 12. and 13.
    premarkTest(plan, p.questions);
    // 14.
    if (o.shuffle_questions == 1 && plan.ask_wrong_mode != 1 && !keepOrder)
        shuffleAskedList(plan, p.cats, *p.seams.random);
    // 15. and 16.
    if (auto *run = dynamic_cast<TestWindow *>(test))
        run->start_first_question();
    // 17.
    p.header.missed_count = 0;
    // 18.
    QApplication::restoreOverrideCursor();
    hide();
}

void pick_a_quiz::viewHistory()
{
    Program &p = m_program;
    const QString file = historyFileName(p.header.product_number, studentNameForFiles(m_studentName));
    // No file means no quiz has been recorded for this name, so nothing is opened.
    if (!QFile::exists(file)) {
        p.seams.dialogs->messageBox(this, QStringLiteral("No history found for user ") + m_studentName
                                              + QStringLiteral(".  Please take a quiz first and try again."));
        return;
    }
    p.seams.shellOpen->open(this, QDir::current().absoluteFilePath(file), 3);
}

void pick_a_quiz::resetHistory()
{
    Program &p = m_program;
    const auto answer = p.seams.dialogs->messageBox(
        this, QStringLiteral("Are you sure you want to clear all history for user ") + m_studentName + QStringLiteral("?"),
        Dialogs::YesNo, QStringLiteral("Clear History?"));
    // Anything but Yes keeps the history.
    if (answer != Dialogs::Yes) {
        p.seams.dialogs->messageBox(this, QStringLiteral("History NOT cleared."));
        return;
    }
    const QString name = studentNameForFiles(m_studentName);
    const QString flags = answerFlagsFileName(p.header.test_number, name);
    QFile::remove(flags);
    QFile::remove(historyFileName(p.header.product_number, name));
    // Read again after the removal, so the plan's flags reflect the file just removed.
    readAnswerFlags(p.plan, flags);
    p.seams.dialogs->messageBox(this, m_studentName + QStringLiteral(" history has been cleared."));
}

void pick_a_quiz::exitProgram()
{
    const auto answer = m_program.seams.dialogs->messageBox(this, QStringLiteral("Are you sure you want to exit the program?"),
                                                            Dialogs::YesNo, QStringLiteral("Exit Program?"));
    if (answer == Dialogs::Yes)
        m_program.seams.app->endProcess(0);
}

void pick_a_quiz::checkForUpgrade()
{
    Program &p = m_program;
    // Fetch the version file, waiting for the whole reply (at most 15 seconds).
    std::optional<QByteArray> reply;
    // With no fetcher, or a failed fetch, the reply is empty. The fetch waits up to 15000 ms and
    // takes at most 4096 bytes.
    if (p.seams.fetch)
        reply = p.seams.fetch->get(p.edition.version_url, 15000, 4096);
    // An absent reply becomes empty text, decoded as Latin-1.
    const QString text = reply ? QString::fromLatin1(*reply) : QString();

    // "Version.txt" holds the reply as a quoted string; the last line read back is the offer.
    QString refused;
    const QString offered = storeAndReadOffer(p.install.program_folder + QStringLiteral("Version.txt"), text, &refused);
    if (!refused.isEmpty())
        m_log.refusal(refused, QStringLiteral("checkForUpgrade()"));

    // Three outcomes. A newer offer leads to the licence page on OK. An offer that compares above
    // "4.0" as text counts as up to date. Anything else, an empty offer included, is reported as
    // no connection.
    if (versionIsNewer(offered, p.header.version)) {
        if (p.seams.dialogs->messageBox(this, QStringLiteral("There is a update available.  Click OK to download"),
                                        Dialogs::OkCancel, QStringLiteral("Update Available"))
            == Dialogs::Ok)
            p.seams.shellOpen->open(this, maker::licencePage(), 1);
    } else if (offered > QLatin1String("4.0")) {
        p.seams.dialogs->messageBox(this, QStringLiteral("You have the latest version.  Thank you for using Kavex Software."));
    } else {
        p.seams.dialogs->messageBox(this, QStringLiteral("You will need to have an active connection to the Internet to check for updates."));
    }
}

}  // namespace kz
