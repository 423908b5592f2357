/*
 * Runs the first window of the program. The constructor builds the picture-button front page from
 * its designer form. loadStep then does the start-up work in a fixed numbered order before it
 * fills the captions and shows the window: program folder, start bank, edition and partner files,
 * then the derived header values. The please-wait, setup, About, results and Security windows are
 * all loaded, shown and unloaded through the shared window registry. Failures along the way go to
 * a per-window log and the load carries on. What the steps compute is stored in the shared Program
 * object for the other windows.
 */
#include "welcome.h"
#include "ui_welcome.h"
#include "ui/formhelpers.h"

#include "bank/bankfill.h"
#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "shell/safefile.h"
#include "shell/settingsstore.h"
#include "shell/shelltarget.h"
#include "shell/startupfiles.h"
#include "ui/accessibility.h"
#include "ui/artwork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace kz {

namespace {
// A caption drawn straight on the window's picture. A style sheet takes the
// label out of its window's palette: it names the text colour itself.
void seeThrough(QLabel *l, const char *colour = "black")
{
    // Without the translucent attribute and a transparent background, the label would paint its
    // own box over the background picture.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(QLatin1String(colour)));
}
}  // namespace

Welcome::Welcome(Program &program, WindowRegistry &windows, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::Welcome>()), m_program(program), m_windows(windows),
      m_log(program.seams.clock, QStringLiteral("Welcome"), QStringLiteral("Welcome form load()"))
{
    m_ui->setupUi(this);
    applyPointSizes(this);
    // White with dark text, whatever the desktop's palette.
    setPalette(designedPalette(Qt::white));
    setWindowIcon(artwork::windowIcon());
    const qreal dpr = devicePixelRatioF();

    Image1 = m_ui->Image1;
    cmd_start_real = m_ui->cmd_start_real;
    help_command = m_ui->help_command;
    About = m_ui->About;
    Command1 = m_ui->Command1;
    Label6 = m_ui->Label6;
    test_name = m_ui->test_name;
    txtTestDescription = m_ui->txtTestDescription;
    lblLabels_2 = m_ui->lblLabels_2;
    author_name2 = m_ui->author_name2;
    Label5 = m_ui->Label5;
    lRelease = m_ui->lRelease;
    lblFeedback = m_ui->lblFeedback;
    lblEULALink = m_ui->lblEULALink;
    Label7 = m_ui->Label7;
    lblOEMGreeting = m_ui->lblOEMGreeting;
    Image2 = m_ui->Image2;

    Image1->setPixmap(artwork::welcomeBackground(dpr));
    Image1->installEventFilter(this);
    // Each picture button gets a normal and a highlighted image at the screen's pixel ratio. The
    // current picture is recorded as the normal one to return to, and loadStep records it again at
    // its last step.
    const std::pair<PictureButton *, artwork::Button> pictures[] = {
        {cmd_start_real, artwork::Button::Start}, {help_command, artwork::Button::Help}, {About, artwork::Button::About}, {Command1, artwork::Button::Exit}};
    for (const auto &[b, which] : pictures) {
        b->setPicture(artwork::button(which, false, dpr));
        b->setHighlightedPicture(artwork::button(which, true, dpr));
        b->setNormalPicture(b->picture());
    }
    // The static_cast is needed because a braced list deduces one element type, so the ClickLabel
    // entries must be named as QLabel to share the list with the plain labels.
    for (QLabel *l : {Label6, txtTestDescription, lblLabels_2, author_name2, Label5, lRelease, static_cast<QLabel *>(Label7), lblOEMGreeting})
        seeThrough(l);
    for (QLabel *l : {test_name, static_cast<QLabel *>(lblFeedback), static_cast<QLabel *>(lblEULALink)})
        seeThrough(l, "blue");
    // The feedback link and the partner logo start hidden, and loadStep shows each only when its
    // condition holds. The greeting stays hidden.
    lblFeedback->hide();
    lblOEMGreeting->hide();
    Image2->hide();
    // The ring is parented to this window, which owns and deletes it.
    new FocusRing(this);

    connect(cmd_start_real, &QAbstractButton::clicked, this, &Welcome::start_quiz_click_sub);
    // The help path is built by appending to program_folder, so it relies on loadStep having set
    // that folder with a trailing separator.
    connect(help_command, &QAbstractButton::clicked, this,
            [this] { m_program.seams.shellOpen->open(this, documentTarget(QStringLiteral("kavex.chm"), m_program.install.program_folder), 1); });
    connect(About, &QAbstractButton::clicked, this, [this] {
        m_windows.unload(WindowId::About1);
        m_windows.show(WindowId::About1);
    });
    connect(Command1, &QAbstractButton::clicked, this, [this] { m_windows.exitRoutine(); });
    connect(lblFeedback, &ClickLabel::clicked, this, &Welcome::lblFeedback_Click);
    connect(lblEULALink, &ClickLabel::clicked, this, [this] {
        m_program.seams.shellOpen->open(this, QStringLiteral("file:///") + m_program.install.program_folder + QStringLiteral("EULA.txt"), 3);
    });
    connect(Label7, &ClickLabel::clicked, this, [this] { m_program.seams.shellOpen->open(this, maker::guaranteePage(), 1); });
}

Welcome::~Welcome() = default;

// The same four buttons, in start, help, about, exit order, feed the visibility, hover-restore and
// normal-picture loops.
QList<PictureButton *> Welcome::pictureButtons() const
{
    return {cmd_start_real, help_command, About, Command1};
}

void Welcome::loadStep()
{
    Program &p = m_program;
    TestHeader &h = p.header;

    // 1. The please-wait window.
    if (QWidget *w = m_windows.load(WindowId::loading)) {
        // repaint() paints at once, so the please-wait window appears before the slow start-up
        // steps below keep the event loop busy.
        centreWindow(w);
        w->show();
        w->repaint();
    }

    // 2. Program folder, always ending with a separator.
    p.install.program_folder = QDir::toNativeSeparators(p.install.executable_folder);
    if (!p.install.program_folder.endsWith(QDir::separator()))
        p.install.program_folder += QDir::separator();

    // 3. The start bank.
    if (!runStartBank(p))
        m_log.failure(errFileNotFound);

    // 4. Data base name and the question-feedback copy address.
    p.install.data_base_name = p.install.data_file_name;
    // Only a trailing .dat is cut. For example, bank.dat gives bank, so the copy address becomes
    // qc_bank@ followed by the maker's mail domain. A name without .dat is used whole.
    if (p.install.data_base_name.endsWith(QLatin1String(".dat")))
        p.install.data_base_name.chop(4);
    p.edition.qc_address = QStringLiteral("qc_") + p.install.data_base_name + QStringLiteral("@") + maker::mailDomain;

    // 5. Background picture of an edition, from the current directory.
    {
        QFile file;
        QString refused;
        QImage img;
        // If the open fails with a refusal text, that text is logged. Otherwise a null image is
        // logged as an invalid picture when the file exists, and as not found when it does not.
        if (openStudentFile(file, QStringLiteral("oemsplash.jpg"), QIODevice::ReadOnly, &refused)) {
            QImageReader reader(&file);
            img = reader.read();
        }
        if (!img.isNull())
            Image1->setPixmap(QPixmap::fromImage(img));
        else if (!refused.isEmpty())
            m_log.refusal(refused);
        else
            m_log.failure(QFileInfo::exists(QStringLiteral("oemsplash.jpg")) ? errInvalidPicture : errFileNotFound);
    }

    // 6. Edition file.
    p.edition.foreign_edition = false;
    {
        // The edition fields change only when the file exists. foreign_edition was reset just
        // above, so a missing file leaves it false. A refusal is logged whether or not the file
        // exists.
        const EditionInfo e = readEditionFile(QStringLiteral("oem.oem"));
        if (!e.refused.isEmpty())
            m_log.refusal(e.refused);
        if (e.exists) {
            p.edition.edition_code = e.code;
            p.edition.edition_support = e.support;
            for (int err : e.errors)
                m_log.failure(err);
            p.edition.foreign_edition = e.foreign;
        }
    }

    // 7. The results window of an earlier test.
    m_windows.unload(WindowId::finalscore);

    // 8. Hidden while it is filled.
    hide();
    // The flag makes sure the override cursor is pushed once and popped once, since Qt stacks
    // override cursors. unloadStep pops it if it is still set then.
    if (!m_waitCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }

    // 9. and 11. Start-up derivation (count, test number, QIDs, quizzes).
    deriveAtStartup(p);

    // 10.
    txtTestDescription->setText(h.description);
    // These captions are read from the header after deriveAtStartup has filled it.
    lRelease->setText(h.version);

    // 12.
    m_windows.unload(WindowId::quest);

    // 13.
    m_windows.hide(WindowId::loading);
    // The please-wait window is hidden and unloaded only now, so it stays up through every slow
    // step above.
    m_windows.unload(WindowId::loading);

    // 14.
    for (PictureButton *b : pictureButtons())
        b->setVisible(true);

    // 15. Partner branding.
    {
        // The partner file sits beside the program: program folder + base name + .log, for example
        // C:\kz\bank.log. A refusal is logged in preference to a read error. The found flag and
        // code are stored even when either one occurred.
        const PartnerInfo partner = readPartnerTagFile(p.install.program_folder + p.install.data_base_name + QStringLiteral(".log"));
        if (!partner.refused.isEmpty())
            m_log.refusal(partner.refused);
        else if (partner.error)
            m_log.failure(partner.error);
        p.edition.partner_found = partner.found;
        p.edition.partner_code = partner.code;
        lblOEMGreeting->hide();
        // Only this one partner code gets a logo. If the logo fails to load, Image2 is still shown
        // with whatever it held before, and the cause is logged.
        if (p.edition.partner_code == QLatin1String("plw")) {
            const QString logo = p.install.program_folder + QStringLiteral("plumwerkslogo.jpg");
            QPixmap pm;
            if (pm.load(logo))
                Image2->setPixmap(pm);
            else
                m_log.failure(QFileInfo::exists(logo) ? errInvalidPicture : errFileNotFound);
            Image2->show();
        }
    }

    // 16. and 17. Edition word and captions.
    QString editionWord;
    // editionWord stays empty unless the edition is foreign and its code matches regardless of
    // case. In that case a fixed word starts both the window title and Label6.
    if (p.edition.foreign_edition && p.edition.edition_code.toUpper() == QLatin1String("ZODIRODO"))
        editionWord = QStringLiteral("Corvala");
    test_name->setText(h.title_name);
    setWindowTitle(editionWord + QStringLiteral(" ") + QStringLiteral("Practice Test for: ") + h.title_name);
    author_name2->setText(h.feedback_address);
    Label6->setText(editionWord + QStringLiteral(" ") + QStringLiteral("Practice Test for:"));

    // 18. The feedback link after more than three completed tests.
    if (readSettingNumber(*p.seams.settings, keys::num_times(h.product_number)) > 3) {
        // The link shows once num_times for this product number is 4 or more. After
        // lblFeedback_Click has stored yes for survey_done, it reads Update Feedback instead.
        lblFeedback->show();
        if (readSetting(*p.seams.settings, keys::survey_done(h.product_number)) == QLatin1String("yes"))
            lblFeedback->setText(QStringLiteral("Update Feedback"));
    }

    // 19.
    p.plan.quiz_size = qint16(h.question_count / 4);

    // 20.
    repaint();
    // The wait cursor is popped before show, so the window does not appear with the busy cursor.
    // Only then does the start button take focus.
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    centreWindow(this);
    show();
    cmd_start_real->setFocus();

    // 21. Permission probe.
    int probeError = 0;
    QString probeRefused;
    // The probe tries the current directory. A refusal text is logged in preference to an error
    // number, and either way the user gets the permissions message.
    if (!probeWritePermission(QDir::currentPath(), &probeError, &probeRefused)) {
        if (!probeRefused.isEmpty())
            m_log.refusal(probeRefused);
        else if (probeError)
            m_log.failure(probeError);
        p.seams.dialogs->messageBox(this,
                                    QStringLiteral("You do not appear to have file system permissions.  Please log off and log on as administrator."),
                                    Dialogs::OkOnly, QStringLiteral("File Permissions"));
    }

    // 22. Started as the screen saver.
    if (p.install.command_line.startsWith(QLatin1String("aaaa"))) {
        // A command line starting with the fixed prefix puts the program in screen saver mode. The
        // welcome window, just shown, is hidden again and the Security window is shown instead.
        p.install.screen_saver_mode = 1;
        hide();
        m_windows.show(WindowId::Security);
    }

    // 23. What the hover restore puts back.
    for (PictureButton *b : pictureButtons())
        b->setNormalPicture(b->picture());
}

void Welcome::unloadStep()
{
    // The quiz, setup, results, exhibit and diagram windows are unloaded with this one. The About
    // and Security windows are not in the list.
    for (WindowId n : {WindowId::quest, WindowId::pick_a_quiz, WindowId::finalscore, WindowId::Exhibit, WindowId::Diagram})
        m_windows.unload(n);
    // A wait cursor still pushed by loadStep is popped, so the application is not left with the
    // busy cursor.
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
}

void Welcome::start_quiz_click_sub()
{
    // When load returns null, the failure is logged under this routine's name and the welcome
    // window stays up.
    QWidget *setup = m_windows.load(WindowId::pick_a_quiz);
    if (!setup) {
        m_log.failure(errObjectNotSet, QStringLiteral("start_quiz_click_sub()"));
        return;
    }
    // The setup window is kept hidden while it is centred and then shown through the registry.
    // This window hides only after that.
    setup->hide();
    centreWindow(setup);
    m_windows.show(WindowId::pick_a_quiz);
    hide();
}

void Welcome::lblFeedback_Click()
{
    Program &p = m_program;
    const auto answer = p.seams.dialogs->messageBox(
        this,
        QStringLiteral("We will now launch a web browser to connect to our site.") + QStringLiteral("\r\n")
            + QStringLiteral("You will need a internet connection to do this."),
        Dialogs::OkCancel, QStringLiteral("Submit Feedback"));
    // Cancel or closing the box leaves the settings untouched and opens nothing.
    if (answer != Dialogs::Ok)
        return;
    QString email = readSetting(*p.seams.settings, keys::email);
    // Whatever is typed is stored, even empty text. An empty answer is therefore asked for again
    // next time, while a non-empty one is reused.
    if (email.isEmpty()) {
        email = p.seams.dialogs->inputBox(this, QStringLiteral("Please Enter your Email Address."),
                                          QStringLiteral("Web Based Mail"));
        writeSetting(*p.seams.settings, keys::email, email);
    }
    p.seams.shellOpen->open(this, surveyAddress(p.header, email), 3);
    // survey_done is set as soon as the browser is asked to open, whether or not a survey is then
    // sent. On the next load the link reads Update Feedback.
    writeSetting(*p.seams.settings, keys::survey_done(p.header.product_number), QStringLiteral("yes"));
}

void Welcome::activateStep()
{
    // Focus moves only when this is the application's active window, and a hidden start button is
    // left alone.
    if (QApplication::activeWindow() != this)
        return;
    if (cmd_start_real->isVisible())
        cmd_start_real->setFocus();
}

bool Welcome::event(QEvent *e)
{
    // Activation is handled here, and the event then goes on to QWidget unchanged.
    if (e->type() == QEvent::WindowActivate)
        activateStep();
    return QWidget::event(e);
}

bool Welcome::eventFilter(QObject *o, QEvent *e)
{
    // Moving over the background puts every picture button back to normal.
    if (o == Image1 && e->type() == QEvent::MouseMove) {
        for (PictureButton *b : pictureButtons())
            b->restoreNormal();
    }
    return QWidget::eventFilter(o, e);
}

void Welcome::closeEvent(QCloseEvent *e)
{
    // Closing the window unloads it; the last main window gone ends the program.
    e->ignore();
    // The close is ignored so Qt does not close the window itself, and the registry's unload takes
    // over.
    m_windows.unload(WindowId::Welcome);
}

}  // namespace kz
