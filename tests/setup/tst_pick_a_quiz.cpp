// The setup window in a real window: quiz choice and count, options and
// presets, saved settings, the category chooser, the history menu, the
// upgrade check, the exit question and the starts that open the test window.

#include "accesscheck.h"
#include "bank/bankfill.h"
#include "doubles.h"
#include "guitools.h"
#include "ui/realseams.h"
#include "setup/pick_a_quiz.h"
#include "setup/testplan.h"
#include "shell/errorlog.h"
#include "shell/maker.h"
#include "shell/shelltarget.h"
#include "shell/welcome.h"
#include "ui/picturebutton.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kz;
using kz::test::ScriptedDialogs;
using kz::test::TestProgram;
using namespace kz::test;

namespace {
// The setup window of a program whose installation has a logo picture.
struct Setup : SetupFixture {
    // Drives the setup window through its real widgets: each case builds a Setup, opens the
    // window, works its buttons, spinners, lists and menus, and then reads the Program's plan,
    // options and categories, the settings store, the recorded dialogs and shell calls, and the
    // error log. Setup's prepare callback runs before open(), so stored settings, installation
    // files and seams are in place when the window's load step reads them; reopen() runs that load
    // again on a new window. Small helpers step scroll bars, set list selections, measure drawn
    // contrast and answer one version request over loopback.
    explicit Setup(const std::function<void(Setup &)> &prepare = {})
    {
        QFile::copy(QStringLiteral(KZ_SOURCE_DIR "/data/install/juniper/Question.gif"), t.dir.filePath(QStringLiteral("program/oemsplash.gif")));
        if (prepare)
            prepare(*this);
    }

    // A fresh instance of the setup window, whose load step runs again.
    pick_a_quiz *reopen()
    {
        // The test and results windows go first, then the setup window itself. The deferred
        // deletes are flushed so that show() builds a new setup window whose load step runs again,
        // while the Program and settings store carry over what the earlier window saved or
        // started.
        windows.unload(WindowId::quest);
        windows.unload(WindowId::finalscore);
        windows.unload(WindowId::pick_a_quiz);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = static_cast<pick_a_quiz *>(windows.show(WindowId::pick_a_quiz));
        return w;
    }
    // The bank as the start-up leaves it, without the welcome window.
    void startBank()
    {
        // runStartBank has to succeed before deriveAtStartup works on its result; a failed QVERIFY
        // returns from this helper only, but it still marks the case failed.
        QVERIFY(runStartBank(*t));
        deriveAtStartup(*t);
    }
    SettingsStore &settings() { return t.settings(); }
    QString setting(const SettingKey &k) { return readSetting(settings(), k); }
    ScriptedDialogs &dialogs() { return *t.dialogs; }
    // Unlike the bank-menu tests, every recorded dialog counts here, since none of these cases
    // opens a file picker.
    QStringList messages() const
    {
        QStringList l;
        for (const auto &a : t.dialogs->asked)
            l << a.text;
        return l;
    }
    // The student's files (flags, history and the error log) are named relative to the fixture's
    // current folder.
    QString file(const QString &name) const { return QDir(cwd).filePath(name); }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The error log uses CRLF line ends, and only lines naming the setup window count. A missing
    // log gives an empty list, which cases read as nothing logged.
    QStringList setupLogLines() const
    {
        QFile f(file(QStringLiteral("error.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        return lines.filter(QStringLiteral("pick_a_quiz"));
    }
    QWidget *test() const { return windows.window(WindowId::quest); }
    // recordOf maps each plan position from 1 to N to the record asked there, so the list is the
    // asking order.
    QList<int> recordsAsked() const
    {
        QList<int> l;
        for (int e = 1; e <= t.program->plan.N; ++e)
            l << t.program->plan.recordOf(e);
        return l;
    }
};

// The up arrow lowers the bar's value by one single step, which the spinners read as one step up
// of the number they show; downArrow does the reverse.
void upArrow(QScrollBar *b) { b->triggerAction(QAbstractSlider::SliderSingleStepSub); }
void downArrow(QScrollBar *b) { b->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

// The contrast of a control as drawn: its most common colour against the
// colour that stands out most from it.
double drawnContrast(QWidget *w)
{
    // The grab is the control as painted with the palette now in force, so the result follows the
    // desktop colours the case has set.
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> counts;
    // A 2-pixel edge is skipped on every side to leave out the frame. A control of 4 pixels or
    // less in either direction gives no pixels at all, so background stays 0 and the result is 1.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = -1;
    // Ties go to whichever colour the hash visits first, and that order is unspecified, so a
    // control with two equally common colours may use either one as background.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // A colour against itself has ratio 1, so a control drawn in one colour scores 1 and fails the
    // 4.5 checks.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrastRatio(QColor(background), QColor(it.key())));
    return best;
}

// Item texts from top to bottom, the order in which a category list shows them.
QStringList names(const QListWidget *l)
{
    QStringList n;
    for (int i = 0; i < l->count(); ++i)
        n << l->item(i)->text();
    return n;
}

// Afterwards exactly the items whose text is in which are selected; an empty list clears the
// selection, which the "nothing selected" row relies on.
void select(QListWidget *l, const QStringList &which)
{
    l->clearSelection();
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setSelected(which.contains(l->item(i)->text()));
}

// If the name is not in the list, the case fails and the helper returns without sending any
// events.
void doubleClick(QListWidget *l, const QString &name, Qt::KeyboardModifiers mods = {})
{
    const auto found = l->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    // The middle of the item's rectangle, in viewport coordinates, which is where the mouse events
    // are sent.
    const QPoint at = l->visualItemRect(found.first()).center();
    // The event sequence of a real double-click: press, release, double-click, release.
    QTest::mousePress(l->viewport(), Qt::LeftButton, mods, at);
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, mods, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, mods, at);
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, mods, at);
}

// The built-in bank's category names in index order: entry i is category number i + 1, which
// ownMessageBox_keepsTheCategoryChoice and categoryStart rely on.
const QStringList kCategories = {"General", "Configuration", "BGP", "OSPF", "IS-IS", "Multicasting",
                                 "MPLS Technology", "Hardware", "IPv6", "VPNs"};

// Answers one GET on 127.0.0.1 with a fixed body and records the request line.
class VersionServer : public QObject {
public:
    // Listens on the loopback interface at a port the system picks, and url() carries that port.
    // Request bytes are appended until a blank line ends the headers; then one 200 reply with the
    // body and Connection: close is written and the socket is closed. Each socket deletes itself
    // once it disconnects.
    explicit VersionServer(QByteArray body) : m_body(std::move(body))
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_request += s->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                         + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/Version.txt").arg(m_server.serverPort()); }
    // With no CRLF received yet, indexOf gives -1 and left() returns all the bytes.
    QByteArray requestLine() const { return m_request.left(m_request.indexOf("\r\n")); }

private:
    QTcpServer m_server;
    // Sent verbatim as the reply body, with its length in Content-Length, so an empty body is a
    // valid empty reply.
    QByteArray m_body;
    // Collects the bytes of every connection, in arrival order.
    QByteArray m_request;
};

// An address on 127.0.0.1 where nobody listens.
QString deadUrl()
{
    // Listening on port 0 lets the system pick a free port; closing the probe leaves that port
    // without a listener, so a fetch there is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/Version.txt").arg(port);
}
}  // namespace

// Each slot builds its own Setup; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestPickAQuiz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The classic font names map to the metric-compatible free fonts, as the program's main does.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    }

    void load_fillsTheWindow()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QVERIFY(w && w->isVisible());
        QVERIFY(!s.windows.window(WindowId::Welcome)->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Start the QUIZ"));
        // The window keeps its designed size, so the resize below leaves it unchanged.
        QCOMPARE(w->size(), QSize(652, 453));
        w->resize(300, 200);
        QCOMPARE(w->size(), QSize(652, 453));
        QCOMPARE(w->SSTab1->count(), 4);
        QCOMPARE(w->SSTab1->currentIndex(), 0);
        const QStringList captions = {"General", "Advanced Options", "Select Categories", "Kavex Study Saver"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->SSTab1->tabText(i), captions[i]);
        QVERIFY(w->SSTab1->isTabVisible(2));
        QVERIFY(w->which_quiz[1]->isChecked());
        QCOMPARE(w->Command1->text(), QStringLiteral("&Start Quiz -A-"));
        // Quiz A's count is a quarter of the 228-question bank: 57.
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));
        QCOMPARE(w->howmany->text(), QStringLiteral("228"));
        QCOMPARE(w->txtstudentname->text(), QStringLiteral("STUDENT"));
        // The count bar rests at 1000, and its value is not the count; howmanyq holds the number.
        QCOMPARE(w->VScroll2->value(), 1000);
        // Timed tests are off, so the minutes box, its spinner and its label are hidden while
        // still holding the default 30 minutes.
        QCOMPARE(w->timeamount->text(), QStringLiteral("30"));
        QVERIFY(w->timeamount->isHidden() && w->VScroll1->isHidden() && w->timeamountlabel->isHidden());
        // The saver's answer speed and correct-answer speed start at 3 and 6.
        QCOMPARE(w->lbldisplayans->text(), QStringLiteral("3"));
        QCOMPARE(w->lbldisplaycorr->text(), QStringLiteral("6"));
        // Activation fills "Categories to Ask" in index order and focuses the start button.
        QTRY_COMPARE(names(w->lst_cats_to_ask), kCategories);
        QVERIFY(names(w->lst_cats_not_to_ask).isEmpty());
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->Command1));
        // A fresh store has no "show#answers": the strict conversion fails and is logged.
        const QStringList log = s.setupLogLines();
        QCOMPARE(log.size(), 1);
        // endsWith leaves out the leading part of the line and compares the routine, the place tag
        // and the error name.
        QVERIFY2(log[0].endsWith(QStringLiteral(" - pick_a_quiz form load() - pick_a_quiz13 - Type mismatch - ")), qPrintable(log[0]));
        // Despite the failed conversion, the hint box keeps its designed checked state.
        QVERIFY(w->showhowmanyanswers->isChecked());
        QVERIFY(s.dialogs().asked.isEmpty());
        // A plain open is not a retake, so immediate_retake stays 0.
        QCOMPARE(s.t->plan.immediate_retake, qint16(0));
    }

    void captionsFitTheirBoxes()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QStringList cut;
        // findChildren ignores visibility, so controls on every tab are measured, hidden ones
        // included.
        for (QWidget *c : w->SSTab1->findChildren<QWidget *>()) {
            const QRect box = c->geometry();
            if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty()) {
                // Labels are measured word-wrapped at their own width inside a box 1000 pixels
                // tall, so a caption that needs more height than the label has is caught.
                const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, box.width(), 1000),
                                                                 Qt::TextWordWrap | l->alignment(), l->text());
                if (need.height() > box.height() || need.width() > box.width())
                    cut << l->objectName() + QStringLiteral(" %1x%2 in %3x%4").arg(need.width()).arg(need.height()).arg(box.width()).arg(box.height());
            } else if (auto *b = qobject_cast<QPushButton *>(c)) {
                // Push-button captions lose the mnemonic ampersand and are measured line by line,
                // with 4 pixels of slack for the frame in each direction.
                const QStringList lines = b->text().remove(QLatin1Char('&')).split(QLatin1Char('\n'));
                int widest = 0;
                for (const QString &line : lines)
                    widest = qMax(widest, b->fontMetrics().horizontalAdvance(line));
                if (widest > box.width() - 4 || lines.size() * b->fontMetrics().lineSpacing() > box.height() - 4)
                    cut << b->objectName() + QStringLiteral(" %1 in %2").arg(widest).arg(box.width());
            } else if (auto *a = qobject_cast<QAbstractButton *>(c); a && !qobject_cast<QTabBar *>(a->parentWidget())) {
                // Check boxes and radio buttons are judged by their size hint, with 4 extra pixels
                // allowed in height; buttons whose parent is a tab bar are left out.
                if (a->sizeHint().width() > box.width() || a->sizeHint().height() > box.height() + 4)
                    cut << a->objectName() + QStringLiteral(" %1x%2 in %3x%4").arg(a->sizeHint().width()).arg(a->sizeHint().height()).arg(box.width()).arg(box.height());
            }
        }
        // Every cut caption is reported in one message, each with the size it needs and the box it
        // has.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void activation_refillsTheLists()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        w->remove_all_cats();
        QCOMPARE(w->lst_cats_to_ask->count(), 0);
        // Another of our windows takes the focus, then the setup window is active again.
        QWidget *other = s.windows.show(WindowId::quest);
        QTRY_VERIFY(QApplication::activeWindow() == other);
        QCOMPARE(w->lst_cats_to_ask->count(), 0);
        w->activateWindow();
        // Activation from another of the program's windows refills Categories to Ask with all ten
        // names in index order and empties the other list.
        QTRY_COMPARE(names(w->lst_cats_to_ask), kCategories);
        QVERIFY(names(w->lst_cats_not_to_ask).isEmpty());
    }

    // A real message box of the setup window comes and goes: the setup window is
    // active again, but not from another of our windows, so the chosen
    // categories stay and the category test asks only them.
    void ownMessageBox_keepsTheCategoryChoice()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        // The window must be active before the box opens, so that the later activation comes from
        // the box closing and not from the first show.
        QTRY_VERIFY(QApplication::activeWindow() == w);
        w->cmd_remove_all_cat->click();
        select(w->lst_cats_not_to_ask, {QStringLiteral("VPNs"), QStringLiteral("IPv6")});
        w->cmd_add_cat->click();
        const QStringList chosen = names(w->lst_cats_to_ask);
        QCOMPARE(QSet<QString>(chosen.begin(), chosen.end()), (QSet<QString>{"VPNs", "IPv6"}));

        // Real message boxes replace the scripted dialogs here, so an actual modal window takes
        // the activation.
        s.t->seams.dialogs = std::make_unique<QtDialogs>(QStringLiteral("Kavex"));
        bool boxSeen = false;
        // The zero-delay timer fires inside the box's own event loop once messageBox has started;
        // it waits until the box is the active modal window and then closes it, and boxSeen proves
        // that path ran.
        QTimer::singleShot(0, w, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QTRY_VERIFY(QApplication::activeWindow() == QApplication::activeModalWidget());
            boxSeen = true;
            QApplication::activeModalWidget()->close();
        });
        s.t->seams.dialogs->messageBox(w, QStringLiteral("Settings Saved"));
        QVERIFY(boxSeen);
        w->activateWindow();  // the desktop hands the activation back
        QTRY_VERIFY(QApplication::activeWindow() == w);
        QTest::qWait(50);  // let any late activation step run
        QCOMPARE(names(w->lst_cats_to_ask), chosen);

        QTest::mouseClick(w->cmd_start_cat_quiz, Qt::LeftButton);
        const Program &p = *s.t;
        QVERIFY(s.test() && s.test()->isVisible());
        QSet<int> asked;
        for (int r : s.recordsAsked())
            asked << p.questions[r].category;
        // Category numbers are list positions plus one, so IPv6 is 9 and VPNs is 10, and no other
        // category may appear.
        QCOMPARE(asked, (QSet<int>{int(kCategories.indexOf(QStringLiteral("VPNs"))) + 1, int(kCategories.indexOf(QStringLiteral("IPv6"))) + 1}));
    }

    // A count carried over from a whole-bank test shows as what a quiz can ask.
    void countBox_showsTheBoundedCount()
    {
        // plan.N set to 228 as if the last test asked the whole bank; Quiz A still shows at most
        // its 57 and Ask ALL shows 228.
        Setup s([](Setup &st) { st.t->plan.N = 228; });
        pick_a_quiz *w = s.open();
        QVERIFY(w->which_quiz[1]->isChecked());
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));
        w->which_quiz[5]->click();
        QCOMPARE(w->howmanyq->text(), QStringLiteral("228"));
        w->which_quiz[3]->click();
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));
    }

    // Options 1 to 4 are Quizzes A to D with a quarter of the bank each; options 5 and 6 cover the
    // whole bank and share the caption "Final Exam".
    void quizButtons_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("count");
        QTest::newRow("Quiz A") << 1 << "Start Quiz -A-" << "57";
        QTest::newRow("Quiz B") << 2 << "Start Quiz -B-" << "57";
        QTest::newRow("Quiz C") << 3 << "Start Quiz -C-" << "57";
        QTest::newRow("Quiz D") << 4 << "Start Quiz -D-" << "57";
        QTest::newRow("Ask ALL Questions") << 5 << "Final Exam" << "228";
        QTest::newRow("Final Exam") << 6 << "Final Exam" << "228";
    }
    void quizButtons()
    {
        QFETCH(int, k);
        QFETCH(QString, caption);
        QFETCH(QString, count);
        Setup s;
        pick_a_quiz *w = s.open();
        // Start from the other kind of option, with a lowered count.
        w->which_quiz[k <= 4 ? 5 : 2]->click();
        downArrow(w->VScroll2);
        // A real click runs the radio button's own signals, which put the count back to the
        // option's full size: 57 or 228.
        QTest::mouseClick(w->which_quiz[k], Qt::LeftButton);
        QVERIFY(w->which_quiz[k]->isChecked());
        // selectedQuiz returns the option number, which is also the index into which_quiz.
        QCOMPARE(w->selectedQuiz(), k);
        QCOMPARE(w->Command1->text(), caption);
        QCOMPARE(w->howmanyq->text(), count);
    }

    void countSpinner()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QScrollBar *b = w->VScroll2;
        upArrow(b);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));  // never above N for a quiz
        downArrow(b);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("56"));
        // Sixty steps down from 56 would go below zero; the count stops at 1.
        for (int i = 0; i < 60; ++i)
            downArrow(b);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("1"));  // never below 1
        upArrow(b);
        // Two steps up from 1 give 3.
        upArrow(b);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("3"));
        QCOMPARE(s.t->plan.N, qint16(57));  // the spinner changes only the shown count

        w->which_quiz[5]->click();
        upArrow(b);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("228"));  // never above the bank
        downArrow(b);
        downArrow(b);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("226"));
        // A drag of the thumb counts as one step.
        b->setValue(b->value() + 500);
        // The bar snaps back after every change, so a jump of +500 reads as one step down: 226 - 1
        // = 225.
        QCOMPARE(w->howmanyq->text(), QStringLiteral("225"));
        // Setting the value to 0 moves it against the rest position, which reads as one step up:
        // 225 + 1 = 226.
        b->setValue(0);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("226"));
    }

    // The count is set from the keyboard: Alt+Q reaches the spinner, the
    // arrows step it, digits typed replace it, Enter starts the quiz.
    void countSpinner_fromTheKeyboard()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        // Alt+Q moves the focus to the count spinner, which then takes arrow keys and digits.
        QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->VScroll2));
        QTest::keyClick(w->VScroll2, Qt::Key_Down);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("56"));
        QTest::keyClick(w->VScroll2, Qt::Key_Up);
        QTest::keyClick(w->VScroll2, Qt::Key_Up);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));  // the same bound as the arrows of the mouse
        // Digits typed one after another build the number: 1 then 2 gives 12, and Backspace drops
        // the last digit.
        QTest::keyClicks(w->VScroll2, QStringLiteral("12"));
        QCOMPARE(w->howmanyq->text(), QStringLiteral("12"));
        QTest::keyClick(w->VScroll2, Qt::Key_Backspace);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("1"));
        // Typed after the remaining 1, the nines would make 199, so Quiz A's ceiling of 57 is
        // shown.
        QTest::keyClicks(w->VScroll2, QStringLiteral("99"));
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));  // never above what the quiz holds
        QTest::keyClicks(w->VScroll2, QStringLiteral("0"));
        QCOMPARE(w->howmanyq->text(), QStringLiteral("1"));  // never below 1
        QTest::keyClick(w->VScroll2, Qt::Key_Up);
        QTest::keyClicks(w->VScroll2, QStringLiteral("5"));  // after an arrow a digit starts anew
        QCOMPARE(w->howmanyq->text(), QStringLiteral("5"));
        // The spinner's accessible description follows the shown count.
        QVERIFY(w->VScroll2->accessibleDescription().startsWith(QStringLiteral("5 questions")));
        // Enter on the spinner starts the quiz with the shown count as N.
        QTest::keyClick(w->VScroll2, Qt::Key_Return);
        QVERIFY(s.test() && s.test()->isVisible());
        QCOMPARE(s.t->plan.N, qint16(5));
    }

    // Each Alt+letter does one thing on every tab: "&Start Quiz" keeps Alt+S,
    // "Reset &User History" Alt+U, and the two menus that had them moved.
    void mnemonics_uniqueOnEveryTab()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            // Each tab is checked while it is the current one.
            const QStringList duplicates = duplicateMnemonics(w);
            QVERIFY2(duplicates.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + duplicates.join(QStringLiteral("; "))));
        }
        w->SSTab1->setCurrentIndex(0);
        w->frmCCNASelect->show();  // the exam choice of the CCNA edition over the quizzes
        QVERIFY(duplicateMnemonics(w).isEmpty());
        w->frmCCNASelect->hide();
        // The menu-bar Save Settings entry uses Alt+G.
        QCOMPARE(w->mnu_savesettings_bar->text(), QStringLiteral("Save Settin&gs"));
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        // The scripted dialogs answer the save confirmation with Ok.
        s.dialogs().answers = {Dialogs::Ok};
        // QTRY waits because the shortcut can act through the event loop; the saved message then
        // shows that Alt+G reached the save entry.
        QTest::keyClick(w, Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(!s.dialogs().asked.isEmpty());
        QCOMPARE(s.dialogs().asked.last().text, QStringLiteral("User Settings have been saved."));
        QVERIFY(!s.test());  // Alt+S is still the start button's
    }

    // On a dark desktop the white buttons keep dark captions, and the rest of
    // the window reads as the desktop's own.
    void darkDesktop_whiteButtonsKeepDarkCaptions()
    {
        // Created before Setup, so the window opens under the dark desktop.
        DarkDesktop dark;
        Setup s;
        pick_a_quiz *w = s.open();
        QList<QWidget *> white{w->savesettings, w->cmd_reset_user_history};
        // 4.5 is the lowest ratio of caption to background these white buttons may have.
        for (QWidget *b : white)
            QVERIFY2(drawnContrast(b) >= 4.5, qPrintable(b->objectName() + QStringLiteral(" %1").arg(drawnContrast(b))));
        w->SSTab1->setCurrentIndex(1);
        // The timer box is checked so that the minutes box is shown and drawn for its check.
        w->timeron->click();
        for (QWidget *b : std::initializer_list<QWidget *>{w->restore_defaults, w->Command2, w->cmd_flashcards, w->cmdSaveSet, w->timeamount})
            QVERIFY2(drawnContrast(b) >= 4.5, qPrintable(b->objectName() + QStringLiteral(" %1").arg(drawnContrast(b))));
        for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            // lowContrastTexts checks every text on the current tab against its background.
            const QStringList low = lowContrastTexts(w->SSTab1->currentWidget());
            QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
        }
    }

    void accessibility_everyControlNamed()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            const QStringList unnamed = unnamedControls(w);
            QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + unnamed.join(QStringLiteral("; "))));
        }
        // The count spinner has a name for screen readers, and StrongFocus lets both Tab and a
        // click reach it.
        QCOMPARE(w->VScroll2->accessibleName(), QStringLiteral("Number of questions to ask"));
        QCOMPARE(w->VScroll2->focusPolicy(), Qt::StrongFocus);
    }

    void presets_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("simulator");
        // Each preset is reached both from its button and from its menu entry.
        QTest::newRow("Learning Mode button") << "restore_defaults" << false;
        QTest::newRow("Learning Mode menu") << "mnu_learningmode" << false;
        QTest::newRow("Simulator Mode button") << "Command2" << true;
        QTest::newRow("Simulator Mode menu") << "mnu_simulatormode" << true;
    }
    void presets()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, simulator);
        Setup s;
        pick_a_quiz *w = s.open();
        // Every box the opposite of what the preset sets; the untouched ones flipped too.
        w->timeron->setChecked(!simulator);
        w->answer_when_wrong->setChecked(simulator);
        w->answer_when_right->setChecked(true);
        w->random_questions->setChecked(false);
        w->random_answers->setChecked(false);
        w->scoregraph->setChecked(simulator);
        w->backb->setChecked(simulator);
        w->showhowmanyanswers->setChecked(false);
        w->chkEmbed->setChecked(true);
        w->chkRadio->setChecked(false);
        w->VScroll1->setValue(150);
        w->timeamount->setText(QStringLiteral("7"));

        // A row names either a push button, which is clicked, or otherwise a menu action, which is
        // triggered.
        if (auto *b = w->findChild<QPushButton *>(trigger))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            w->findChild<QAction *>(trigger)->trigger();

        // Learning mode sets 30 minutes with the timer off, and simulator mode sets 60 with the
        // timer on. Both turn random questions and answers on and answer-when-right off, and both
        // leave the hint, embed, radio and the minutes spinner as they were.
        QCOMPARE(w->timeamount->text(), simulator ? QStringLiteral("60") : QStringLiteral("30"));
        QCOMPARE(w->timeron->isChecked(), simulator);
        QCOMPARE(!w->timeamount->isHidden(), simulator);
        QCOMPARE(!w->VScroll1->isHidden(), simulator);
        QCOMPARE(!w->timeamountlabel->isHidden(), simulator);
        QCOMPARE(w->answer_when_wrong->isChecked(), !simulator);
        QVERIFY(!w->answer_when_right->isChecked());
        QVERIFY(w->random_questions->isChecked());
        QVERIFY(w->random_answers->isChecked());
        QCOMPARE(w->scoregraph->isChecked(), !simulator);
        QCOMPARE(w->backb->isChecked(), !simulator);
        QVERIFY(!w->showhowmanyanswers->isChecked());
        QVERIFY(w->chkEmbed->isChecked());
        QVERIFY(!w->chkRadio->isChecked());
        QCOMPARE(w->VScroll1->value(), 150);

        QCOMPARE(s.dialogs().asked.size(), 1);
        const auto &m = s.dialogs().asked[0];
        QCOMPARE(m.text, simulator ? QStringLiteral("User Settings have been changed to simulate the actual exam.")
                                   : QStringLiteral("User Settings have been changed to enhance learning."));
        // Only the learning-mode message has a title, and both offer OK alone.
        QCOMPARE(m.title, simulator ? QString() : QStringLiteral("User Settings"));
        QCOMPARE(m.buttons, int(Dialogs::OkOnly));

        // The minutes spinner goes on from its own value, not from the preset's text.
        upArrow(w->VScroll1);
        // Value 150 stands for 200 - 150 = 50 minutes; the up step takes it to 149, so 51 shows,
        // not 61 as it would from the preset's 60.
        QCOMPARE(w->timeamount->text(), QStringLiteral("51"));
    }

    // Minutes are 200 minus the bar's value over the range 0 to 199: 169 gives 31, 171 gives 29, 0
    // gives 200 and 199 gives 1.
    void minutesSpinner_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("one step up") << 169 << "31";
        QTest::newRow("one step down") << 171 << "29";
        QTest::newRow("top of the range") << 0 << "200";
        QTest::newRow("bottom of the range") << 199 << "1";
        QTest::newRow("middle") << 100 << "100";
    }
    void minutesSpinner()
    {
        QFETCH(int, value);
        QFETCH(QString, minutes);
        Setup s;
        pick_a_quiz *w = s.open();
        QCOMPARE(w->VScroll1->minimum(), 0);
        QCOMPARE(w->VScroll1->maximum(), 199);
        // The default 30 minutes sits at value 170.
        QCOMPARE(w->VScroll1->value(), 170);
        w->VScroll1->setValue(value);
        QCOMPARE(w->timeamount->text(), minutes);
    }

    void timerBox_showsAndHidesTheMinutes()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        w->SSTab1->setCurrentIndex(1);
        // The click lands 5 pixels in from the left, on the check indicator, so the box toggles.
        QTest::mouseClick(w->timeron, Qt::LeftButton, {}, QPoint(5, w->timeron->height() / 2));
        QVERIFY(w->timeron->isChecked());
        QVERIFY(w->timeamount->isVisible() && w->VScroll1->isVisible() && w->timeamountlabel->isVisible());
        QTest::mouseClick(w->timeron, Qt::LeftButton, {}, QPoint(5, w->timeron->height() / 2));
        QVERIFY(w->timeamount->isHidden() && w->VScroll1->isHidden() && w->timeamountlabel->isHidden());
        // The radio box sets the radio flag at once.
        QTest::mouseClick(w->chkRadio, Qt::LeftButton, {}, QPoint(5, w->chkRadio->height() / 2));
        // chkRadio starts checked, so the first click clears options.radio straight away, with no
        // save needed.
        QVERIFY(!s.t->options.radio);
        QTest::mouseClick(w->chkRadio, Qt::LeftButton, {}, QPoint(5, w->chkRadio->height() / 2));
        QVERIFY(s.t->options.radio);
    }

    void secondsSpinners_data()
    {
        QTest::addColumn<bool>("answers");    // VScroll4 with lbldisplayans, else VScroll3 with lbldisplaycorr
        QTest::addColumn<QList<int>>("moves"); // -1 up arrow, +1 down arrow, other: set the value
        QTest::addColumn<QString>("shown");
        // Both bars snap back to their start after each move, so each arrow or drag is one step.
        // The answer speed goes from 3 up twice to 5; a far drag down is one step, 2, and a drag
        // to the top is one step up, 4.
        QTest::newRow("answers up twice") << true << QList<int>{-1, -1} << "5";
        // The answer speed stops at 1, and one step up from there gives 2.
        QTest::newRow("answers down to 1 and stays") << true << QList<int>{1, 1, 1, 1} << "1";
        QTest::newRow("answers up after the floor") << true << QList<int>{1, 1, 1, -1} << "2";
        QTest::newRow("answers dragged far down") << true << QList<int>{30000} << "2";
        QTest::newRow("answers dragged to the top") << true << QList<int>{0} << "4";
        QTest::newRow("correct up") << false << QList<int>{-1} << "7";
        QTest::newRow("correct down three") << false << QList<int>{1, 1, 1} << "3";
        // The correct-answer speed has no ceiling: 6 plus forty steps up is 46.
        QTest::newRow("correct no upper limit") << false << QList<int>(40, -1) << "46";
    }
    void secondsSpinners()
    {
        QFETCH(bool, answers);
        QFETCH(QList<int>, moves);
        QFETCH(QString, shown);
        Setup s;
        pick_a_quiz *w = s.open();
        QScrollBar *bar = answers ? w->VScroll4 : w->VScroll3;
        QLabel *label = answers ? w->lbldisplayans : w->lbldisplaycorr;
        QLabel *other = answers ? w->lbldisplaycorr : w->lbldisplayans;
        const int start = bar->value();
        QCOMPARE(start, answers ? 3 : 6);
        for (int m : moves) {
            if (m == -1)
                upArrow(bar);
            else if (m == 1)
                downArrow(bar);
            else
                bar->setValue(m);
            QCOMPARE(bar->value(), start);  // back in place: the next move is one step again
        }
        QCOMPARE(label->text(), shown);
        // Moving one bar leaves the other bar's label at its start value.
        QCOMPARE(other->text(), answers ? QStringLiteral("6") : QStringLiteral("3"));
    }

    void saveConfiguration_writesTheSaverSettings()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        // Answer speed 3 + 2 = 5 and correct-answer speed 6 - 1 = 5.
        upArrow(w->VScroll4);
        upArrow(w->VScroll4);
        downArrow(w->VScroll3);
        w->chkRandom->setChecked(true);
        // cmdok writes aspeed, cspeed and RandQuestions at once and shows no message.
        QTest::mouseClick(w->cmdok, Qt::LeftButton);
        QCOMPARE(s.setting(keys::aspeed), QStringLiteral("5"));
        QCOMPARE(s.setting(keys::cspeed), QStringLiteral("5"));
        QCOMPARE(s.setting(keys::RandQuestions), QStringLiteral("1"));
        QVERIFY(s.dialogs().asked.isEmpty());
        w->chkRandom->setChecked(false);
        w->cmdok->click();
        QCOMPARE(s.setting(keys::RandQuestions), QStringLiteral("0"));
        // The load does not read them back.
        pick_a_quiz *again = s.reopen();
        // The reopened window shows the designed 3, 6 and unchecked box again.
        QCOMPARE(again->lbldisplayans->text(), QStringLiteral("3"));
        QCOMPARE(again->lbldisplaycorr->text(), QStringLiteral("6"));
        QVERIFY(!again->chkRandom->isChecked());
    }

    void saveSettings_writesEveryKey_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("General tab button") << "savesettings";
        QTest::newRow("Advanced Options button") << "cmdSaveSet";
        QTest::newRow("File menu") << "mnu_savesettings";
        QTest::newRow("menu bar item") << "mnu_savesettings_bar";
    }
    void saveSettings_writesEveryKey()
    {
        QFETCH(QString, trigger);
        Setup s;
        pick_a_quiz *w = s.open();
        // The same save is reached from both buttons, the File-menu entry and the menu-bar item.
        if (auto *b = w->findChild<QPushButton *>(trigger))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            w->findChild<QAction *>(trigger)->trigger();
        // Unchanged designed states, every number with its blank in front but EmbedWM.
        const QList<QPair<SettingKey, QString>> expected = {
            {keys::savesettings, "saved"},  {keys::answerwhenwrong, " 1"}, {keys::answerwhenright, " 0"},
            {keys::timedtest, " 0"},        {keys::timedminutes, " 30"},   {keys::randomanswers1, " 1"},
            {keys::randomquestions1, " 0"}, {keys::scoregraph1, " 1"},     {keys::backb, " 1"},
            {keys::showAnswers, " 1"},      {keys::radio, " 1"},           {keys::EmbedWM, "0"},
            {keys::savedfont, "12"},
        };
        // Each key is compared on its own, so a mismatch names its key and the stored value.
        for (const auto &[k, v] : expected)
            QVERIFY2(s.setting(k) == v, qPrintable(k.key + QStringLiteral(" = '") + s.setting(k) + QLatin1Char('\'')));
        QCOMPARE(s.dialogs().asked.size(), 1);
        QCOMPARE(s.dialogs().asked[0].text, QStringLiteral("User Settings have been saved."));
        // The confirmation has no title and offers OK alone.
        QCOMPARE(s.dialogs().asked[0].title, QString());
        QCOMPARE(s.dialogs().asked[0].buttons, int(Dialogs::OkOnly));
    }

    // A stored size that does not convert leaves the current question text
    // size, which is written back (not a fixed 12).
    void saveSettings_savedFontKeepsTheCurrentSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("written");
        QTest::newRow("stored size wins") << "14" << 18 << "14";
        QTest::newRow("not a number: the current size") << "big" << 18 << "18";
        QTest::newRow("not a number, nothing above 0: 12") << "big" << 0 << "12";
    }
    void saveSettings_savedFontKeepsTheCurrentSize()
    {
        QFETCH(QString, stored);
        QFETCH(int, current);
        QFETCH(QString, written);
        Setup s;
        pick_a_quiz *w = s.open();
        // The stored size is written before the save reads it, and font_size stands in for the
        // question text size now in use.
        writeSetting(s.settings(), keys::savedfont, stored);
        s.t->view.font_size = qint16(current);
        w->saveSettings();
        // A stored 14 converts and is written back. "big" does not, so the current 18 is written;
        // with a current size of 0 the save writes 12.
        QCOMPARE(s.setting(keys::savedfont), written);
    }

    // An installation without its logo picture: the built-in one shows and the
    // missing file is logged.
    void load_missingLogoPictureIsLogged()
    {
        Setup s([](Setup &st) { QFile::remove(st.t.dir.filePath(QStringLiteral("program/oemsplash.gif"))); });
        pick_a_quiz *w = s.open();
        // The built-in logo picture still fills the label.
        QVERIFY(!w->Kavex_P_A_Q->pixmap().isNull());
        // Exactly one "File not found" line is logged, naming the load routine.
        const QStringList log = s.setupLogLines().filter(QStringLiteral("File not found"));
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].contains(QStringLiteral(" - pick_a_quiz form load() - pick_a_quiz")), qPrintable(log[0]));
    }

    void saveSettings_roundTrip()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        w->timeron->setChecked(true);
        w->timeamount->setText(QStringLiteral("45"));
        w->answer_when_wrong->setChecked(false);
        w->answer_when_right->setChecked(true);
        w->random_questions->setChecked(true);
        w->random_answers->setChecked(false);
        w->scoregraph->setChecked(false);
        w->backb->setChecked(false);
        w->showhowmanyanswers->setChecked(false);
        w->chkEmbed->setChecked(true);
        w->chkRadio->setChecked(false);
        // savedfont is set directly, since the save keeps a stored size that converts.
        writeSetting(s.settings(), keys::savedfont, QStringLiteral("14"));
        w->saveSettings();
        // Numbers are stored with a leading blank, and EmbedWM alone is stored bare.
        QCOMPARE(s.setting(keys::timedtest), QStringLiteral(" 1"));
        QCOMPARE(s.setting(keys::timedminutes), QStringLiteral(" 45"));
        QCOMPARE(s.setting(keys::answerwhenwrong), QStringLiteral(" 0"));
        QCOMPARE(s.setting(keys::answerwhenright), QStringLiteral(" 1"));
        QCOMPARE(s.setting(keys::randomquestions1), QStringLiteral(" 1"));
        QCOMPARE(s.setting(keys::randomanswers1), QStringLiteral(" 0"));
        QCOMPARE(s.setting(keys::scoregraph1), QStringLiteral(" 0"));
        QCOMPARE(s.setting(keys::backb), QStringLiteral(" 0"));
        QCOMPARE(s.setting(keys::showAnswers), QStringLiteral(" 0"));
        QCOMPARE(s.setting(keys::radio), QStringLiteral(" 0"));
        QCOMPARE(s.setting(keys::EmbedWM), QStringLiteral("1"));
        QCOMPARE(s.setting(keys::savedfont), QStringLiteral("14"));

        // A minutes text that is not a number leaves the stored minutes alone.
        w->timeamount->setText(QStringLiteral("abc"));
        w->saveSettings();
        QCOMPARE(s.setting(keys::timedminutes), QStringLiteral(" 45"));
        // The "saved" marker is what makes the next load put the stored option boxes back (see
        // load).
        QCOMPARE(s.setting(keys::savesettings), QStringLiteral("saved"));

        // The new window's load reads everything back, and with the timer box on, the minutes
        // controls show.
        pick_a_quiz *again = s.reopen();
        QVERIFY(again != nullptr);
        QCOMPARE(again->timeamount->text(), QStringLiteral("45"));
        QVERIFY(again->timeron->isChecked());
        QVERIFY(!again->timeamount->isHidden() && !again->VScroll1->isHidden() && !again->timeamountlabel->isHidden());
        QVERIFY(!again->answer_when_wrong->isChecked());
        QVERIFY(again->answer_when_right->isChecked());
        QVERIFY(again->random_questions->isChecked());
        QVERIFY(!again->random_answers->isChecked());
        QVERIFY(!again->scoregraph->isChecked());
        QVERIFY(!again->backb->isChecked());
        QVERIFY(!again->showhowmanyanswers->isChecked());
        QVERIFY(again->chkEmbed->isChecked());
        QVERIFY(!again->chkRadio->isChecked());
        // The load also sets the program's radio and embed options, not only the boxes.
        QVERIFY(!s.t->options.radio);
        QCOMPARE(s.t->options.embed, qint16(1));
    }

    void load_data()
    {
        QTest::addColumn<QStringList>("stored");  // key=value pairs of "dedivedez"/"stuff"
        QTest::addColumn<bool>("applied");        // the saved option boxes are put back
        QTest::addColumn<bool>("radio");
        QTest::addColumn<int>("embed");
        QTest::addColumn<QString>("placement");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<int>("logged");
        // Each stored option is the opposite of its designed state, so the rows where options
        // apply show every box flipped.
        const QStringList options = {"timedtest= 1", "timedminutes= 45", "answerwhenwrong= 0", "answerwhenright= 1",
                                     "randomquestions1= 1", "randomanswers1= 0", "backb= 0", "scoregraph1= 0"};
        // With an empty store, radio is on, embed off, answers at the top and the hint on; the
        // missing show#answers gives the one logged line.
        QTest::newRow("nothing stored") << QStringList{} << false << true << 0 << "top" << true << 1;
        // Without the saved marker the option boxes keep their designed states, yet radio,
        // EmbedWM, putanswer and show#answers are still read.
        QTest::newRow("options without saved: radio, EmbedWM and putanswer still apply")
            << (options + QStringList{"radio= 0", "EmbedWM=1", "putanswer=bottom", "show#answers= 0"}) << false << false << 1
            << "bottom" << false << 0;
        // "radio=1 " with a trailing blank still converts to on.
        QTest::newRow("saved: every option back")
            << (options + QStringList{"savesettings=saved", "radio=1 ", "EmbedWM=1", "show#answers= 1"}) << true << true << 1
            << "top" << true << 0;
        // The marker is compared with case, so SAVED does not put the options back.
        QTest::newRow("saved in other letters is not saved")
            << (options + QStringList{"savesettings=SAVED", "EmbedWM=1", "show#answers= 1"}) << false << true << 1 << "top" << true << 0;
        // Values that do not convert fall back (embed 0, radio off, hint on), and two log lines
        // result.
        QTest::newRow("strict values that do not convert are logged")
            << (options + QStringList{"savesettings=saved", "EmbedWM=yes", "show#answers=x", "radio=2"}) << true << false << 0
            << "top" << true << 2;
    }
    void load()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, applied);
        QFETCH(bool, radio);
        QFETCH(int, embed);
        QFETCH(QString, placement);
        QFETCH(bool, hint);
        QFETCH(int, logged);
        // Each pair is split at its first '=' and stored in the options application's "stuff"
        // section before the window loads.
        Setup s([&](Setup &st) {
            for (const QString &kv : stored) {
                const int eq = kv.indexOf(QLatin1Char('='));
                st.settings().write(apps::options, QStringLiteral("stuff"), kv.left(eq), kv.mid(eq + 1));
            }
        });
        pick_a_quiz *w = s.open();
        QCOMPARE(w->chkRadio->isChecked(), radio);
        QCOMPARE(s.t->options.radio, radio);
        QCOMPARE(int(s.t->options.embed), embed);
        QCOMPARE(s.t->header.answer_placement, placement);
        QCOMPARE(w->showhowmanyanswers->isChecked(), hint);
        QCOMPARE(s.setupLogLines().size(), logged);

        // Rows where options apply expect 45 minutes and every box flipped; the others expect the
        // designed 30 minutes and states.
        QCOMPARE(w->timeamount->text(), applied ? QStringLiteral("45") : QStringLiteral("30"));
        QCOMPARE(w->timeron->isChecked(), applied);
        QCOMPARE(!w->timeamount->isHidden(), applied);
        QCOMPARE(w->answer_when_wrong->isChecked(), !applied);
        QCOMPARE(w->answer_when_right->isChecked(), applied);
        QCOMPARE(w->random_questions->isChecked(), applied);
        QCOMPARE(w->random_answers->isChecked(), !applied);
        QCOMPARE(w->backb->isChecked(), !applied);
        QCOMPARE(w->scoregraph->isChecked(), !applied);
        // chkEmbed needs both the saved marker and an EmbedWM value of 1.
        QCOMPARE(w->chkEmbed->isChecked(), applied && embed == 1);
    }

    void partner_showsItsPictureAndSaverCaption()
    {
        Setup s([](Setup &st) {
            // A log file in the program folder holding a partner marker, and a partner picture
            // beside it, are what the load looks for.
            st.writeFile(st.t.dir.filePath(QStringLiteral("program/juniper.log")), "a\r\nb\r\nc\r\nx_PLW_2003\r\n");
            QImage img(30, 20, QImage::Format_RGB32);
            img.fill(Qt::green);
            QVERIFY(img.save(st.t.dir.filePath(QStringLiteral("program/plumwerkspick.jpg"))));
        });
        pick_a_quiz *w = s.open();
        // The partner code comes out in lower case; the saver tab takes the partner's caption, and
        // the partner's picture replaces the default logo.
        QCOMPARE(s.t->edition.partner_code, QStringLiteral("plw"));
        QCOMPARE(w->SSTab1->tabText(3), QStringLiteral("PlumWerks Study Saver"));
        QVERIFY(w->Kavex_P_A_Q->isHidden());
        QCOMPARE(w->PLW_P_A_Q->pixmap().width(), 30);
    }

    void studentName_isLoadedAndFollowsTheBox()
    {
        // A name stored before the load fills the box.
        Setup s([](Setup &st) { writeSetting(st.settings(), keys::studentname, QStringLiteral("MARY")); });
        pick_a_quiz *w = s.open();
        QCOMPARE(w->txtstudentname->text(), QStringLiteral("MARY"));
        w->txtstudentname->clear();
        QTest::keyClicks(w->txtstudentname, QStringLiteral("bob"));
        s.dialogs().answers = {Dialogs::No};
        // The reset asks with the box's current text, typed after the load; No leaves the history
        // alone.
        w->resetHistory();
        QCOMPARE(s.dialogs().asked[0].text, QStringLiteral("Are you sure you want to clear all history for user bob?"));
    }

    void exitQuestion()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        s.dialogs().answers = {Dialogs::No};
        w->findChild<QAction *>(QStringLiteral("mnu_exit"))->trigger();
        QCOMPARE(s.dialogs().asked.size(), 1);
        QCOMPARE(s.dialogs().asked[0].text, QStringLiteral("Are you sure you want to exit the program?"));
        QCOMPARE(s.dialogs().asked[0].title, QStringLiteral("Exit Program?"));
        // Masking with 7 keeps the button-set bits and drops the higher flag bits before comparing
        // with YesNo.
        QCOMPARE(s.dialogs().asked[0].buttons & 7, int(Dialogs::YesNo));
        QVERIFY(s.t.app->ends.isEmpty());
        QVERIFY(w->isVisible());

        s.dialogs().answers = {Dialogs::Yes};
        w->mnu_exit->trigger();
        // Yes ends the application at once with code 0.
        QCOMPARE(s.t.app->ends, QList<int>{0});
        // At once, without the unload steps of the windows.
        QVERIFY(s.windows.isLoaded(WindowId::pick_a_quiz));
        QVERIFY(s.windows.isLoaded(WindowId::Welcome));
    }

    void helpContents_opensTheHelpFile()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        w->mnu_contents->trigger();
        QCOMPARE(s.t.shell->calls.size(), 1);
        // Help > Contents opens the user guide that replaces "kavex.chm".
        QCOMPARE(s.t.shell->calls[0].target, documentTarget(QStringLiteral("kavex.chm"), s.t->install.program_folder));
        // The document is opened through the shell with show mode 1.
        QCOMPARE(s.t.shell->calls[0].showMode, 1);
    }

    void flashCards_showsTheSaverWindowAndUnloadsThisOne()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QTest::mouseClick(w->cmd_flashcards, Qt::LeftButton);
        // An information message titled for the flash cards comes first.
        QCOMPARE(s.dialogs().asked.size(), 1);
        QCOMPARE(s.dialogs().asked[0].title, QStringLiteral("Kavex Flash Cards"));
        QVERIFY(s.dialogs().asked[0].text.startsWith(
            QStringLiteral("Flash Cards are an additional study tool included free with Kavex Zerud.  Flash Cards show you ONLY the question")));
        // The flash-card window keeps the program running.
        QVERIFY(s.windows.isLoaded(WindowId::Security));
        QVERIFY(s.t.app->ends.isEmpty());
        // Both the setup window and the welcome window are unloaded.
        QVERIFY(!s.windows.isLoaded(WindowId::pick_a_quiz));
        QVERIFY(!s.windows.isLoaded(WindowId::Welcome));
    }

    // --- Category chooser -------------------------------------------------

    void categoryMoves_data()
    {
        QTest::addColumn<QStringList>("script");  // "ask:a,b" / "not:a,b" select; ">", ">>", "<", "<<"; "dbl-ask:x", "ctrl-dbl-not:x"
        QTest::addColumn<QStringList>("toAsk");
        QTest::addColumn<QStringList>("notToAsk");
        QTest::addColumn<QString>("focus");
        // Each row gives the script of steps, the expected Categories to Ask and Categories Not to
        // Ask, and the object name of the list that has focus at the end.
        QTest::newRow("BGP and OSPF out")
            << QStringList{"ask:OSPF,BGP", ">"}
            << QStringList{"General", "Configuration", "IS-IS", "Multicasting", "MPLS Technology", "Hardware", "IPv6", "VPNs"}
            << QStringList{"BGP", "OSPF"} << "lst_cats_to_ask";
        // Moved names go to the end of the other list in their source order, not the order they
        // were picked in: General comes before VPNs.
        QTest::newRow("moved names land after the others in list order")
            << QStringList{"ask:BGP", ">", "ask:VPNs,General", ">"}
            << QStringList{"Configuration", "OSPF", "IS-IS", "Multicasting", "MPLS Technology", "Hardware", "IPv6"}
            << QStringList{"BGP", "General", "VPNs"} << "lst_cats_to_ask";
        // Moving names back appends them after VPNs in the order of the list they came from.
        QTest::newRow("back in again at the end")
            << QStringList{"ask:BGP,IPv6,General", ">", "not:IPv6,General", "<"}
            << QStringList{"Configuration", "OSPF", "IS-IS", "Multicasting", "MPLS Technology", "Hardware", "VPNs", "General", "IPv6"}
            << QStringList{"BGP"} << "lst_cats_not_to_ask";
        // Moving all out and then all back restores index order, because the second move takes the
        // whole list in its order.
        QTest::newRow("all out then all in is index order") << QStringList{">>", "<<"} << kCategories << QStringList{}
                                                             << "lst_cats_to_ask";
        // IPv6 moves first, so the move-all appends the other nine after it.
        QTest::newRow("all out") << QStringList{"ask:IPv6", ">", ">>"} << QStringList{}
                                 << (QStringList{"IPv6"} + QStringList(kCategories).filter(QRegularExpression("^(?!IPv6$)")))
                                 << "lst_cats_not_to_ask";
        // Move-all appends in the other list's order: VPNs before General.
        QTest::newRow("all in keeps the order of the other list")
            << QStringList{"ask:VPNs", ">", "ask:General", ">", "<<"}
            << QStringList{"Configuration", "BGP", "OSPF", "IS-IS", "Multicasting", "MPLS Technology", "Hardware", "IPv6", "VPNs", "General"}
            << QStringList{} << "lst_cats_to_ask";
        // With nothing selected, neither button moves a name.
        QTest::newRow("nothing selected moves nothing") << QStringList{"ask:", ">", "not:", "<"} << kCategories << QStringList{}
                                                        << "lst_cats_not_to_ask";
        // A plain double-click moves only the clicked name, though two others are selected.
        QTest::newRow("double-click moves only that name")
            << QStringList{"ask:BGP,OSPF", "dbl-ask:IPv6"} << QStringList(kCategories).filter(QRegularExpression("^(?!IPv6$)"))
            << QStringList{"IPv6"} << "lst_cats_to_ask";
        // With Control held the click adds IPv6 to the selection, so all three move in list order.
        QTest::newRow("ctrl double-click moves the selected names too")
            << QStringList{"ask:BGP,OSPF", "ctrl-dbl-ask:IPv6"}
            << QStringList{"General", "Configuration", "IS-IS", "Multicasting", "MPLS Technology", "Hardware", "VPNs"}
            << QStringList{"BGP", "OSPF", "IPv6"} << "lst_cats_to_ask";
        // A double-click in Categories Not to Ask moves that name back.
        QTest::newRow("double-click in the other list")
            << QStringList{">>", "dbl-not:OSPF"} << QStringList{"OSPF"} << QStringList(kCategories).filter(QRegularExpression("^(?!OSPF$)"))
            << "lst_cats_not_to_ask";
    }
    void categoryMoves()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, toAsk);
        QFETCH(QStringList, notToAsk);
        QFETCH(QString, focus);
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        w->SSTab1->setCurrentIndex(2);
        for (const QString &step : script) {
            // section(':', 1) is the text after the first colon and is empty for button steps;
            // empty parts are dropped, so "ask:" selects nothing.
            const QString arg = step.section(QLatin1Char(':'), 1);
            const QStringList which = arg.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (step.startsWith(QLatin1String("ask:")))
                select(w->lst_cats_to_ask, which);
            else if (step.startsWith(QLatin1String("not:")))
                select(w->lst_cats_not_to_ask, which);
            else if (step == QLatin1String(">"))
                QTest::mouseClick(w->cmd_remove_cat, Qt::LeftButton);
            else if (step == QLatin1String(">>"))
                QTest::mouseClick(w->cmd_remove_all_cat, Qt::LeftButton);
            else if (step == QLatin1String("<"))
                QTest::mouseClick(w->cmd_add_cat, Qt::LeftButton);
            else if (step == QLatin1String("<<"))
                QTest::mouseClick(w->cmd_add_all_cat, Qt::LeftButton);
            else {
                // Any other step is a double-click: a "ctrl-" prefix holds Control, and "-ask:"
                // picks Categories to Ask as the list.
                const Qt::KeyboardModifiers mods = step.startsWith(QLatin1String("ctrl-")) ? Qt::ControlModifier : Qt::NoModifier;
                doubleClick(step.contains(QLatin1String("-ask:")) ? w->lst_cats_to_ask : w->lst_cats_not_to_ask, arg, mods);
            }
        }
        QCOMPARE(names(w->lst_cats_to_ask), toAsk);
        QCOMPARE(names(w->lst_cats_not_to_ask), notToAsk);
        // Moves of the selected names and double-clicks leave the focus on the list they came
        // from, while the move-all buttons give it to the list that received the names.
        QCOMPARE(w->focusWidget()->objectName(), focus);
    }

    void categoryStart_emptyListStartsNothing()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        w->askwrong->setChecked(true);
        // State the refusal has to undo: asking wrong answers, and category 3 marked as chosen.
        s.t->cats.cat_chosen[3] = -1;
        w->cmd_remove_all_cat->click();
        // With the list empty, the start stops at the message and resets the window: Ask ALL with
        // the Final Exam caption and 228, askwrong cleared, cat_test -1 and the chosen marks
        // cleared.
        QTest::mouseClick(w->cmd_start_cat_quiz, Qt::LeftButton);
        QCOMPARE(s.messages(), QStringList{"You must select at least one category"});
        QCOMPARE(s.dialogs().asked[0].buttons, int(Dialogs::OkOnly));
        QVERIFY(!s.windows.isLoaded(WindowId::quest));
        QVERIFY(w->isVisible());
        QVERIFY(w->which_quiz[5]->isChecked());
        QCOMPARE(w->Command1->text(), QStringLiteral("Final Exam"));
        QCOMPARE(w->howmanyq->text(), QStringLiteral("228"));
        QVERIFY(!w->askwrong->isChecked());
        QCOMPARE(s.t->cats.cat_test, qint16(-1));
        QCOMPARE(s.t->cats.cat_chosen[3], qint16(0));
    }

    void categoryStart_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<int>("lowerAllTo");  // 0: Ask ALL was not selected before
        QTest::addColumn<QList<int>>("records");
        // IPv6 is asked from records 64, 118, 125, 127 and 176, in record order.
        QTest::newRow("IPv6 only") << QStringList{"IPv6"} << 0 << QList<int>{64, 118, 125, 127, 176};
        // A lowered Ask ALL limits the category test to records 1 to 100, which leaves only 64.
        QTest::newRow("Ask ALL lowered to 100 considers the first 100") << QStringList{"IPv6"} << 100 << QList<int>{64};
        // Within the first 40 records, only 34 to 37 belong to VPNs or IPv6.
        QTest::newRow("VPNs and IPv6 among the first 40") << QStringList{"VPNs", "IPv6"} << 40 << QList<int>{34, 35, 36, 37};
    }
    void categoryStart()
    {
        QFETCH(QStringList, chosen);
        QFETCH(int, lowerAllTo);
        QFETCH(QList<int>, records);
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        if (lowerAllTo) {
            w->which_quiz[5]->click();
            // Steps down from 228 until the count reaches the limit.
            while (w->howmanyq->text().toInt() > lowerAllTo)
                downArrow(w->VScroll2);
        }
        w->cmd_remove_all_cat->click();
        select(w->lst_cats_not_to_ask, chosen);
        w->cmd_add_cat->click();
        QTest::mouseClick(w->cmd_start_cat_quiz, Qt::LeftButton);

        const Program &p = *s.t;
        QVERIFY(s.test() && s.test()->isVisible());
        QVERIFY(!w->isVisible());
        QCOMPARE(p.cats.cat_test, qint16(-1));
        // cat_chosen is 1-based: -1 for each chosen category and 0 for every other.
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(p.cats.cat_chosen[c], qint16(chosen.contains(kCategories[c - 1]) ? -1 : 0));
        QCOMPARE(p.plan.selection_mode, QStringLiteral("CATEGORIES"));
        // A category test is recorded as option 5 with selection mode CATEGORIES.
        QCOMPARE(int(p.plan.quiz_option), 5);
        QCOMPARE(int(p.plan.N), records.size());
        QCOMPARE(s.recordsAsked(), records);
        QCOMPARE(int(p.run.position), 1);
        // The test starts at position 1, on the first chosen record.
        QCOMPARE(int(p.run.current_record), records.first());
    }

    void categoryStart_shuffledDrawsWithinTheChosenQuestions()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        w->random_questions->setChecked(true);
        w->cmd_remove_all_cat->click();
        select(w->lst_cats_not_to_ask, {QStringLiteral("IPv6")});
        w->cmd_add_cat->click();
        // R = N = 5: r = 1, 3, 5, 2, 3.
        s.t.random->values = {0.0, 0.5, 0.99, 0.2, 0.4};
        w->cmd_start_cat_quiz->click();
        // The shuffle flag is taken from the random-questions box when the test starts.
        QCOMPARE(int(s.t->options.shuffle_questions), 1);
        QCOMPARE(s.recordsAsked(), (QList<int>{64, 127, 118, 125, 176}));
    }

    void categoryStart_nothingAmongTheConsideredGoesToTheResults()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QTRY_COMPARE(w->lst_cats_to_ask->count(), 10);
        w->which_quiz[5]->click();
        // Ask ALL lowered to 60 considers records 1 to 60, and the first IPv6 record is 64, so
        // nothing qualifies.
        while (w->howmanyq->text().toInt() > 60)
            downArrow(w->VScroll2);
        w->cmd_remove_all_cat->click();
        select(w->lst_cats_not_to_ask, {QStringLiteral("IPv6")});
        w->cmd_add_cat->click();
        w->cmd_start_cat_quiz->click();
        // N is 0, yet a test is still started and sent on to the results window.
        QCOMPARE(int(s.t->plan.N), 0);
        QCOMPARE(int(s.t->plan.quiz_option), 5);
        QCOMPARE(int(s.t->run.position), 0);  // the test ended before its first question
        // The results window's load unloads the test window, whose unload unloads this
        // window and then the welcome window; that unload takes the results window with it.
        QVERIFY(s.windows.isLoaded(WindowId::finalscore));
        // The program keeps running with the results window loaded.
        QVERIFY(s.t.app->ends.isEmpty());
    }

    // --- Starts ---------------------------------------------------------------

    void start_capturesThePlanAndTheOptions()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        // The fake clock's time becomes the test's start time.
        s.t.clock->time = QDateTime(QDate(2005, 6, 7), QTime(8, 9, 10));
        // Cleaning turns the apostrophe into a blank and upper-cases the name: O BRIEN 2.
        w->txtstudentname->setText(QStringLiteral("o'brien 2"));
        w->which_quiz[2]->click();
        // Forty-seven steps down from Quiz B's 57 leave 10.
        for (int i = 0; i < 47; ++i)
            downArrow(w->VScroll2);
        w->answer_when_right->setChecked(true);
        w->answer_when_wrong->setChecked(false);
        w->random_answers->setChecked(false);
        w->showhowmanyanswers->setChecked(false);
        w->chkEmbed->setChecked(true);
        w->backb->setChecked(false);
        w->scoregraph->setChecked(false);
        w->timeron->setChecked(true);
        w->timeamount->setText(QStringLiteral("12.5"));
        s.t->cats.cat_test = -1;  // left over from an earlier category test
        // Leftovers of an earlier test that the start must clear: category counters, a typed
        // answer, the missed count and the right count.
        s.t->cats.cat_asked[4] = 3;
        s.t->cats.cat_right[100] = 2;
        s.t->questions[900].typed_answer = QStringLiteral("old");
        s.t->header.missed_count = 4;
        s.t->run.right_count = 9;
        // The start has to reseed the random source at least once.
        const int reseeds = s.t.random->reseeds;

        QTest::mouseClick(w->Command1, Qt::LeftButton);

        const Program &p = *s.t;
        QVERIFY(s.test() && s.test()->isVisible());
        QVERIFY(!w->isVisible());
        // The setup window is hidden, not unloaded.
        QVERIFY(s.windows.isLoaded(WindowId::pick_a_quiz));
        QCOMPARE(p.cats.cat_test, qint16(0));
        QCOMPARE(p.cats.cat_asked[4], qint16(0));
        QCOMPARE(p.cats.cat_right[100], qint16(0));
        QVERIFY(p.questions[900].typed_answer.isEmpty());
        QVERIFY(s.t.random->reseeds > reseeds);
        QCOMPARE(p.plan.test_start_time, QDateTime(QDate(2005, 6, 7), QTime(8, 9, 10)));
        QCOMPARE(p.plan.student_name, QStringLiteral("O BRIEN 2"));
        QCOMPARE(s.setting(keys::studentname), QStringLiteral("O BRIEN 2"));
        QCOMPARE(int(p.plan.quiz_option), 2);
        QCOMPARE(int(p.plan.N), 10);
        // Quiz B asks every fourth record from 2, so the first 10 are 2 to 38.
        QCOMPARE(s.recordsAsked(), (QList<int>{2, 6, 10, 14, 18, 22, 26, 30, 34, 38}));
        QCOMPARE(p.plan.selection_mode, QStringLiteral("ALL"));
        QCOMPARE(int(p.options.show_when_right), 1);
        QCOMPARE(int(p.options.show_when_wrong), 0);
        QCOMPARE(int(p.options.shuffle_questions), 0);
        QCOMPARE(int(p.options.shuffle_answers), 0);
        QCOMPARE(int(p.options.number_hint), 0);
        QCOMPARE(int(p.options.embed), 1);
        QCOMPARE(int(p.options.back_button), 0);
        QCOMPARE(int(p.options.live_scoring), 0);
        QCOMPARE(int(p.options.timed_test), 1);
        QCOMPARE(int(p.options.time_limit), 12);  // halves to the even number
        QCOMPARE(p.header.missed_count, qint16(0));
        QCOMPARE(p.run.right_count, qint16(0));
        QCOMPARE(int(p.run.position), 1);
        QCOMPARE(int(p.run.current_record), 2);
        // Each asked record's answer flag is "1", while record 42, the next Quiz B record past the
        // count, keeps "0".
        for (int r : {2, 6, 38})
            QCOMPARE(p.plan.answer_flags[r], QStringLiteral("1"));
        QCOMPARE(p.plan.answer_flags[42], QStringLiteral("0"));
        QCOMPARE(int(p.questions[40].status), 3);
        QCOMPARE(int(p.questions[41].status), 0);
        // The busy cursor is gone again and no message was shown.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(s.dialogs().asked.isEmpty());
    }

    void start_timeLimit_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("limit");
        // Text that gives no positive number becomes 1 minute.
        QTest::newRow("not a number") << "abc" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
        // A leading number is taken and a half rounds to even, so 3.5 gives 4 while 12.5 gives 12.
        QTest::newRow("half up to even") << "3.5" << 4;
        QTest::newRow("leading number") << "45min" << 45;
    }
    void start_timeLimit()
    {
        QFETCH(QString, minutes);
        QFETCH(int, limit);
        Setup s;
        pick_a_quiz *w = s.open();
        w->timeamount->setText(minutes);
        w->Command1->click();
        QCOMPARE(int(s.t->options.time_limit), limit);
    }

    void start_askWrongUsesTheStudentsFlagsFile()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        QByteArray flags;
        // A flags file has one CRLF-ended line per record from 1 to 1000: " 1, k" for a wrong
        // answer and " 0, k" otherwise.
        for (int k = 1; k <= 1000; ++k)
            flags += (k == 5 || k == 9 ? " 1, " : " 0, ") + QByteArray::number(k) + "\r\n";
        // The name is the product number and the cleaned student name, so "may" reads MAY's file.
        s.writeFile(s.file(QStringLiteral("70042.MAY.results")), flags);
        w->txtstudentname->setText(QStringLiteral("may"));
        w->random_questions->setChecked(true);
        w->askwrong->setChecked(true);
        w->Command1->click();
        // askwrong reads that file, and only records 5 and 9 are flagged.
        QCOMPARE(s.t->plan.selection_mode, QStringLiteral("SAVED_WRONG"));
        QCOMPARE(int(s.t->plan.N), 2);
        QCOMPARE(s.recordsAsked(), (QList<int>{5, 9}));
    }

    // A flags file planted by another user (a FIFO blocked the start for good,
    // a link led to any file): the test starts with no flags read, the name is
    // left alone and the log says why.
    void start_plantedFlagsFileIsLeftAlone_data()
    {
        QTest::addColumn<int>("kind");  // 0 FIFO, 1 another user's link, 2 folder
        QTest::newRow("FIFO") << 0;
        QTest::newRow("another user's link") << 1;
        QTest::newRow("folder") << 2;
    }
    void start_plantedFlagsFileIsLeftAlone()
    {
        QFETCH(int, kind);
        if (kind == 1 && ::geteuid() != 0)
            QSKIP("only root can plant a link owned by another user");
        Setup s;
        pick_a_quiz *w = s.open();
        // Flags that, read, would make this a test of questions 5 and 9 only.
        const QString victim = s.t.dir.filePath(QStringLiteral("victim"));
        QByteArray wrong;
        for (int k = 1; k <= 1000; ++k)
            wrong += (k == 5 || k == 9 ? " 1, " : " 0, ") + QByteArray::number(k) + "\r\n";
        s.writeFile(victim, wrong);
        // The name the start would read for student MAY.
        const QString flags = s.file(QStringLiteral("70042.MAY.results"));
        const QByteArray name = QFile::encodeName(flags);
        // A FIFO would block a reader until some writer comes along. The link is re-owned with
        // lchown, which changes the link itself, not its target; the folder puts a directory where
        // the file should be.
        if (kind == 0)
            QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        else if (kind == 1)
            QVERIFY(::symlink(QFile::encodeName(victim).constData(), name.constData()) == 0 && ::lchown(name.constData(), 65534, 65534) == 0);
        else
            QVERIFY(QDir().mkpath(flags));
        w->txtstudentname->setText(QStringLiteral("may"));
        w->askwrong->setChecked(true);
        ::alarm(60);  // a start blocked on the FIFO ends the suite instead of hanging it
        w->Command1->click();
        ::alarm(0);
        QVERIFY(s.test() && s.test()->isVisible());
        // Nothing was read: no question is flagged, so it is an ordinary test.
        QCOMPARE(s.t->plan.selection_mode, QStringLiteral("ALL"));
        QVERIFY(int(s.t->plan.N) > 2);
        // The one log line names the start routine and the quoted file name, and ends with "left
        // alone".
        const QStringList log = s.setupLogLines().filter(QStringLiteral(" - start_the_quiz_from_command1() - pick_a_quiz75 - \""));
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].contains(QStringLiteral("70042.MAY.results\" ")) && log[0].endsWith(QStringLiteral("left alone - ")), qPrintable(log[0]));
        // The file behind the link is read back to show it was not changed.
        QFile v(victim);
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), wrong);
    }

    void start_quizAfterAWholeBankTestStaysInsideTheBank()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        w->which_quiz[5]->click();
        w->Command1->click();
        // Ask ALL asks all 228 records in order, ending on 228.
        QCOMPARE(int(s.t->plan.N), 228);
        QCOMPARE(s.recordsAsked().last(), 228);

        // The next setup window: N of the last test, shown as what Quiz A can ask.
        w = s.reopen();
        QVERIFY(w->which_quiz[1]->isChecked());
        QCOMPARE(int(s.t->plan.N), 228);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));
        upArrow(w->VScroll2);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("57"));  // the spinner stops at the quiz
        w->which_quiz[4]->click();
        // Quiz D asks every fourth record from 4 up to 228, which makes 57.
        w->Command1->click();
        const Program &p = *s.t;
        QCOMPARE(int(p.plan.N), 57);
        QCOMPARE(s.recordsAsked(), ([] {
                     QList<int> l;
                     for (int r = 4; r <= 228; r += 4)
                         l << r;
                     return l;
                 }()));
        // Records past the bank keep status 0 and flag "0", so an N of 228 carried over never
        // reaches beyond the bank.
        for (int r = 229; r <= kMaxQuestions; ++r)
            QVERIFY2(p.questions[r].status == 0 && p.plan.answer_flags[r] == QLatin1String("0"), qPrintable(QString::number(r)));
    }

    void start_quizKeepsTheLastCountAsItsBound()
    {
        Setup s;
        pick_a_quiz *w = s.open();
        // 57 - 7 = 50.
        for (int i = 0; i < 7; ++i)
            downArrow(w->VScroll2);
        w->Command1->click();
        QCOMPARE(int(s.t->plan.N), 50);
        w = s.reopen();
        // The next window shows the last N, 50, and the spinner cannot pass it for a quiz, while
        // Final Exam still offers all 228.
        QCOMPARE(w->howmanyq->text(), QStringLiteral("50"));
        upArrow(w->VScroll2);
        QCOMPARE(w->howmanyq->text(), QStringLiteral("50"));
        w->which_quiz[6]->click();
        QCOMPARE(w->howmanyq->text(), QStringLiteral("228"));
    }

    void retakeRequest_startsAtOnce()
    {
        Setup s;
        s.startBank();
        Program &p = *s.t;
        // A retake request of 2 selects Quiz B, as the checked option shows below.
        p.plan.retake_request = 2;
        p.header.missed_count = 5;
        const QList<int> missed = {26, 3, 6, 9, 2};  // 3 and 9 are not Quiz B's
        for (int k = 0; k < missed.size(); ++k)
            p.header.missed_qids[k + 1] = qint16(missed[k]);

        // As the results window does it: load, not show.
        auto *w = static_cast<pick_a_quiz *>(s.windows.load(WindowId::pick_a_quiz));
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        QVERIFY(w->which_quiz[2]->isChecked());
        QCOMPARE(w->Command1->text(), QStringLiteral("Start Quiz -B-"));
        QVERIFY(w->askwrong->isChecked());
        // The load step itself starts the test, with no show and no click.
        QVERIFY(s.test() && s.test()->isVisible());
        QCOMPARE(p.plan.retake_request, qint16(0));
        QCOMPARE(p.plan.immediate_retake, qint16(1));
        QCOMPARE(p.plan.selection_mode, QStringLiteral("IMMEDIATE_WRONG"));
        QCOMPARE(int(p.plan.quiz_option), 2);
        QCOMPARE(int(p.plan.N), 3);
        // Only missed records that belong to Quiz B are asked, in the order they were missed: 26,
        // 6, 2.
        QCOMPARE(s.recordsAsked(), (QList<int>{26, 6, 2}));
        QCOMPARE(int(p.run.current_record), 26);
        // The missed list is used up, and its count is back to 0.
        QCOMPARE(p.header.missed_count, qint16(0));
        QVERIFY(s.dialogs().asked.isEmpty());
    }

    void retakeRequest_nothingMissed()
    {
        Setup s;
        s.startBank();
        Program &p = *s.t;
        // Request 3 selects Quiz C, with nothing missed.
        p.plan.retake_request = 3;
        p.header.missed_count = 0;

        auto *w = static_cast<pick_a_quiz *>(s.windows.load(WindowId::pick_a_quiz));
        // The load says so in one OK-only message, and the request is cleared.
        QCOMPARE(s.messages(), QStringList{"You did not get any wrong."});
        QCOMPARE(s.dialogs().asked[0].buttons, int(Dialogs::OkOnly));
        QCOMPARE(p.plan.retake_request, qint16(0));
        QCOMPARE(p.plan.selection_mode, QStringLiteral("IMMEDIATE_WRONG"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // No test window; the program goes on with the setup window for another choice.
        QVERIFY(!s.windows.isLoaded(WindowId::quest));
        QVERIFY(s.t.app->ends.isEmpty());
        QVERIFY(w && w->isVisible());
        // The window shows itself with Quiz C chosen for another try.
        QVERIFY(w->which_quiz[3]->isChecked());

        w->askwrong->setChecked(false);
        // With askwrong cleared, an ordinary Quiz C starts at record 3.
        w->Command1->click();
        QCOMPARE(p.plan.selection_mode, QStringLiteral("ALL"));
        QVERIFY(s.test() && s.test()->isVisible());
        QCOMPARE(s.recordsAsked().first(), 3);
    }

    // --- History menu -------------------------------------------------------

    void viewHistory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing");  // file in the current folder, empty: none
        QTest::addColumn<bool>("opened");
        // The typed name is cleaned as at a test start (trailing blanks dropped, upper case,
        // apostrophe to blank) before its history file is looked for in the current folder.
        QTest::newRow("no history yet") << "john" << "" << false;
        QTest::newRow("typed in lower case finds the test's file") << "john" << "history.70042.JOHN.htm" << true;
        QTest::newRow("trailing blanks dropped") << "john  " << "history.70042.JOHN.htm" << true;
        QTest::newRow("cleaned like the test start") << "o'brien" << "history.70042.O BRIEN.htm" << true;
        QTest::newRow("another student's file") << "mary" << "history.70042.JOHN.htm" << false;
    }
    void viewHistory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(bool, opened);
        Setup s;
        pick_a_quiz *w = s.open();
        if (!existing.isEmpty())
            s.writeFile(s.file(existing), "<html></html>\r\n");
        w->txtstudentname->setText(typed);
        w->mnu_viewtestscorehistory->trigger();
        if (opened) {
            QVERIFY(s.dialogs().asked.isEmpty());
            QCOMPARE(s.t.shell->calls.size(), 1);
            // The shell target is compared by canonical path, since the window may spell the
            // folder differently.
            QCOMPARE(QFileInfo(s.t.shell->calls[0].target).canonicalFilePath(), QFileInfo(s.file(existing)).canonicalFilePath());
            // History files open with show mode 3.
            QCOMPARE(s.t.shell->calls[0].showMode, 3);
        } else {
            QVERIFY(s.t.shell->calls.isEmpty());
            // The message repeats the name as typed, not as cleaned.
            QCOMPARE(s.messages(), QStringList{QStringLiteral("No history found for user ") + typed
                                               + QStringLiteral(".  Please take a quiz first and try again.")});
            QCOMPARE(s.dialogs().asked[0].buttons, int(Dialogs::OkOnly));
        }
    }

    void resetHistory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("filesPresent");
        QTest::newRow("No keeps both files") << "john" << "JOHN" << false << true;
        QTest::newRow("Yes deletes both files") << "john" << "JOHN" << true << true;
        QTest::newRow("Yes without files still clears") << "john" << "JOHN" << true << false;
        QTest::newRow("name cleaned like the test start") << "o'brien 2" << "O BRIEN 2" << true << true;
        // An empty box stands for the default name STUDENT.
        QTest::newRow("empty name is STUDENT") << "" << "STUDENT" << true << true;
    }
    void resetHistory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QFETCH(bool, yes);
        QFETCH(bool, filesPresent);
        Setup s;
        pick_a_quiz *w = s.open();
        const QString flags = s.file(QStringLiteral("70042.") + cleaned + QStringLiteral(".results"));
        const QString history = s.file(QStringLiteral("history.70042.") + cleaned.trimmed() + QStringLiteral(".htm"));
        if (filesPresent) {
            s.writeFile(flags, " 1, 1\r\n 1, 2\r\n");
            s.writeFile(history, "<html></html>\r\n");
        }
        // Every flag is set to "1" so the re-read after a Yes is visible.
        s.t->plan.answer_flags.fill(QStringLiteral("1"));
        w->txtstudentname->setText(typed);
        s.dialogs().answers = {yes ? Dialogs::Yes : Dialogs::No};
        // Two dialogs follow: the Yes/No question with the typed name, then the outcome.
        QTest::mouseClick(w->cmd_reset_user_history, Qt::LeftButton);

        QCOMPARE(s.dialogs().asked.size(), 2);
        QCOMPARE(s.dialogs().asked[0].text, QStringLiteral("Are you sure you want to clear all history for user ") + typed + QLatin1Char('?'));
        QCOMPARE(s.dialogs().asked[0].title, QStringLiteral("Clear History?"));
        QCOMPARE(s.dialogs().asked[0].buttons & 7, int(Dialogs::YesNo));
        // The outcome message also uses the typed name, not the cleaned one.
        QCOMPARE(s.dialogs().asked[1].text, yes ? typed + QStringLiteral(" history has been cleared.") : QStringLiteral("History NOT cleared."));
        QCOMPARE(s.dialogs().asked[1].buttons, int(Dialogs::OkOnly));
        // Yes deletes the flags and history files of the cleaned name; a Yes with no files still
        // reports the history as cleared.
        QCOMPARE(QFile::exists(flags), filesPresent && !yes);
        QCOMPARE(QFile::exists(history), filesPresent && !yes);
        // After a reset the flags are read again: every one is "0".
        QCOMPARE(s.t->plan.answer_flags[500], yes ? QStringLiteral("0") : QStringLiteral("1"));
    }

    void historyMenu_nameNeverLeavesTheCurrentFolder()
    {
        // Joined raw to the file-name prefixes, the leading slash and the ".." parts would climb
        // out of the current folder.
        const QString typed = QStringLiteral("/../../victim");
        Setup s;
        pick_a_quiz *w = s.open();
        // Folders that make the raw names resolve to files beside the current folder.
        QVERIFY(QDir(s.cwd).mkpath(QStringLiteral("70042.")));
        QVERIFY(QDir(s.cwd).mkpath(QStringLiteral("history.70042.")));
        const QString victimFlags = s.t.dir.filePath(QStringLiteral("victim.results"));
        const QString victimHistory = s.t.dir.filePath(QStringLiteral("victim.htm"));
        s.writeFile(victimFlags, "keep");
        s.writeFile(victimHistory, "keep");
        // The files of the cleaned name are the ones the menu works on.
        const QString cleaned = cleanStudentName(typed);
        const QString ownFlags = s.file(QStringLiteral("70042.") + cleaned + QStringLiteral(".results"));
        s.writeFile(ownFlags, " 1, 1\r\n");

        w->txtstudentname->setText(typed);
        w->mnu_viewtestscorehistory->trigger();
        // No history file exists for the cleaned name, so nothing is opened.
        QVERIFY(s.t.shell->calls.isEmpty());
        QVERIFY(s.messages().last().startsWith(QStringLiteral("No history found for user ")));

        s.dialogs().answers = {Dialogs::Yes};
        w->mnu_resetuserhistory->trigger();
        QVERIFY(s.messages().last().endsWith(QStringLiteral(" history has been cleared.")));
        // The files outside the folder survive, and the flags file of the cleaned name is the one
        // deleted.
        QVERIFY(QFile::exists(victimFlags));
        QVERIFY(QFile::exists(victimHistory));
        QVERIFY(!QFile::exists(ownFlags));
    }

    // --- Upgrade check ------------------------------------------------------

    void upgradeCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("download");
        const QString update = QStringLiteral("There is a update available.  Click OK to download");
        const QString latest = QStringLiteral("You have the latest version.  Thank you for using Kavex Software.");
        const QString offline = QStringLiteral("You will need to have an active connection to the Internet to check for updates.");
        // Versions compare as decimal numbers, so 5.2 is above the installed 5.12 and the download
        // is offered.
        QTest::newRow("5.2 is newer than 5.12, OK") << QByteArray("5.2") << int(Dialogs::Ok) << update << true;
        QTest::newRow("5.2, Cancel") << QByteArray("5.2") << int(Dialogs::Cancel) << update << false;
        QTest::newRow("same version") << QByteArray("5.12") << int(Dialogs::Ok) << latest << false;
        // A version above 4.0 but not above 5.12 gives the latest-version message, while 4.0
        // itself counts as no connection.
        QTest::newRow("older but after 4.0") << QByteArray("4.5") << int(Dialogs::Ok) << latest << false;
        QTest::newRow("4.0 itself") << QByteArray("4.0") << int(Dialogs::Ok) << offline << false;
        // An empty reply, or one whose last line is empty after a final CRLF, counts as no
        // connection.
        QTest::newRow("empty reply") << QByteArray() << int(Dialogs::Ok) << offline << false;
        QTest::newRow("reply ending with a line break") << QByteArray("5.2\r\n") << int(Dialogs::Ok) << offline << false;
        // Only the last line counts, so 1.0 on the line before is ignored.
        QTest::newRow("several lines, the last one counts") << QByteArray("1.0\r\n5.2") << int(Dialogs::Ok) << update << true;
        // Surrounding quotes are removed, so "6" reads as 6.
        QTest::newRow("quotes removed") << QByteArray("\"6\"") << int(Dialogs::Ok) << update << true;
    }
    void upgradeCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, download);
        // The server lives for the whole case and answers its one request.
        VersionServer server(reply);
        Setup s([&](Setup &st) {
            // The version address and a real network fetch are set before the load.
            st.t->edition.version_url = server.url();
            st.t->seams.fetch = std::make_unique<NetworkWebFetch>();  // the real fetch, over loopback
        });
        pick_a_quiz *w = s.open();
        QCOMPARE(s.t->header.version, QStringLiteral("5.12"));
        s.dialogs().answers = {Dialogs::Answer(answer)};
        w->mnu_checkforupgrade->trigger();
        // A plain GET of the version file's path.
        QCOMPARE(server.requestLine(), QByteArray("GET /Version.txt HTTP/1.1"));
        QCOMPARE(s.messages(), QStringList{message});
        const auto &asked = s.dialogs().asked[0];
        if (message.startsWith(QLatin1String("There is"))) {
            QCOMPARE(asked.title, QStringLiteral("Update Available"));
            // Masking with 7 picks the button set: OK/Cancel for the update offer, OK alone
            // otherwise.
            QCOMPARE(asked.buttons & 7, int(Dialogs::OkCancel));
        } else {
            QCOMPARE(asked.title, QString());
            QCOMPARE(asked.buttons, int(Dialogs::OkOnly));
        }
        QCOMPARE(s.t.shell->calls.size(), download ? 1 : 0);
        if (download) {
            // OK opens the maker's licence page through the shell with show mode 1.
            QCOMPARE(s.t.shell->calls[0].target, maker::licencePage());
            QCOMPARE(s.t.shell->calls[0].showMode, 1);
        }
        QFile f(s.t->install.program_folder + QStringLiteral("Version.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The reply as received is written to Version.txt in the program folder, with quotes
        // around it and CRLF after, even when it is empty.
        QCOMPARE(f.readAll(), "\"" + reply + "\"\r\n");
        QVERIFY(s.t.app->ends.isEmpty());
    }

    void upgradeCheck_noConnection_data()
    {
        QTest::addColumn<bool>("network");  // the real fetch to a closed port, else a fetch that gets no reply
        QTest::newRow("nobody listens") << true;
        QTest::newRow("no reply") << false;
    }
    void upgradeCheck_noConnection()
    {
        QFETCH(bool, network);
        // The scripted fetch is made before Setup. In the network row the prepare step deletes it
        // and clears the pointer; in the other row the seam takes it over through reset.
        auto *scripted = new kz::test::ScriptedFetch;
        Setup s([&](Setup &st) {
            // Either a loopback port where nobody listens, or a host that the scripted fetch
            // records but never answers.
            st.t->edition.version_url = network ? deadUrl() : QStringLiteral("http://example.invalid/Version.txt");
            if (network) {
                st.t->seams.fetch = std::make_unique<NetworkWebFetch>();
                delete scripted;
                scripted = nullptr;
            } else {
                st.t->seams.fetch.reset(scripted);
            }
        });
        pick_a_quiz *w = s.open();
        // A stale file from an earlier check must not count.
        s.writeFile(s.t->install.program_folder + QStringLiteral("Version.txt"), "\"9.0\"\r\n");
        w->mnu_checkforupgrade->trigger();
        QCOMPARE(s.messages(),
                 QStringList{"You will need to have an active connection to the Internet to check for updates."});
        if (scripted)
            QCOMPARE(scripted->asked, QStringList{QStringLiteral("http://example.invalid/Version.txt")});
        QVERIFY(s.t.shell->calls.isEmpty());
        QVERIFY(s.t.app->ends.isEmpty());
        // The window stays open and no download page is opened.
        QVERIFY(w->isVisible());
    }
};

KZ_TEST_MAIN(TestPickAQuiz)
#include "tst_pick_a_quiz.moc"
