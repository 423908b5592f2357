/*
 * Runs one frameless window in two modes, chosen by the install's screen-saver flag. As flash
 * cards, loadStep shuffles the bank, and cmd_main switches between the question and the answer in
 * Text1 until the deck runs out. As a saver, startSaver sizes a black canvas to the screen or to a
 * host window and hands the speed and order settings to m_cycle. A 250 ms poll then turns each
 * elapsed second into an m_cycle tick, whose flags put up, fade, reveal and highlight the labels
 * while a logo box scrolls along the bottom holding the focus. Moving the mouse over the canvas or
 * pressing a key ends the saver through saverExit, which shuts the program down once.
 */
#include "security.h"

#include "saver/saverinstall.h"
#include "saver/toplevelwindows.h"
#include "shell/conversions.h"
#include "shell/errorlog.h"
#include "shell/maker.h"
#include "shell/program.h"
#include "shell/settingsstore.h"
#include "study/flashstudy.h"
#include "ui/accessibility.h"
#include "ui/defaultbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace kz {

namespace {
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 204, 0);
const QColor kCardBackground(46, 118, 171);
constexpr int kLogoWidth = 321;   // pixels
constexpr int kLogoHeight = 121;
// Layout positions are worked out in twips and turned into pixels by px, which rounds to the
// nearest pixel: px(4815) = 321, the logo width.
constexpr int kTwipsPerPixel = 15;
constexpr int kNumberWidth = 1575;  // design width of the question number, in 1/1440 inch

int px(long twips)
{
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

QFont makeFont(const char *family, qreal points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void setColours(QWidget *w, const QColor &text, const QColor &background)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, background);
    w->setPalette(p);
}

void setTextColour(QWidget *w, const QColor &text)
{
    setColours(w, text, w->palette().color(QPalette::Window));
}

QLabel *canvasLabel(QWidget *parent, const char *name, const QFont &f)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(f);
    l->setTextFormat(Qt::PlainText);  // bank texts hold "<" and ">" once converted
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_NoMousePropagation);  // moves over a label are not the canvas's
    // Labels start black on black, so the canvas shows nothing until fadeIn or showAnswers sets
    // white text.
    setColours(l, kBlack, kBlack);
    return l;
}

// The logo box picture: the maker's, or the partner's wordmark strip.
QPixmap logoPicture()
{
    QPixmap pm(kLogoWidth, kLogoHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kLogoHeight);
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(206, 224, 243));
    p.fillRect(pm.rect(), g);
    // A 26-pixel band along the bottom of the logo carries the title in white, with spaced
    // letters.
    p.fillRect(QRect(0, kLogoHeight - 26, kLogoWidth, 26), kCardBackground);
    p.setPen(QPen(QColor(24, 66, 110), 2));
    p.drawRect(pm.rect().adjusted(1, 1, -1, -1));
    QFont f = makeFont("Arial", 10, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, kLogoHeight - 26, kLogoWidth, 26), Qt::AlignCenter,
               maker::programTitle.toUpper() + QStringLiteral(" STUDY SAVER"));
    return pm;
}

QPixmap partnerPicture()
{
    QPixmap pm(150, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(makeFont("Arial", 11, true));
    p.setPen(QColor(112, 38, 112));
    p.drawText(pm.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PlumWerks"));
    return pm;
}
}  // namespace

Security::Security(Program &program, WindowRegistry &windows, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_program(program), m_windows(windows),
      m_log(program.seams.clock, QStringLiteral("sec_form"), QStringLiteral("Security form load()"))
{
    resize(611, 462);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kCardBackground);
    setPalette(pal);
    // The cards are built first and the canvas after, so Frame1, which covers the whole window,
    // stacks above them.
    buildFlashCards();
    buildCanvas();

    FadeTimer = new QTimer(this);
    FadeTimer->setObjectName(QStringLiteral("FadeTimer"));
    // Polled more often than once a second so each step lands close to its second.
    FadeTimer->setInterval(250);
    connect(FadeTimer, &QTimer::timeout, this, &Security::fadeTimerPoll);
    scrolllogo = new QTimer(this);
    scrolllogo->setObjectName(QStringLiteral("scrolllogo"));
    // Every 20 ms the logo moves 5 twips left, which is 250 twips or about 17 pixels a second.
    scrolllogo->setInterval(20);
    connect(scrolllogo, &QTimer::timeout, this, &Security::scrollLogoTick);
}

void Security::buildFlashCards()
{
    Label2 = new QLabel(QStringLiteral("Flash Cards"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(makeFont("Arial", 12, true));
    Label2->setGeometry(24, 6, 300, 24);
    setColours(Label2, kWhite, kCardBackground);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(makeFont("Arial", 12, true));
    Text1->setGeometry(24, 32, 561, 377);
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::NoTextInteraction);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->installEventFilter(this);

    cmd_main = new QPushButton(QStringLiteral("Show Answer"), this);
    cmd_main->setObjectName(QStringLiteral("cmd_main"));
    cmd_main->setFont(makeFont("Arial", 12, true));
    cmd_main->setGeometry(24, 416, 177, 33);
    connect(cmd_main, &QPushButton::clicked, this, &Security::cmd_main_Click);

    cmd_next = new QPushButton(QStringLiteral("Next"), this);
    cmd_next->setObjectName(QStringLiteral("cmd_next"));
    cmd_next->setGeometry(216, 416, 105, 33);

    Command3 = new QPushButton(QStringLiteral("Exit"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setFont(makeFont("Arial", 12, true));
    Command3->setGeometry(480, 416, 105, 33);
    connect(Command3, &QPushButton::clicked, this, &Security::Command3_Click);

    // Keyboard: the focus rests on the buttons (the card text passes it on),
    // Enter presses the focused one or "Show Answer", and a ring shows where it is.
    Text1->setAccessibleName(QStringLiteral("Flash card"));
    Command3->setAccessibleDescription(QStringLiteral("Leaves the flash cards"));
    // In saver mode the callback returns no button, so Enter presses no default there.
    new DefaultButtonKeys(this, [this]() -> QAbstractButton * { return saverMode() ? nullptr : cmd_main; });
    new FocusRing(this);

    // Four 5-pixel strips frame the 611 by 462 window in the order top, right, bottom, left; Line
    // is filled from index 1.
    const QRect edges[] = {{0, 0, 611, 5}, {606, 0, 5, 462}, {0, 457, 611, 5}, {0, 0, 5, 462}};
    for (int i = 1; i <= 4; ++i) {
        Line[i] = new QFrame(this);
        Line[i]->setObjectName(QStringLiteral("Line%1").arg(i));
        Line[i]->setGeometry(edges[i - 1]);
        Line[i]->setAutoFillBackground(true);
        setColours(Line[i], kWhite, QColor(18, 58, 96));
    }
}

void Security::buildCanvas()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    // Mouse tracking lets moves with no button pressed reach the filter, and in saver mode such a
    // move ends the saver.
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);
    setColours(Frame1, kBlack, kBlack);
    Frame1->setGeometry(rect());

    lblQuestnum = canvasLabel(Frame1, "lblQuestnum", makeFont("Arial", 26.25, true));
    lblQuestnum->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblQuestion = canvasLabel(Frame1, "lblQuestion", makeFont("Arial", 26.25, true));
    lblQuestion->setWordWrap(true);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int k = 1; k <= kAnswerPositions; ++k) {
        lblAnswer[k] = canvasLabel(Frame1, qPrintable(QStringLiteral("lblAnswer_%1").arg(k)), makeFont("MS Sans Serif", 24, false));
        lblAnswer[k]->setWordWrap(true);
        lblAnswer[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(logoPicture());
    Picture1->setFixedSize(kLogoWidth, kLogoHeight);
    // The logo box takes the focus so that the saver's key presses arrive at this filter;
    // scrollLogoTick gives the focus back to it on every tick.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setAttribute(Qt::WA_NoMousePropagation);
    Picture1->installEventFilter(this);

    // Label1 and Image1 share the top strip of the logo box; activateStep shows exactly one of
    // them.
    Label1 = new QLabel(QStringLiteral("Showing Questions From:"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(makeFont("Arial", 10, true));
    Label1->setGeometry(10, 8, 301, 20);
    Label1->setAlignment(Qt::AlignCenter);
    setColours(Label1, QColor(255, 0, 0), kWhite);

    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(partnerPicture());
    Image1->setGeometry(85, 8, 150, 20);
    Image1->hide();

    lblTestinfo = new QLabel(Picture1);
    lblTestinfo->setObjectName(QStringLiteral("lblTestinfo"));
    lblTestinfo->setFont(makeFont("Arial", 13, true));
    lblTestinfo->setGeometry(10, 30, 301, 62);
    lblTestinfo->setAlignment(Qt::AlignCenter);
    lblTestinfo->setWordWrap(true);
    lblTestinfo->setTextFormat(Qt::PlainText);
    setColours(lblTestinfo, QColor(18, 58, 96), kWhite);
}

bool Security::saverMode() const
{
    // Any non-zero install flag counts as saver mode; every mode branch in this window goes by
    // this test.
    return m_program.install.screen_saver_mode != 0;
}

void Security::loadStep()
{
    if (saverMode()) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setWindowTitle(saver::displayName);
        startSaver();
        return;
    }
    // A tool window keeps the cards out of the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Flash Cards"));
    centreWindow(this);
    // Card mode starts a fresh shuffled order of question_count records at position 1.
    m_order = shuffledOrder(*m_program.seams.random, m_program.header.question_count);
    m_position = 1;
    m_deckSize = m_program.header.question_count;
    showCardQuestion();
    attachFlashCardStudy(m_program, *this);
}

void Security::unloadStep()
{
    // Stops both timers so that no tick runs against a window being unloaded, and gives the cursor
    // back if the saver hid it.
    FadeTimer->stop();
    scrolllogo->stop();
    showCursor();
}

bool Security::event(QEvent *e)
{
    // activateStep can run on both activation and show; it only sets texts and visibility, so
    // running it again gives the same result.
    if (e->type() == QEvent::WindowActivate)
        activateStep();
    return QWidget::event(e);
}

void Security::showEvent(QShowEvent *e)
{
    // An embedded saver never becomes the active window; its activation work runs on show.
    activateStep();
    QWidget::showEvent(e);
}

void Security::activateStep()
{
    if (saverMode()) {
        lblTestinfo->setText(m_program.header.title_name);
    } else {
        // In card mode the canvas covers the whole window, so it must be hidden for the cards to
        // show.
        Frame1->hide();
        cmd_next->hide();
    }
    // The partner image replaces the caption only when the edition both found a partner and holds
    // this exact code.
    const bool partner = m_program.edition.partner_found && m_program.edition.partner_code == QLatin1String("plw");
    Image1->setVisible(partner);
    Label1->setVisible(!partner);
}

bool Security::eventFilter(QObject *o, QEvent *e)
{
    if (o == Text1 && e->type() == QEvent::FocusIn) {
        // The card text is for reading only: the focus goes on to the button.
        QTextCursor c = Text1->textCursor();
        c.clearSelection();
        Text1->setTextCursor(c);
        cmd_main->setFocus();
        return true;
    }
    // Mouse moves count only in saver mode. Moves over the labels and the logo box never reach
    // Frame1, because those widgets stop the event from propagating.
    if (o == Frame1 && e->type() == QEvent::MouseMove && saverMode()) {
        canvasMouseMove(static_cast<QMouseEvent *>(e)->position());
        return true;
    }
    // Any key on the logo box ends the saver.
    if (o == Picture1 && e->type() == QEvent::KeyPress && saverMode()) {
        saverExit();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void Security::closeEvent(QCloseEvent *e)
{
    // Closed from outside (a window manager's close): leave as the window's own way out would.
    e->ignore();
    if (saverMode())
        saverExit();
    else
        Command3_Click();
}

// ---- Flash cards ----

void Security::setCardText(const QString &text)
{
    // The raw text, CR LF pairs included, is kept in m_text because flashCardAnswer builds the
    // answer card from it.
    m_text = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text1->setPlainText(shown);
    // The text box never keeps the focus, so the button that has it reads the card out.
    if (!saverMode())
        announce(cmd_main, shown);
}

void Security::showCardQuestion()
{
    m_showingQuestion = true;
    cmd_main->setText(QStringLiteral("Show Answer"));
    // m_order is read by position from 1; m_cardRecord keeps the record so the answer half shows
    // the same one.
    m_cardRecord = m_order[m_position];
    setCardText(flashCardQuestion(m_cardRecord, m_program.questions[m_cardRecord]));
}

void Security::cmd_main_Click()
{
    if (saverMode())
        return;
    // A press while the question is showing shows the answer and moves the position on. The next
    // press then either ends the deck or shows the question at the new position. With a deck of 3,
    // the third answer leaves m_position at 4, and the following press ends the cards. The deck
    // also ends past kMaxQuestions.
    if (m_showingQuestion) {
        m_showingQuestion = false;
        cmd_main->setText(QStringLiteral("Show Next Question"));
        setCardText(flashCardAnswer(m_text, m_program.questions[m_cardRecord]));
        ++m_position;
        return;
    }
    if (m_position > m_deckSize || m_position > kMaxQuestions) {
        m_program.seams.dialogs->messageBox(this, QStringLiteral("All flash cards completed"), Dialogs::OkOnly,
                                            QStringLiteral("Flash Cards Completed"));
        // Finishing the deck returns to the quiz picker, while Exit returns to the welcome window.
        m_windows.show(WindowId::pick_a_quiz);
        m_windows.unload(WindowId::Security);
        return;
    }
    showCardQuestion();
}

void Security::useDeck(const CardOrder &order, int size)
{
    // Replaces the deck and starts it over at position 1 with its first question showing, whatever
    // card was up.
    m_order = order;
    m_deckSize = size;
    m_position = 1;
    showCardQuestion();
}

void Security::Command3_Click()
{
    m_windows.show(WindowId::Welcome);
    m_windows.unload(WindowId::Security);
}

// ---- Screen saver ----

std::optional<qint16> Security::readSaverSetting(const SettingKey &key)
{
    // Reads the setting as a strict 16-bit integer. When that fails, the failure is logged as an
    // overflow if the trimmed text still reads as a number, as "40000" does, and as a type
    // mismatch otherwise, as with "fast". In both cases the caller gets no value.
    const QString text = readSetting(*m_program.seams.settings, key);
    const std::optional<qint16> value = strictInt16(text);
    if (!value) {
        bool numeric = false;
        vbTrim(text).toDouble(&numeric);
        m_log.failure(numeric ? errOverflow : errTypeMismatch);
    }
    return value;
}

bool Security::embedIntoHostWindow()
{
    // A saver host (xscreensaver) hands over the window to draw into.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const quint64 id = parseWindowId(qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    if (!id)
        return false;
    const QSize size = nativeWindowSize(id);
    // A host whose size reads as empty is not used.
    QWindow *host = size.isEmpty() ? nullptr : QWindow::fromWinId(WId(id));
    if (!host)
        return false;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NativeWindow);
    // Calling winId() creates the native window, so windowHandle() is not null when it is
    // reparented.
    winId();
    windowHandle()->setParent(host);
    // The host's stand-in goes once our window, its child, is gone.
    connect(this, &QObject::destroyed, host, &QObject::deleteLater);
    m_host = host;
    // The canvas takes the host window's size and sits at the host's origin.
    m_canvas = size;
    setGeometry(QRect(QPoint(0, 0), size));
    return true;
}

void Security::startSaver()
{
    // 1. Display class from the size of the screen (or of the host's window).
    if (embedIntoHostWindow()) {
        // Under a saver host only its window may show: Main's welcome window goes again.
        QTimer::singleShot(0, this, [this] { m_windows.hide(WindowId::Welcome); });
    } else {
        QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) {
            m_canvas = s->geometry().size();
            setGeometry(s->geometry());
        } else {
            m_log.failure(errObjectNotSet);
            m_canvas = size();
        }
        setWindowState(Qt::WindowFullScreen);
        // Main shows the welcome window after this load; come back on top once it has.
        QTimer::singleShot(0, this, &Security::keepInFront);
    }
    // The display class sets the question and answer font sizes in putUpQuestion and showAnswers.
    m_displayClass = displayClassFor(m_canvas);

    // 2. Timing and order settings; a value that does not convert stays 0.
    m_position = 1;
    const qint16 aspeed = readSaverSetting(keys::aspeed).value_or(0);
    const qint16 cspeed = readSaverSetting(keys::cspeed).value_or(0);
    const qint16 randomQuestions = readSaverSetting(keys::RandQuestions).value_or(0);
    // m_lastTick starts now, so the first step comes about a second after the timers start.
    m_lastTick = m_program.seams.clock->now();
    FadeTimer->start();
    scrolllogo->start();

    // 3. The order, shuffled once per run.
    CardOrder order = bankOrder();
    if (randomQuestions != 0) {
        // Reseeding from the clock before shuffling gives each saver run a different order.
        m_program.seams.random->reseedFromClock();
        order = shuffledOrder(*m_program.seams.random, m_program.header.question_count);
    }
    // From here on, fadeTimerTick only asks m_cycle which steps to take each second.
    m_cycle.start(aspeed, cspeed, randomQuestions != 0, m_program.header.question_count, order);

    // 4.
    putUpQuestion();
    hideCursor();
    layoutSaver();
}

const QuestionRecord &Security::currentRecord() const
{
    // The cycle's record is clamped into 1..kMaxQuestions before it is used to index the table.
    const int rec = std::clamp(m_cycle.currentRecord(), 1, kMaxQuestions);
    return m_program.questions[rec];
}

void Security::layoutSaver()
{
    // On a 1920 by 1080 canvas, w = 28800 and h = 16200. The logo's left edge is then 28800 - 4815
    // - 30 = 23955 twips, or 1597 pixels, and its top is 16200 - 1815 - 30 = 14355 twips, or 957
    // pixels: the bottom right corner, 30 twips in.
    const long w = long(m_canvas.width()) * kTwipsPerPixel;
    const long h = long(m_canvas.height()) * kTwipsPerPixel;
    Frame1->setGeometry(QRect(QPoint(0, 0), m_canvas));
    Frame1->show();
    // Frame1 is raised over the card controls, which stay beneath it in saver mode.
    Frame1->raise();
    m_logoLeft = w - kLogoWidth * kTwipsPerPixel - 30;
    Picture1->move(px(m_logoLeft), px(h - kLogoHeight * kTwipsPerPixel - 30));
    placeAnswers();
}

void Security::putUpQuestion()
{
    const QuestionRecord &r = currentRecord();
    // A size is applied only when questionFontSize returns one for this display class and question
    // length; otherwise both labels keep their current font.
    if (const auto size = questionFontSize(m_displayClass, int(r.question.size()))) {
        for (QLabel *l : {lblQuestnum, lblQuestion}) {
            QFont f = l->font();
            f.setPointSizeF(*size);
            l->setFont(f);
        }
    }
    // The number shown is the record number itself, for example "12. ".
    lblQuestnum->setText(vbStr(qint64(m_cycle.currentRecord())) + QStringLiteral(". "));
    lblQuestion->setText(markupToText(r.question));

    // The question starts right of its number and keeps 100 units inside the screen.
    const long screenWidth = long(m_canvas.width()) * kTwipsPerPixel;
    const long top = 175;
    const long numberLeft = 300;
    lblQuestnum->setGeometry(px(numberLeft), px(top), px(kNumberWidth), lblQuestnum->sizeHint().height());
    // On a 28800-twip screen, left = 300 + 1575 + 30 = 1905. A width of 28800 - 1700 = 27100 would
    // end at 29005, past 28700, so it is cut to 26795 twips, or 1786 pixels. The floor of one
    // pixel keeps a very narrow canvas from giving a negative width.
    const long left = numberLeft + kNumberWidth + 30;
    long width = screenWidth - 1700;
    if (left + width > screenWidth - 100)
        width = screenWidth - 100 - left;
    width = std::max(width, long(kTwipsPerPixel));
    // The height comes from word wrap at that width, so placeAnswers starts the answers below
    // however many lines the question takes.
    lblQuestion->setGeometry(px(left), px(top), px(width), std::max(0, lblQuestion->heightForWidth(px(width))));
}

void Security::placeAnswers()
{
    const long screenWidth = long(m_canvas.width()) * kTwipsPerPixel;
    // Answers keep a margin of one eleventh of the width on each side. On 28800 twips that gives a
    // margin of 2618 and a width of 23564 twips, or 1571 pixels. They start 500 twips below the
    // question, and each one follows the last after a 300-twip gap.
    const long margin = std::lround(screenWidth / 11.0);
    const int width = px(std::max(screenWidth - 2 * margin, long(kTwipsPerPixel)));
    long top = 175 + long(lblQuestion->height()) * kTwipsPerPixel + 500;
    for (int k = 1; k <= kAnswerPositions; ++k) {
        const int height = std::max(0, lblAnswer[k]->heightForWidth(width));
        lblAnswer[k]->setGeometry(px(margin), px(top), width, height);
        top += long(height) * kTwipsPerPixel + 300;
    }
}

void Security::fadeTimerPoll()
{
    const QDateTime now = m_program.seams.clock->now();
    // Each poll turns whole elapsed seconds into ticks. With 2300 ms since m_lastTick, two ticks
    // run and m_lastTick moves on 2000 ms, so the remaining 300 ms carries over to the next poll.
    const qint64 elapsed = m_lastTick.msecsTo(now);
    if (elapsed < 0) {
        m_lastTick = now;  // the clock went back: count from here
        return;
    }
    if (elapsed > 10000) {
        // After a suspend the display carries on with one step rather than racing through the missed ones.
        m_lastTick = now;
        fadeTimerTick();
        return;
    }
    // The loop also stops as soon as m_exiting is set.
    for (qint64 left = elapsed; left >= 1000 && !m_exiting; left -= 1000) {
        m_lastTick = m_lastTick.addMSecs(1000);
        fadeTimerTick();
    }
}

void Security::fadeTimerTick()
{
    // tick returns a set of step flags for this second. Several can come together, and they are
    // applied in the order below, so a new question is put up and placed before any fade or reveal
    // acts on it.
    const int steps = m_cycle.tick();
    if (steps & SaverCycle::PutUp) {
        putUpQuestion();
        placeAnswers();
    }
    if (steps & SaverCycle::FadeIn)
        fadeIn();
    if (steps & SaverCycle::ShowAnswers)
        showAnswers();
    if (steps & SaverCycle::Highlight)
        highlightCorrect();
    if (steps & SaverCycle::FadeOut)
        fadeOut();
}

// The colour ramps end on their final colour within the tick; nothing is
// painted between their steps, so they go there at once.
void Security::fadeIn()
{
    for (QLabel *l : {lblQuestion, lblQuestnum})
        setTextColour(l, kWhite);
}

void Security::showAnswers()
{
    const QuestionRecord &r = currentRecord();
    // Answers are shown in order up to the first empty one, each lettered by its position: 1 is A,
    // 2 is B.
    for (int k = 1; k <= kAnswerPositions && !r.answers[k].isEmpty(); ++k) {
        setTextColour(lblAnswer[k], kWhite);
        lblAnswer[k]->setText(QChar(u'A' + (k - 1)) + QStringLiteral(". ") + QLatin1Char(' ') + markupToText(r.answers[k]));
    }
    // The answer font is chosen from the whole record and applied to every answer label;
    // placeAnswers then lays them out again at their new heights.
    if (const auto size = answerFontSize(m_displayClass, r)) {
        for (int k = 1; k <= kAnswerPositions; ++k) {
            QFont f = lblAnswer[k]->font();
            f.setPointSizeF(*size);
            lblAnswer[k]->setFont(f);
        }
    }
    placeAnswers();
}

void Security::highlightCorrect()
{
    const QuestionRecord &r = currentRecord();
    for (int k = 1; k <= kAnswerPositions; ++k) {
        // A correct answer keeps its text colour and gets a green background.
        if (r.correct[k] == 1)
            setColours(lblAnswer[k], lblAnswer[k]->palette().color(QPalette::WindowText), kGreen);
    }
}

void Security::fadeOut()
{
    // Black on black hides the question and every answer, green highlight included, ready for the
    // next question to go up.
    for (QLabel *l : {lblQuestion, lblQuestnum})
        setTextColour(l, kBlack);
    for (int k = 1; k <= kAnswerPositions; ++k)
        setColours(lblAnswer[k], kBlack, kBlack);
}

void Security::scrollLogoTick()
{
    // Holding the focus keeps the saver the active window, so keys reach the logo box.
    if (!isActiveWindow())
        keepInFront();
    Picture1->setFocus();
    // Once the box's left edge is a whole logo width past the left side, it reappears at the
    // window's right edge.
    m_logoLeft -= 5;
    if (m_logoLeft <= -long(kLogoWidth) * kTwipsPerPixel)
        m_logoLeft = long(width()) * kTwipsPerPixel;
    Picture1->move(px(m_logoLeft), Picture1->y());
}

void Security::keepInFront()
{
    // An embedded saver lives inside its host and a hidden one has nothing to show, so neither is
    // raised.
    if (m_host || !isVisible())
        return;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))  // it has no window stack
        raise();
    activateWindow();
}

void Security::canvasMouseMove(QPointF pos)
{
    // The position is passed in twips, and m_exitTest decides from it whether this move ends the
    // saver.
    if (m_exitTest.moved(pos.x() * kTwipsPerPixel, pos.y() * kTwipsPerPixel))
        saverExit();
}

void Security::saverExit()
{
    // A burst of mouse moves or keys runs the exit only once.
    if (m_exiting)
        return;
    m_exiting = true;
    closeTopLevelWindowsTitled(saver::titleMarker);
    showCursor();
    // The saver is the whole program in this mode: the exit routine unloads
    // every window and ends the process once.
    m_windows.exitRoutine();
}

void Security::hideCursor()
{
    // Qt stacks override cursors, so the flag keeps each set paired with exactly one restore.
    if (m_cursorHidden)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_cursorHidden = true;
}

void Security::showCursor()
{
    if (!m_cursorHidden)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_cursorHidden = false;
}

}  // namespace kz
