// The flash cards and the screen-saver display: the rules directly, the
// window in real widgets with the clock stepped by hand.

#include "accesscheck.h"
#include "doubles.h"
#include "saver/saverlogic.h"
#include "saver/security.h"
#include "saver/toplevelwindows.h"
#include "shell/welcome.h"
#include "ui/accessibility.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

// Tests the flash-card and screen-saver window (Security) and the plain rules behind it: markup to
// text, card shuffling, display classes and font tables, the saver's per-second cycle, the
// mouse-exit test, window ids and title matching. The window tests build a Fixture that puts a
// small bank into a TestProgram and scripts its random values. The Fixture then opens Security
// through the WindowRegistry in card mode or saver mode. Saver tests step the program clock by
// hand and call fadeTimerPoll themselves, so each cycle step is checked at an exact second without
// waiting on real timers. Dialogs, program ends and reseeds are recorded by the test doubles and
// asserted afterwards.
Q_DECLARE_METATYPE(kz::QuestionRecord)

using namespace kz;
using kz::test::TestProgram;

namespace {
// Colours compared against widget palettes: black text on the black canvas hides a label, white
// shows it, and green is the background of the correct answer once highlighted.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 204, 0);

// Answers go into slots 1 upward and each number in correct marks that 1-based slot with 1. For
// example, answers {"OSPF","BGP","IS-IS"} with correct {2} fill answers[1..3] and set correct[2] =
// 1.
QuestionRecord record(const QString &question, const QStringList &answers, const QList<int> &correct,
                      const QString &explanation = {}, const QString &qtype = QStringLiteral("MC"))
{
    QuestionRecord r;
    r.question = question;
    for (int k = 0; k < answers.size(); ++k)
        r.answers[k + 1] = answers.at(k);
    for (int k : correct)
        r.correct[k] = 1;
    r.explanation = explanation;
    r.qtype = qtype;
    return r;
}

// A program with a small bank of its own, started in its own current directory.
struct Fixture {
    // Members initialise in declaration order, so oldDir is read before the constructor changes
    // directory, and windows is built from *t only after t exists.
    TestProgram t;
    QString oldDir = QDir::currentPath();
    // Windows are opened and unloaded through this registry, which the tests query with isLoaded
    // and window.
    WindowRegistry windows{*t};

    explicit Fixture(const QList<QuestionRecord> &bank)
    {
        // Each fixture runs in its own cwd under the test directory, so the relative error.log
        // that errorLog reads belongs to this fixture alone.
        const QString cwd = t.dir.filePath(QStringLiteral("cwd"));
        QDir().mkpath(cwd);
        QDir().mkpath(t.dir.filePath(QStringLiteral("program")));
        QDir::setCurrent(cwd);
        t->install.executable_folder = t.dir.filePath(QStringLiteral("program"));
        registerWindows(*t, windows);
        // Questions are stored from 1, and question_count is set to the bank size so the window
        // sees exactly these records; an empty list gives a count of 0.
        for (int i = 0; i < bank.size(); ++i)
            t->questions[i + 1] = bank.at(i);
        t->header.question_count = qint16(bank.size());
        t->header.title_name = QStringLiteral("Juniper JNCIS Test #1");
        t.random->values = {0.0};  // every swap with itself: the cards come in bank order
    }
    // Restores the directory for later tests, and pops the cursor stack until it is empty because
    // the saver pushes a blank cursor and a test may end before the window restores it.
    ~Fixture()
    {
        QDir::setCurrent(oldDir);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Mode 0 opens the flash cards; the cast relies on WindowId::Security showing a Security
    // widget.
    Security *cards()
    {
        t->install.screen_saver_mode = 0;
        return static_cast<Security *>(windows.show(WindowId::Security));
    }
    // The settings are written before the window is shown because the window reads them while
    // loading; the bad-settings test sees its errors logged under the load step.
    Security *saver(const QString &aspeed = QStringLiteral("3"), const QString &cspeed = QStringLiteral("6"),
                    const QString &random = QStringLiteral("0"))
    {
        writeSetting(t.settings(), keys::aspeed, aspeed);
        writeSetting(t.settings(), keys::cspeed, cspeed);
        writeSetting(t.settings(), keys::RandQuestions, random);
        t->install.screen_saver_mode = 1;
        return static_cast<Security *>(windows.show(WindowId::Security));
    }
    // One second of the program's clock, as the timer would see it.
    void second(Security *s, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            t.clock->advanceSeconds(1);
            s->fadeTimerPoll();
        }
    }
    // Gives an empty string when no error has been logged and the file does not exist.
    QString errorLog() const
    {
        QFile f(QStringLiteral("error.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// A single-answer choice, a two-answer choice and a FILL question with one answer, used where the
// shape of the cards matters less than their number.
QList<QuestionRecord> threeQuestions()
{
    return {
        record(QStringLiteral("Which protocol runs over TCP port 179?"),
               {QStringLiteral("OSPF"), QStringLiteral("BGP"), QStringLiteral("IS-IS")}, {2}),
        record(QStringLiteral("Which two are link-state protocols?"),
               {QStringLiteral("OSPF"), QStringLiteral("RIP"), QStringLiteral("IS-IS"), QStringLiteral("BGP")}, {1, 3}),
        record(QStringLiteral("Type the command that shows the routing table."), {QStringLiteral("show route")}, {1},
               {}, QStringLiteral("FILL")),
    };
}

// WindowText is the role the saver colours to fade labels in and out; Window is the background
// role used for the highlight.
QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}
QColor backColour(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// The move is sent straight to the widget in its local coordinates with no buttons held, so the
// real cursor stays where it is.
void moveOver(QWidget *w, QPointF pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

class TestSecurity : public QObject {
    Q_OBJECT
private slots:
    // ---- The rules without a window ----

    void markupToText_data()
    {
        // The rows fix the rules: only lowercase <br> becomes CRLF, a paragraph becomes a blank
        // line, b, code and i tags are dropped, and other tags such as u and img stay as written.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("line break") << "one<br>two" << "one\r\ntwo";
        QTest::newRow("greater") << "a &gt; b" << "a > b";
        QTest::newRow("less") << "&lt;prompt&gt;" << "<prompt>";
        QTest::newRow("capital BR kept") << "one<BR>two" << "one<BR>two";
        QTest::newRow("inline formatting dropped") << "<b>bold</b> <code>show ip route</code> <i>x</i> &amp;" << "bold show ip route x &";
        QTest::newRow("paragraph") << "one<p>two</p>" << "one\r\n\r\ntwo";
        QTest::newRow("escaped tag stays text") << "&lt;code&gt;" << "<code>";
        // Entities are decoded once and after tags are handled, so &amp;lt; ends as the text &lt;
        // and an escaped tag stays visible text rather than being treated as markup.
        QTest::newRow("entities") << "10&ndash;20 &quot;a&quot; &amp;lt;" << "10\u201320 \"a\" &lt;";
        QTest::newRow("other markup kept") << "<u>u</u> <img src=x>" << "<u>u</u> <img src=x>";
        QTest::newRow("escaped break stays text") << "&lt;br&gt;" << "<br>";
        QTest::newRow("empty") << "" << "";
    }
    void markupToText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(kz::markupToText(in), out);
    }

    // Only slots 1 to the bank size are shuffled; every slot above keeps its own number.
    void shuffle_swapsSlotsUpToTheBankSizeOnly()
    {
        test::ScriptedRandom r;
        r.values = {0.9, 0.0, 0.5};
        // Each of the three scripted values chooses the partner for slots 1, 2 and 3 in turn.
        const CardOrder order = shuffledOrder(r, 3);
        // i=1 swaps with 3, i=2 with 1, i=3 with 2.
        QCOMPARE((QList<qint16>{order[1], order[2], order[3]}), (QList<qint16>{2, 1, 3}));
        // Slots past the bank keep their identity, up to at least 1000.
        QCOMPARE(order[4], qint16(4));
        QCOMPARE(order[1000], qint16(1000));
    }

    void displayClass_data()
    {
        // The rows pin the class by width plus height: sums of 1120 give 1 and 1400 gives 2, 1791
        // gives 0 while 1792 and 2304 give 3, and 1600 gives 0.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("cls");
        QTest::newRow("1024x768") << QSize(1024, 768) << 3;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 3;
        QTest::newRow("720x400") << QSize(720, 400) << 1;
        QTest::newRow("800x600") << QSize(800, 600) << 2;
        QTest::newRow("sum 1791") << QSize(1000, 791) << 0;
        QTest::newRow("sum 1792") << QSize(1000, 792) << 3;
        QTest::newRow("640x480 sums to 1120") << QSize(640, 480) << 1;
        QTest::newRow("800x800") << QSize(800, 800) << 0;
    }
    void displayClass()
    {
        QFETCH(QSize, screen);
        QFETCH(int, cls);
        QCOMPARE(displayClassFor(screen), cls);
    }

    // Each class has three bands by text length. Class 1, for example, gives 14 up to 50
    // characters, 12 at 51 and 10 at 140; class 0 has no size, so the design size is kept.
    void fontSizes_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("question");  // 0: design size kept
        QTest::addColumn<int>("answer");
        QTest::newRow("class 1 short") << 1 << 50 << 14 << 14;
        QTest::newRow("class 1 middle") << 1 << 51 << 12 << 12;
        QTest::newRow("class 1 long") << 1 << 140 << 10 << 10;
        QTest::newRow("class 2 short") << 2 << 10 << 16 << 16;
        QTest::newRow("class 2 middle") << 2 << 139 << 14 << 14;
        QTest::newRow("class 2 long") << 2 << 300 << 12 << 12;
        QTest::newRow("class 3 short") << 3 << 1 << 26 << 26;
        QTest::newRow("class 3 middle") << 3 << 100 << 24 << 24;
        QTest::newRow("class 3 long") << 3 << 140 << 18 << 18;
        QTest::newRow("class 0") << 0 << 100 << 0 << 0;
    }
    void fontSizes()
    {
        QFETCH(int, cls);
        QFETCH(int, length);
        QFETCH(int, question);
        QFETCH(int, answer);
        // value_or(0) turns the empty result of class 0 into the 0 the table expects.
        QCOMPARE(questionFontSize(cls, length).value_or(0), question);
        // Slot 1 holds a short answer and slot 4 one of the row's length, with slots 2 and 3
        // empty; the expected sizes equal the question sizes, so the slot-4 length is what decides
        // them.
        QuestionRecord r;
        r.answers[1] = QStringLiteral("short");
        r.answers[4] = QString(length, QLatin1Char('x'));
        QCOMPARE(answerFontSize(cls, r).value_or(0), answer);
    }

    void cycleSchedule_data()
    {
        QTest::addColumn<int>("aspeed");
        QTest::addColumn<int>("cspeed");
        QTest::newRow("defaults 3 and 6") << 3 << 6;
        QTest::newRow("1 and 2") << 1 << 2;
        QTest::newRow("0 and 0") << 0 << 0;
    }
    void cycleSchedule()
    {
        QFETCH(int, aspeed);
        QFETCH(int, cspeed);
        SaverCycle c;
        c.start(qint16(aspeed), qint16(cspeed), false, 5, bankOrder());
        // With the defaults 3 and 6 the period is 16: fade in at 3 s, answers at 6, highlight at
        // 12, fade out at 15, next question at 16. With 0 and 0 the period is 7, and FadeIn,
        // ShowAnswers and Highlight all fall on second 3, which is why tick returns a bit mask.
        const int period = aspeed + cspeed + 7;  // one question every this many seconds
        for (int second = 1; second <= 3 * period; ++second) {
            const int steps = c.tick();
            const int t = (second - 1) % period + 1;  // seconds since the question was put up, 1..period
            int expected = 0;
            if (t == period)
                expected |= SaverCycle::PutUp;
            // The second a new question is put up counts as 0 for it, so its own events start
            // again from that second.
            const int since = t == period ? 0 : t;
            if (since == 3)
                expected |= SaverCycle::FadeIn;
            if (since == aspeed + 3)
                expected |= SaverCycle::ShowAnswers;
            if (since == aspeed + cspeed + 3)
                expected |= SaverCycle::Highlight;
            if (since == aspeed + cspeed + 6)
                expected |= SaverCycle::FadeOut;
            QVERIFY2(steps == expected, qPrintable(QStringLiteral("second %1: %2 instead of %3").arg(second).arg(steps).arg(expected)));
        }
        // Three whole periods put up three new questions in bank order, moving from record 1 to
        // record 4 of the five.
        QCOMPARE(c.currentRecord(), 4);
    }

    void cycleOrders_data()
    {
        QTest::addColumn<bool>("random");
        QTest::addColumn<QList<int>>("records");
        // The scripted shuffle of 3 gives the order 2, 3, 1.
        QTest::newRow("bank order") << false << QList<int>{1, 2, 3, 1, 2, 3, 1};
        QTest::newRow("shuffled") << true << QList<int>{2, 3, 1, 1, 3, 1, 1};
    }
    void cycleOrders()
    {
        QFETCH(bool, random);
        QFETCH(QList<int>, records);
        test::ScriptedRandom r;
        r.values = {0.5};
        SaverCycle c;
        c.start(3, 6, random, 3, random ? shuffledOrder(r, 3) : bankOrder());
        // The first record is read before any tick, and later ones only on a tick carrying PutUp,
        // so the list holds each record in the order it was put up, across wraps of the bank.
        QList<int> seen{c.currentRecord()};
        while (seen.size() < records.size()) {
            if (c.tick() & SaverCycle::PutUp)
                seen << c.currentRecord();
        }
        QCOMPARE(seen, records);
    }

    // The moves are checked in 1/1440 inch. The first real report is only remembered, and a step
    // of 5 units along either axis ends the saver.
    void exitTest_data()
    {
        QTest::addColumn<QList<QPointF>>("moves");  // in 1/1440 inch
        QTest::addColumn<bool>("exits");
        QTest::newRow("first report only remembers") << QList<QPointF>{{3000, 4500}} << false;
        QTest::newRow("same place again") << QList<QPointF>{{3000, 4500}, {3000, 4500}} << false;
        QTest::newRow("4 units both ways") << QList<QPointF>{{3000, 4500}, {3004, 4496}} << false;
        QTest::newRow("5 units across") << QList<QPointF>{{3000, 4500}, {3005, 4500}} << true;
        QTest::newRow("5 units down") << QList<QPointF>{{3000, 4500}, {3000, 4505}} << true;
        // Each report becomes the new reference, so steps of 4 never add up to an exit.
        QTest::newRow("creeping is measured from the last stop") << QList<QPointF>{{3000, 4500}, {3004, 4500}, {3008, 4500}} << false;
        // A report at the origin is not remembered, so the jump to 3000,4500 is treated as the
        // first report and the 4-unit step after it does not exit.
        QTest::newRow("origin reports keep waiting") << QList<QPointF>{{0, 0}, {3000, 4500}, {3004, 4504}} << false;
    }
    void exitTest()
    {
        QFETCH(QList<QPointF>, moves);
        QFETCH(bool, exits);
        MouseExitTest t;
        bool exited = false;
        for (const QPointF &p : moves)
            exited = t.moved(p.x(), p.y()) || exited;
        QCOMPARE(exited, exits);
    }

    // Hex with 0x or 0X and plain decimal are read, surrounding blanks are trimmed, and empty or
    // non-numeric text gives 0.
    void windowIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("id");
        QTest::newRow("hex") << "0x1a00007" << quint64(0x1a00007);
        QTest::newRow("decimal") << "27262983" << quint64(27262983);
        QTest::newRow("blanks") << " 0X20 " << quint64(0x20);
        QTest::newRow("empty") << "" << quint64(0);
        QTest::newRow("junk") << "root" << quint64(0);
    }
    void windowIds()
    {
        QFETCH(QString, text);
        QFETCH(quint64, id);
        QCOMPARE(parseWindowId(text), id);
    }

    void titleMarker_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "kavex_study_saver" << true;
        QTest::newRow("inside") << "preview - kavex_study_saver.scr" << true;
        QTest::newRow("capitals") << "KAVEX_STUDY_SAVER" << false;
        QTest::newRow("blanks for underscores") << "Kavex Study Saver" << false;
        // The marker is 17 characters long, so after 238 characters it ends at character 255 and
        // is found, while after 239 it would end at 256 and is not. Only the first 255 characters
        // are searched, and the match is case-sensitive.
        QTest::newRow("within 255") << QString(238, QLatin1Char('x')) + "kavex_study_saver" << true;
        QTest::newRow("beyond 255") << QString(239, QLatin1Char('x')) + "kavex_study_saver" << false;
    }
    void titleMarker()
    {
        QFETCH(QString, title);
        QFETCH(bool, matches);
        QCOMPARE(titleMatches(title, QStringLiteral("kavex_study_saver")), matches);
    }

    // ---- Flash cards ----

    void flashCard_data()
    {
        // The question card is the number line plus the question text. The answer card lists the
        // answer lines, then "Correct answer(s):" with the letters, then the explanation, each
        // part set apart by a blank line.
        QTest::addColumn<QuestionRecord>("r");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        // For a choice question only the correct answers are listed on the answer card.
        QTest::newRow("choice") << record(QStringLiteral("Which protocol runs over TCP port 179?"),
                                          {QStringLiteral("OSPF"), QStringLiteral("BGP"), QStringLiteral("IS-IS")}, {2},
                                          QStringLiteral("BGP peers talk over TCP."))
                                << "Question #  1\r\nWhich protocol runs over TCP port 179?"
                                << "Question #  1\r\nWhich protocol runs over TCP port 179?\r\nB.) BGP\r\n\r\n"
                                   "Correct answer(s):  B\r\n\r\nBGP peers talk over TCP.";
        QTest::newRow("two answers with markup")
            << record(QStringLiteral("Is 5 &gt; 3?<br>Choose two."),
                      {QStringLiteral("&lt;yes&gt;"), QStringLiteral("no"), QStringLiteral("line one<br>line two")}, {1, 3},
                      QStringLiteral("Both hold.<br>See RFC 1918."))
            << "Question #  1\r\nIs 5 > 3?\r\nChoose two."
            << "Question #  1\r\nIs 5 > 3?\r\nChoose two.\r\nA.) <yes>\r\nC.) line one\r\nline two\r\n\r\n"
               "Correct answer(s):  A C\r\n\r\nBoth hold.\r\nSee RFC 1918.";
        // For the fill-in type every answer that is not blank is listed, so the "  " and empty
        // slots 2 and 4 are skipped, while the correct letters still name only A.
        QTest::newRow("fill-in lists every non-empty answer")
            << record(QStringLiteral("Type the command."),
                      {QStringLiteral("show route"), QStringLiteral("  "), QStringLiteral("show ip route"), QString()}, {1},
                      QStringLiteral("Either form works."), QStringLiteral("fill-in"))
            << "Question #  1\r\nType the command."
            << "Question #  1\r\nType the command.\r\nA.) show route\r\nC.) show ip route\r\n\r\n"
               "Correct answer(s):  A\r\n\r\nEither form works.";
    }
    // Before the first click the answer frame and the next button are hidden. The text box shows
    // the card with CRLF reduced to LF, and position() reads 2 once the first answer is shown.
    void flashCard()
    {
        QFETCH(QuestionRecord, r);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        Fixture f({r});
        Security *s = f.cards();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->cardText(), question);
        QCOMPARE(s->Text1->toPlainText(), QString(question).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(s->cmd_main->text(), QStringLiteral("Show Answer"));
        QVERIFY(s->Frame1->isHidden());
        QVERIFY(s->cmd_next->isHidden());

        QTest::mouseClick(s->cmd_main, Qt::LeftButton);
        QCOMPARE(s->cardText(), answer);
        QCOMPARE(s->Text1->toPlainText(), QString(answer).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(s->cmd_main->text(), QStringLiteral("Show Next Question"));
        QCOMPARE(s->position(), 2);
        QVERIFY(f.t.dialogs->asked.isEmpty());
    }

    // Only the first line of each card is compared; it carries the bank number of the record, so
    // with the scripted order the cards read 2, 3, 1 rather than 1, 2, 3.
    void flashCards_comeInTheShuffledOrderAndEndWithTheSetupWindow()
    {
        Fixture f(threeQuestions());
        f.t.random->values = {0.5};  // order 2, 3, 1
        Security *s = f.cards();
        QStringList starts;
        for (int card = 1; card <= 3; ++card) {
            starts << s->cardText().section(QStringLiteral("\r\n"), 0, 0);
            QVERIFY(s->showingQuestion());
            s->cmd_main->click();  // the answer
            QVERIFY(!s->showingQuestion());
            if (card < 3)
                s->cmd_main->click();  // the next card
        }
        QCOMPARE(starts, (QStringList{"Question #  2", "Question #  3", "Question #  1"}));
        QVERIFY(f.t.dialogs->asked.isEmpty());

        // One more click after the last answer shows an OK-only dialog, unloads the cards and
        // opens the setup window centred on its screen, using integer halves of the spare width
        // and height.
        s->cmd_main->click();  // past the last card
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("All flash cards completed"));
        QCOMPARE(f.t.dialogs->asked[0].title, QStringLiteral("Flash Cards Completed"));
        QCOMPARE(f.t.dialogs->asked[0].buttons, int(Dialogs::OkOnly));
        QVERIFY(!f.windows.isLoaded(WindowId::Security));
        QVERIFY(f.windows.isLoaded(WindowId::pick_a_quiz));
        QWidget *setup = f.windows.window(WindowId::pick_a_quiz);
        QVERIFY(setup->isVisible());
        const QRect screen = setup->screen()->geometry();
        QCOMPARE(setup->pos(), QPoint(screen.x() + (screen.width() - setup->width()) / 2, screen.y() + (screen.height() - setup->height()) / 2));
    }

    // Welcome is shown first and setup is opened over it. The button replaces setup with the cards
    // and does not end the program.
    void flashCardsButtonOfTheSetupWindowOpensTheCards()
    {
        Fixture f({});
        f.windows.show(WindowId::Welcome);
        auto *setup = f.windows.show(WindowId::pick_a_quiz);
        QVERIFY(setup);
        auto *button = setup->findChild<QPushButton *>(QStringLiteral("cmd_flashcards"));
        QVERIFY(button);
        button->click();
        auto *s = static_cast<Security *>(f.windows.window(WindowId::Security));
        QVERIFY(s && s->isVisible());
        QVERIFY(s->cardText().startsWith(QStringLiteral("Question # ")));
        QVERIFY(!f.windows.isLoaded(WindowId::pick_a_quiz));
        QVERIFY(f.t.app->ends.isEmpty());
    }

    // Command3 leaves the cards for the Welcome window without ending the program.
    void exitButton_showsTheWelcomeWindow()
    {
        Fixture f(threeQuestions());
        Security *s = f.cards();
        QTest::mouseClick(s->Command3, Qt::LeftButton);
        QVERIFY(!f.windows.isLoaded(WindowId::Security));
        QVERIFY(f.windows.isLoaded(WindowId::Welcome));
        QVERIFY(f.windows.window(WindowId::Welcome)->isVisible());
        QVERIFY(f.t.app->ends.isEmpty());
    }

    void cardText_cannotBeEdited()
    {
        Fixture f(threeQuestions());
        Security *s = f.cards();
        // Focus can only be checked once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(s));
        const QString before = s->Text1->toPlainText();
        s->Text1->setFocus();
        // Asking for focus on the text box leaves it on cmd_main, so the box never takes keyboard
        // focus. Keys sent straight to it change nothing and select nothing.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->cmd_main));
        QTest::keyClicks(s->Text1, QStringLiteral("typed"));
        QTest::keyClick(s->Text1, Qt::Key_Backspace);
        QCOMPARE(s->Text1->toPlainText(), before);
        QVERIFY(!s->Text1->textCursor().hasSelection());
    }

    // Without a mouse: Enter and Space turn the cards, Tab reaches Exit with a
    // ring around it, and a screen reader hears each card as it changes.
    void flashCards_fromTheKeyboardAndReadOut()
    {
        // Each step works through keys on cmd_main, and its accessible description is compared
        // with the card after every turn.
        Fixture f(threeQuestions());
        Security *s = f.cards();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->cmd_main->setFocus(Qt::TabFocusReason);
        const QString first = s->cardText();
        // The accessible description follows the card text, with LF line breaks in place of CRLF.
        QCOMPARE(s->cmd_main->accessibleDescription(), QString(first).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QTest::keyClick(s->cmd_main, Qt::Key_Return);
        QVERIFY(!s->showingQuestion());
        QVERIFY(s->cmd_main->accessibleDescription().contains(QStringLiteral("Correct answer(s): ")));
        QCOMPARE(s->cmd_main->accessibleDescription(), QString(s->cardText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QTest::keyClick(s->cmd_main, Qt::Key_Space);
        QVERIFY(s->showingQuestion());
        QVERIFY(s->cardText() != first);
        // A held Enter turns one card only.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // One real press followed by three auto-repeat presses: only the first turns a card, so
        // the question of card 2 becomes its answer and position() moves to 3.
        QApplication::sendEvent(s->cmd_main, &press);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(s->cmd_main, &repeat);
        }
        QVERIFY(!s->showingQuestion());
        QCOMPARE(s->position(), 3);
        // Tab to Exit, with the ring; Enter leaves.
        auto *ring = s->findChild<FocusRing *>();
        QVERIFY(ring);
        QTest::keyClick(s->cmd_main, Qt::Key_Tab);
        // Focus and the ring both follow on the event loop, so both are polled with QTRY rather
        // than read at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->Command3));
        QTRY_COMPARE(ring->target(), static_cast<QWidget *>(s->Command3));
        // Every control of the window must carry an accessible name; any without one are listed in
        // the failure message.
        const QStringList unnamed = kz::test::unnamedControls(s);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QTest::keyClick(s->Command3, Qt::Key_Return);
        QVERIFY(!f.windows.isLoaded(WindowId::Security));
        QVERIFY(f.windows.window(WindowId::Welcome) && f.windows.window(WindowId::Welcome)->isVisible());
    }

    // The saver still ends on Enter: the cards' Enter is not its own.
    void saver_enterEnds()
    {
        // Keys go to Picture1 because the logo box holds the focus in saver mode; one end with
        // code 0 is recorded.
        Fixture f(threeQuestions());
        Security *s = f.saver();
        QTest::keyClick(s->Picture1, Qt::Key_Return);
        QCOMPARE(f.t.app->ends, QList<int>{0});
    }

    // ---- Screen saver ----

    void saver_coversTheScreenAndHidesTheCursor()
    {
        // The canvas, Frame1 and the measured screen all share the primary screen's size, the
        // background is black and the blank cursor is pushed.
        Fixture f(threeQuestions());
        Security *s = f.saver();
        QVERIFY(s && s->isVisible());
        // The logo's last pixel plus 3 lands on the screen size: on a screen 1024 wide it ends at
        // column 1021, leaving columns 1022 and 1023 free.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(s->canvasSize(), screen);
        QCOMPARE(s->Frame1->size(), screen);
        QVERIFY(s->Frame1->isVisible());
        QCOMPARE(backColour(s->Frame1), kBlack);
        QCOMPARE(s->displayClass(), displayClassFor(screen));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        QCOMPARE(s->lblTestinfo->text(), QStringLiteral("Juniper JNCIS Test #1"));
        QVERIFY(s->Label1->isVisible());
        QVERIFY(!s->Image1->isVisible());
        // The logo box sits at the bottom right, 2 pixels in.
        QCOMPARE(s->Picture1->geometry().bottomRight() + QPoint(3, 3), QPoint(screen.width(), screen.height()));
        QVERIFY(s->FadeTimer->isActive());
        QVERIFY(s->scrolllogo->isActive());
    }

    // With a partner found, the image is shown in place of the text label.
    void saver_showsThePartnerLogo()
    {
        Fixture f(threeQuestions());
        f.t->edition.partner_found = true;
        f.t->edition.partner_code = QStringLiteral("plw");
        Security *s = f.saver();
        QVERIFY(s->Image1->isVisible());
        QVERIFY(!s->Label1->isVisible());
    }

    void saver_ticksThroughOneQuestion()
    {
        Fixture f(threeQuestions());
        // Markup is put into answer B to see it converted on the saver's labels.
        f.t->questions[1].answers[2] = QStringLiteral("BGP &gt; OSPF");
        Security *s = f.saver();
        QCOMPARE(s->lblQuestnum->text(), QStringLiteral(" 1. "));
        QCOMPARE(s->lblQuestion->text(), f.t->questions[1].question);
        // Black text on the black canvas keeps the question hidden until the fade in at 3 s.
        QCOMPARE(textColour(s->lblQuestion), kBlack);

        f.second(s, 2);
        QCOMPARE(textColour(s->lblQuestion), kBlack);
        f.second(s);  // 3 s: fade in
        QCOMPARE(textColour(s->lblQuestion), kWhite);
        QCOMPARE(textColour(s->lblQuestnum), kWhite);
        QCOMPARE(textColour(s->lblAnswer[1]), kBlack);

        f.second(s, 2);
        QVERIFY(s->lblAnswer[1]->text().isEmpty());
        f.second(s);  // 6 s: the answers
        // Answer labels read letter, period and two spaces, then the converted text; slot 4 stays
        // empty because the record has three answers.
        QCOMPARE(s->lblAnswer[1]->text(), QStringLiteral("A.  OSPF"));
        QCOMPARE(s->lblAnswer[2]->text(), QStringLiteral("B.  BGP > OSPF"));
        QCOMPARE(s->lblAnswer[3]->text(), QStringLiteral("C.  IS-IS"));
        QVERIFY(s->lblAnswer[4]->text().isEmpty());
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(textColour(s->lblAnswer[k]), kWhite);
            QCOMPARE(backColour(s->lblAnswer[k]), kBlack);
        }
        // Placed under the question, 500 and 300 units apart.
        QVERIFY(s->lblAnswer[1]->y() >= s->lblQuestion->geometry().bottom() + 33);
        QVERIFY(s->lblAnswer[2]->y() >= s->lblAnswer[1]->geometry().bottom() + 20);

        f.second(s, 5);
        QCOMPARE(backColour(s->lblAnswer[2]), kBlack);
        f.second(s);  // 12 s: the correct one turns green
        // Only answer B, the correct one, turns green at 12 s, that is aspeed + cspeed + 3.
        QCOMPARE(backColour(s->lblAnswer[2]), kGreen);
        QCOMPARE(backColour(s->lblAnswer[1]), kBlack);
        QCOMPARE(backColour(s->lblAnswer[3]), kBlack);

        f.second(s, 2);
        QCOMPARE(textColour(s->lblQuestion), kWhite);
        f.second(s);  // 15 s: fade out
        QCOMPARE(textColour(s->lblQuestion), kBlack);
        QCOMPARE(textColour(s->lblQuestnum), kBlack);
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(textColour(s->lblAnswer[k]), kBlack);
            QCOMPARE(backColour(s->lblAnswer[k]), kBlack);
        }
        QCOMPARE(s->lblQuestnum->text(), QStringLiteral(" 1. "));

        // At 16 s the next record is put up while its text is still black, and it is shown 3 s
        // later at 19 s.
        f.second(s);  // 16 s: the next question, still dark
        QCOMPARE(s->lblQuestnum->text(), QStringLiteral(" 2. "));
        QCOMPARE(s->lblQuestion->text(), f.t->questions[2].question);
        QCOMPARE(textColour(s->lblQuestion), kBlack);
        f.second(s, 3);  // 19 s
        QCOMPARE(textColour(s->lblQuestion), kWhite);
    }

    // The poll runs one cycle step for each whole second that has passed on the clock since the
    // saver started.
    void saver_pollRunsOneStepPerSecondOfTheClock()
    {
        Fixture f(threeQuestions());
        Security *s = f.saver();
        s->fadeTimerPoll();
        QCOMPARE(s->cycle().ticks(), 0);
        // 2.999 s gives 2 steps and the leftover is kept; one more millisecond makes 3.000 s, the
        // third step, which fades the question in.
        f.t.clock->time = f.t.clock->time.addMSecs(2999);
        s->fadeTimerPoll();
        QCOMPARE(s->cycle().ticks(), 2);
        f.t.clock->time = f.t.clock->time.addMSecs(1);
        s->fadeTimerPoll();
        QCOMPARE(s->cycle().ticks(), 3);
        QCOMPARE(textColour(s->lblQuestion), kWhite);
    }

    // With aspeed and cspeed at 1 the period is 9 s. Bank order wraps from 3 back to 1, and the
    // scripted shuffle starts at 2, 3, 1 and then carries on past the wrap.
    void saver_wrapsAroundTheBank_data()
    {
        QTest::addColumn<QString>("random");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("reseeds");
        QTest::newRow("bank order") << "0" << QStringList{" 1. ", " 2. ", " 3. ", " 1. ", " 2. "} << 0;
        QTest::newRow("shuffled") << "1" << QStringList{" 2. ", " 3. ", " 1. ", " 1. ", " 3. "} << 1;
    }
    void saver_wrapsAroundTheBank()
    {
        QFETCH(QString, random);
        QFETCH(QStringList, numbers);
        QFETCH(int, reseeds);
        Fixture f(threeQuestions());
        f.t.random->values = {0.5};  // order 2, 3, 1
        Security *s = f.saver(QStringLiteral("1"), QStringLiteral("1"), random);
        QStringList seen{s->lblQuestnum->text()};
        for (int q = 1; q < numbers.size(); ++q) {
            f.second(s, 1 + 1 + 7);  // one question every aspeed + cspeed + 7 seconds
            seen << s->lblQuestnum->text();
        }
        QCOMPARE(seen, numbers);
        // Bank order never reseeds the random source; the shuffled run reseeds it once over these
        // five questions.
        QCOMPARE(f.t.random->reseeds, reseeds);
    }

    void saver_fontSizesFollowTheScreen()
    {
        // A 60-character question and a 60-character answer, so both tables land in the same
        // length band.
        Fixture f({record(QString(60, QLatin1Char('q')), {QString(60, QLatin1Char('a')), QStringLiteral("b")}, {1})});
        Security *s = f.saver();
        // Whatever class the test screen has, the window uses the sizes of the tables (or the design's for 0).
        const std::optional<int> q = questionFontSize(s->displayClass(), 60);
        const std::optional<int> a = answerFontSize(s->displayClass(), f.t->questions[1]);
        // Class 0 keeps the design sizes of 26.25 points for the question and 24 for the answers.
        QCOMPARE(s->lblQuestion->font().pointSizeF(), q ? qreal(*q) : 26.25);
        QCOMPARE(s->lblQuestnum->font().pointSizeF(), q ? qreal(*q) : 26.25);
        // Six seconds reach the answer step, after which the answer fonts are checked on all six
        // labels, empty ones included.
        f.second(s, 6);
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(s->lblAnswer[k]->font().pointSizeF(), a ? qreal(*a) : 24.0);
        QCOMPARE(s->lblQuestion->font().family(), QStringLiteral("Arial"));
        QCOMPARE(s->lblAnswer[1]->font().family(), QStringLiteral("MS Sans Serif"));
        // The question stays on the screen, right of its number.
        QVERIFY(s->lblQuestion->x() > s->lblQuestnum->geometry().right());
        QVERIFY(s->lblQuestion->geometry().right() < s->width() - 6);
        // The margin is one eleventh of the width in units. On a screen 1024 wide: 15360 units,
        // margin round(1396.4) = 1396, x = round(93.07) = 93 and width = round(12568 / 15) = 838.
        const int screenUnits = s->width() * 15;  // 1/1440 inch
        const int margin = qRound(screenUnits / 11.0);
        QCOMPARE(s->lblAnswer[1]->x(), qRound(margin / 15.0));
        QCOMPARE(s->lblAnswer[1]->width(), qRound((screenUnits - 2 * margin) / 15.0));
    }

    // A setting that cannot be read is logged and left at 0, and the window still opens.
    void saver_badSettingsAreLoggedAndLeaveZero()
    {
        Fixture f(threeQuestions());
        // abc is not a number, a type mismatch, while 99999 exceeds qint16's 32767, an overflow.
        Security *s = f.saver(QStringLiteral("abc"), QStringLiteral("99999"), QStringLiteral("0"));
        QCOMPARE(s->cycle().aspeed(), qint16(0));
        QCOMPARE(s->cycle().cspeed(), qint16(0));
        QCOMPARE(s->cycle().cycle(), 6);
        const QString log = f.errorLog();
        QVERIFY2(log.contains(QStringLiteral(" - Security form load() - sec_form13 - Type mismatch - \r\n")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral(" - Security form load() - sec_form6 - Overflow - \r\n")), qPrintable(log));
        // Exactly two log lines, one for each bad setting, each ending in CRLF.
        QCOMPARE(log.count(QStringLiteral("\r\n")), 2);
        QVERIFY(s->isVisible());
    }

    // The timer is stopped so that only the manual ticks move the logo; each tick moves it 5
    // units.
    void saver_logoScrollsLeftAndComesBackOnTheRight()
    {
        Fixture f(threeQuestions());
        Security *s = f.saver();
        QVERIFY(QTest::qWaitForWindowActive(s));
        s->scrolllogo->stop();
        const int startX = s->Picture1->x();
        for (int i = 0; i < 3; ++i)
            s->scrollLogoTick();  // 15 units, one pixel
        QCOMPARE(s->Picture1->x(), startX - 1);
        int ticks = 3;
        // The loop stops once the logo is fully off the left edge; the 100000 bound ends the test
        // should it never get there.
        while (s->Picture1->x() > -s->Picture1->width() && ticks < 100000) {
            s->scrollLogoTick();
            ++ticks;
        }
        QCOMPARE(s->Picture1->x(), -s->Picture1->width());
        // The tick after that puts its left edge at the canvas's right edge.
        s->scrollLogoTick();
        QCOMPARE(s->Picture1->x(), s->width());
        // The logo box keeps the focus, so keys reach it, which is why the key tests send them
        // there.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->Picture1));
    }

    void saver_clickWithoutMoveStays_moveEnds()
    {
        Fixture f(threeQuestions());
        Security *s = f.saver();
        // The first move is only remembered, and the click and a second move at the same point
        // change nothing.
        moveOver(s->Frame1, {400, 300});
        QTest::mouseClick(s->Frame1, Qt::LeftButton, {}, QPoint(400, 300));
        moveOver(s->Frame1, {400, 300});
        moveOver(s->lblQuestion, {5, 5});  // over a label: not the canvas
        QVERIFY(f.t.app->ends.isEmpty());
        QVERIFY(f.windows.isLoaded(WindowId::Security));

        // One pixel is 15 units, above the 5-unit threshold, so the saver ends, unloads and
        // restores the cursor.
        moveOver(s->Frame1, {401, 300});
        QCOMPARE(f.t.app->ends, QList<int>{0});
        QVERIFY(!f.windows.isLoaded(WindowId::Security));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void saver_anyKeyEnds()
    {
        Fixture f(threeQuestions());
        Security *s = f.saver();
        // Even a lone modifier key ends the saver.
        QTest::keyClick(s->Picture1, Qt::Key_Shift);
        QCOMPARE(f.t.app->ends, QList<int>{0});
        QVERIFY(!f.windows.isLoaded(WindowId::Security));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void saver_startedFromTheWelcomeWindow()
    {
        Fixture f({});
        // With this command line, loading the Welcome window opens the saver directly on the bank
        // it loads.
        f.t->install.command_line = QStringLiteral("aaaa50011");
        f.windows.load(WindowId::Welcome);
        auto *s = static_cast<Security *>(f.windows.window(WindowId::Security));
        QVERIFY(s && s->isVisible());
        QVERIFY(f.t->header.question_count > 0);  // the start bank
        QCOMPARE(s->lblQuestnum->text(), QStringLiteral(" 1. "));
        // The saver label shows the question after markup conversion, so its breaks are no longer
        // tags.
        QCOMPARE(s->lblQuestion->text(), kz::markupToText(f.t->questions[1].question));
        QVERIFY(!s->lblQuestion->text().contains(QStringLiteral("<br>")));
    }
};


// Runs every private slot above as one test program.
KZ_TEST_MAIN(TestSecurity)
#include "tst_security.moc"
