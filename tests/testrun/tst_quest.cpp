// The test window and the answer window in real windows with the real
// browser: Next and Back, judging and the live score, the clock, the end
// step, the answer page and its buttons, exhibits, simulators and menus.

#include <QUrlQuery>
#include "accesscheck.h"
#include "runfixture.h"
#include "results/history.h"
#include "results/studentfiles.h"
#include "shell/maker.h"
#include "shell/settingsstore.h"
#include "shell/shelltarget.h"
#include "testrun/pages.h"
#include "ui/accessibility.h"

#include <QPrinter>

using namespace kz;
using kz::test::RunFixture;
using namespace kz::test;

namespace {
// The test name the fixture runs under. Window titles and the status label are compared against
// it, with their fixed prefixes and the " v2.5" suffix.
const QString kTitle = QStringLiteral("Run Test #7");

// Runs a script in the given browser's page and returns its result as a QVariant. The tests read
// the page's state and set its form controls through this, not through mouse clicks.
QVariant js(WebBrowser *b, const QString &script)
{
    return b->evaluate(script);
}
// Shorthand for scripts aimed at the test window's question page, WebBrowser1.
QVariant js(quest *q, const QString &script)
{
    return js(q->WebBrowser1, script);
}
// The body as the browser holds it; the parser reads CR LF as LF.
QString bodyOf(WebBrowser *b)
{
    return js(b, QStringLiteral("document.body ? document.body.innerHTML : ''")).toString();
}
void chooseRadio(quest *q, int index)
{
    // Sets the checked flag of the radio at that index in form frm, counting from 0 for answer A.
    // No click or key event is sent, so only what Next reads back from the form is exercised.
    js(q, QStringLiteral("document.forms['frm'].elements['radio1'][%1].checked = true").arg(index));
}
void tick(quest *q, const QList<int> &boxes)
{
    // Ticks box ansK for each K given, counted from 1, so ans1 is answer A. Boxes not listed keep
    // their state. An empty list ticks nothing, which the "nothing" row of checkBoxes relies on.
    for (int k : boxes)
        js(q, QStringLiteral("document.forms['frm'].elements['ans%1'].checked = true").arg(k));
}
void typeAnswer(quest *q, const QString &text)
{
    // The text is percent-encoded here and decoded by decodeURIComponent inside the page. Quotes,
    // backslashes and letters outside ASCII therefore cannot end the script's string literal
    // early; for example, say "it's" OSPF reaches txt_fill whole.
    js(q, QStringLiteral("document.forms['frm'].elements['txt_fill'].value = %1").arg(QStringLiteral("decodeURIComponent('%1')").arg(QString::fromLatin1(QUrl::toPercentEncoding(text)))));
}
// The answer texts in page order, e.g. "A.\tRIP".
QStringList shownAnswers(quest *q)
{
    // Reads the text node right after each radio or check box, in document order, so the list
    // shows both the letters and any shuffled order. An input with no following node gives an
    // empty string.
    return js(q, QStringLiteral("Array.from(document.querySelectorAll('input')).filter(e => e.type == 'radio' || e.type == 'checkbox')"
                                ".map(e => e.nextSibling ? e.nextSibling.textContent : '')"))
        .toStringList();
}
int checkedRadio(quest *q)
{
    // Index of the checked radio1 in page order. When none is checked, findIndex finds nothing and
    // the result is -1.
    return js(q, QStringLiteral("Array.from(document.getElementsByName('radio1')).findIndex(e => e.checked)")).toInt();
}
QString activeElementName(quest *q)
{
    // Name of the page element that has the keyboard, such as radio1, ans3 or txt_fill. When
    // nothing is focused the result is empty text.
    return js(q, QStringLiteral("document.activeElement ? document.activeElement.name : ''")).toString();
}
// The widget the page takes its keys through, once the page has the focus.
QWidget *pageKeys(quest *q)
{
    // The browser may take its keys through a child widget set as its focus proxy. Key events and
    // focus checks must then go to that child, not to the browser itself.
    QWidget *proxy = q->WebBrowser1->focusProxy();
    return proxy ? proxy : q->WebBrowser1;
}
bool pageHasFocus(quest *q)
{
    // True only while the application's focus widget is exactly that key-taking widget.
    return QApplication::focusWidget() == pageKeys(q);
}
// A key held down: the first press, then the keyboard's repeats.
void holdKey(QWidget *w, Qt::Key key, int repeats)
{
    // With repeats set to 5 this sends six presses. The first has autorepeat false and the next
    // five are flagged as repeats, as a keyboard sends them while a key is held down.
    for (int i = 0; i <= repeats; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(w, &press);
    }
    // A single release follows all the presses, as it does for a real held key.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
}  // namespace

// Event filter that counts focus-in events on the object it watches. It shows that Next leaves the
// keyboard in the page rather than taking it away and giving it back.
class FocusInCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Counts without consuming: returning false lets every event reach its target unchanged.
        count += e->type() == QEvent::FocusIn ? 1 : 0;
        return false;
    }
};

// Each test slot builds its own RunFixture and starts a test on a list of question record numbers.
// It then drives the real windows through buttons, menus, keys and page scripts, and reads the
// program state through f.p().
class TestQuest : public QObject {
    Q_OBJECT
private slots:
    // Records 1, 2, 3, 4 and 9 give "Question  1 of 5". The checks pin the first page's title,
    // side panel, button bar and the HTML written for record 1, all before any answer is given.
    void firstQuestion_windowLabelsButtonsAndPage()
    {
        RunFixture f;
        QVERIFY(f.ready);
        quest *q = f.start({1, 2, 3, 4, 9});
        QVERIFY(q && q->isVisible());
        QCOMPARE(q->windowTitle(), QStringLiteral("Kavex Practice Test for ") + kTitle + QStringLiteral(" - Question  1 of 5"));
        QCOMPARE(q->whatdoin->text(), maker::programTitle + QStringLiteral("-Quiz -   ") + kTitle + QStringLiteral(" v2.5"));
        // Figures on the side panel carry a leading blank, " 1", just as the title's "Question  1"
        // does.
        QCOMPARE(q->question_number->text(), QStringLiteral(" 1"));
        QCOMPARE(q->qid->text(), QStringLiteral(" 1"));
        // Nothing has been judged yet, so the score reads 0/0 and 0%. These have no leading
        // blanks, unlike the judged figures shown later (" 1/ 1", " 75%").
        QCOMPARE(q->score->text(), QStringLiteral("0/0"));
        QCOMPARE(q->Percent_Right->text(), QStringLiteral("0%"));
        QCOMPARE(q->Label3->text(), QStringLiteral("QUEST #"));
        QVERIFY(q->score->isVisible() && q->Percent_Right->isVisible() && q->Gauge1->isVisible());
        // Next is the default button, so Return in the window presses it. The launch buttons
        // cmd_buttons[2] and [3] stay hidden for a choice question.
        QCOMPARE(q->cmd_buttons[0]->text(), QStringLiteral("&Next ->"));
        QVERIFY(q->cmd_buttons[0]->isEnabled() && q->cmd_buttons[0]->isDefault());
        QVERIFY(q->cmd_buttons[1]->isVisible());
        QVERIFY(!q->cmd_buttons[2]->isVisible() && !q->cmd_buttons[3]->isVisible());
        QVERIFY(q->cluebutton->isVisible());
        QVERIFY(!q->cmdtutor->isVisible());
        QVERIFY(q->exhibitbutton[0]->isVisible());
        QVERIFY(!q->exhibitbutton[1]->isVisible());
        QVERIFY(q->diagrambutton[0]->isVisible());
        QVERIFY(!q->diagrambutton[1]->isVisible());  // slot 2 holds 1900
        // The side panel Frame1 is 49 pixels wide and sits flush against the browser's right edge.
        QCOMPARE(q->Frame1->width(), 49);
        QCOMPARE(q->Frame1->x(), q->WebBrowser1->x() + q->WebBrowser1->width());
        QCOMPARE(f.p().run.input_kind, kinds::radio);
        QCOMPARE(f.p().run.answer_count, qint16(4));
        // Record 1 has one exhibit link, and it is hooked so that a click on it reaches
        // HTML_Click.
        QCOMPARE(q->WebBrowser1->hookedCount(), 1);

        const QString body = bodyOf(q->WebBrowser1);
        // The page puts the question number before the question, with a leading blank and ".)".
        QVERIFY2(body.contains(QStringLiteral(" 1.) Which protocol is link-state?<p>")), qPrintable(body));
        QCOMPARE(shownAnswers(q), (QStringList{"A.\tRIP", "B.\tOSPF", "C.\tIGRP", "D.\tBGP"}));
        const QString text = js(q, QStringLiteral("document.body.innerText")).toString();
        QVERIFY(text.contains(QStringLiteral("Select the 1 Best Answer.")));
        QVERIFY(text.contains(QStringLiteral("Please Scroll Down to See Exhibits and/or Diagrams")));
        QVERIFY(body.contains(QStringLiteral("id=\"Exhibit1\"")));
        // The diagram picture's src is the resource folder plus the file name, with the alt text
        // "Diagram 1". The value 1900 in slot 2 must not appear anywhere in the question page.
        QVERIFY(body.contains(QStringLiteral("<img src=\"") + f.p().install.resource_folder + QStringLiteral("net1.gif\" alt=\"Diagram 1\">")));
        QVERIFY(!body.contains(QStringLiteral("1900")));
        // The page's focus script: the first control of the form has the focus.
        QCOMPARE(js(q, QStringLiteral("document.activeElement ? document.activeElement.name : ''")).toString(), QStringLiteral("radio1"));
        // Opening the first question shows no message box.
        QVERIFY(f.t.dialogs->asked.isEmpty());
    }

    // Setting foreign_edition together with this edition code changes the title's prefix, and a
    // colon follows "for".
    void partnerEditionCaption()
    {
        RunFixture f;
        quest *q = f.start({9, 10}, [](Program &p) {
            p.edition.foreign_edition = true;
            p.edition.edition_code = QStringLiteral("zodirodo");
        });
        QCOMPARE(q->windowTitle(), QStringLiteral("Corvala Practice Test for: ") + kTitle + QStringLiteral(" - Question  1 of 2"));
    }

    // With live_scoring at 0, the gauge, percentage, score and their label are hidden both before
    // and after a judged answer. The question id stays visible.
    void liveScoringOff_hidesTheScore()
    {
        RunFixture f;
        quest *q = f.start({9, 10, 11}, [](Program &p) { p.options.live_scoring = 0; });
        for (QWidget *w : std::initializer_list<QWidget *>{q->the_gauge, q->Gauge1, q->Percent_Right, q->score, q->Label2})
            QVERIFY(!w->isVisible());
        chooseRadio(q, 0);  // wrong
        q->cmd_buttons[0]->click();
        for (QWidget *w : std::initializer_list<QWidget *>{q->the_gauge, q->Gauge1, q->Percent_Right, q->score, q->Label2})
            QVERIFY(!w->isVisible());
        QCOMPARE(q->score->text(), QStringLiteral(" 0/ 1"));  // still kept up to date
        QVERIFY(q->qid->isVisible());
    }

    // Ctrl+Alt with the letter leaves the focus on the button. Plain Alt with the same letter
    // sends it into the page. QTRY waits, because the page may take the focus after the key event
    // has returned.
    void altKey_sendsTheFocusToThePage()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        QApplication::setActiveWindow(q);
        q->cmd_buttons[0]->setFocus();
        QTest::keyClick(q->cmd_buttons[0], Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!q->WebBrowser1->hasFocus() && !(q->WebBrowser1->focusProxy() && q->WebBrowser1->focusProxy()->hasFocus()));
        QTest::keyClick(q->cmd_buttons[0], Qt::Key_Z, Qt::AltModifier);
        QTRY_VERIFY(q->WebBrowser1->hasFocus() || (q->WebBrowser1->focusProxy() && q->WebBrowser1->focusProxy()->hasFocus()));
    }

    // At the starting size the central widget is 672 by 460. The browser is then 460 - 75 = 385
    // high and the button frame sits at 460 - 68 = 392, which are the same formulas checked after
    // each resize.
    void resizing_keepsTheLayoutAndTheMinimum()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        QWidget *c = q->centralWidget();
        QCOMPARE(c->size(), QSize(672, 460));
        QCOMPARE(q->WebBrowser1->height(), 385);
        QCOMPARE(q->frame2->y(), 392);
        q->resize(900, 700);
        // The browser spans the width minus the 49-pixel panel and a 9-pixel margin, and the
        // height minus 75 for the button frame below.
        QCOMPARE(q->WebBrowser1->geometry(), QRect(0, 1, c->width() - 49 - 9, c->height() - 75));
        QCOMPARE(q->Frame1->geometry(), QRect(q->WebBrowser1->width(), 1, 49, q->WebBrowser1->height()));
        QCOMPARE(q->frame2->y(), c->height() - 68);
        // The button frame stays centred horizontally whatever the width.
        QCOMPARE(q->frame2->x(), (c->width() - q->frame2->width()) / 2);
        q->resize(200, 150);
        // Shrinking to 200 by 150 is refused: the window keeps at least 628 by 437, and the layout
        // formulas still hold at that minimum.
        QVERIFY(q->width() >= 628);
        QVERIFY(q->height() >= 437);
        QCOMPARE(q->frame2->y(), c->height() - 68);
        QCOMPARE(q->WebBrowser1->height(), c->height() - 75);
    }

    // Answers are given in turn: right on record 1, both right boxes on record 2, a right fill-in
    // on record 3, and a wrong radio on record 4. Record 9 is shown but not yet judged.
    void liveScore_threeRightOneWrong()
    {
        RunFixture f;
        quest *q = f.start({1, 2, 3, 4, 9});
        chooseRadio(q, 1);  // OSPF: right
        q->cmd_buttons[0]->click();
        QCOMPARE(q->score->text(), QStringLiteral(" 1/ 1"));
        // After the first Next the status label drops the program title and uses a different
        // layout.
        QCOMPARE(q->whatdoin->text(), QStringLiteral("Quiz       ") + kTitle + QStringLiteral(" v2.5"));
        // After one right answer the wrong share is zero, so the gauge is hidden or has no height.
        QVERIFY(!q->the_gauge->isVisible() || q->the_gauge->height() == 0);  // no wrong share to draw
        // Next built record 2's page. That record has two correct answers, so its form uses check
        // boxes.
        QCOMPARE(f.p().run.input_kind, kinds::check);
        tick(q, {1, 6});
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().run.input_kind, kinds::fill);
        typeAnswer(q, QStringLiteral("  Ospf Area 0"));
        q->cmd_buttons[0]->click();
        chooseRadio(q, 1);  // "no": wrong
        q->cmd_buttons[0]->click();

        QCOMPARE(q->windowTitle(), QStringLiteral("Kavex Practice Test for ") + kTitle + QStringLiteral(" - Question  5 of 5"));
        QCOMPARE(q->score->text(), QStringLiteral(" 3/ 4"));
        QCOMPARE(q->Percent_Right->text(), QStringLiteral(" 75%"));
        QVERIFY(q->the_gauge->isVisible());
        // One wrong answer in four: 145 / 4 = 36.25, drawn 36 pixels high.
        QCOMPARE(q->the_gauge->geometry(), QRect(8, 64, 33, 36));  // a quarter of 145 pixels
        QCOMPARE(q->Gauge1->height(), 145);
        QCOMPARE(f.p().run.right_count, qint16(3));

        const Program &p = f.p();
        QCOMPARE(p.questions[1].status, qint16(1));
        QCOMPARE(p.questions[2].status, qint16(1));
        QCOMPARE(p.questions[3].status, qint16(1));
        QCOMPARE(p.questions[4].status, qint16(2));
        // answer_text keeps what was sent. Letters each follow a blank, so boxes A and F give " A
        // F". The fill-in text is kept unchanged, leading blanks included.
        QCOMPARE(p.run.answer_text[1], QStringLiteral(" B"));
        QCOMPARE(p.run.answer_text[2], QStringLiteral(" A F"));
        QCOMPARE(p.run.answer_text[3], QStringLiteral("  Ospf Area 0"));
        QCOMPARE(p.run.answer_text[4], QStringLiteral(" B"));
        QCOMPARE(p.questions[3].typed_answer, QStringLiteral("  Ospf Area 0"));
        // answer_flags holds "0" for a record judged right and "1" for one judged wrong. Record 9,
        // not judged yet, also holds "1".
        QCOMPARE(p.plan.answer_flags[1], QStringLiteral("0"));
        QCOMPARE(p.plan.answer_flags[4], QStringLiteral("1"));
        QCOMPARE(p.plan.answer_flags[9], QStringLiteral("1"));  // not judged yet
        // Routing: records 1, 3, 9 asked, 1 and 3 right; Switching: 2, 4 asked, 2 right.
        QCOMPARE(p.cats.cat_asked[1], qint16(3));
        QCOMPARE(p.cats.cat_right[1], qint16(2));
        QCOMPARE(p.cats.cat_asked[2], qint16(2));
        QCOMPARE(p.cats.cat_right[2], qint16(1));
    }

    // Next reads the whole answer form in one round trip and writes the next
    // page with its font rule, focus and exhibit hooks in one more, so the
    // page is never laid out or painted half done.
    void next_oneReadAndOneWrite_data()
    {
        QTest::addColumn<int>("skip");  // Nexts before the one counted
        QTest::addColumn<QString>("kind");
        QTest::newRow("radio buttons") << 0 << kinds::radio;
        QTest::newRow("check boxes") << 1 << kinds::check;
        QTest::newRow("fill-in") << 2 << kinds::fill;
    }
    // Records 1, 2 and 3 give radio, check and fill-in forms in that order. The skip Nexts reach
    // the kind under test, so the measured Next is the one that leaves that kind's page.
    void next_oneReadAndOneWrite()
    {
        QFETCH(int, skip);
        QFETCH(QString, kind);
        RunFixture f;
        quest *q = f.start({1, 2, 3, 9});
        for (int i = 0; i < skip; ++i)
            q->cmd_buttons[0]->click();
        QCOMPARE(f.p().run.input_kind, kind);
        // The answers are in the page, which keeps the keyboard across the
        // Next (no focus-out and back in, each a repaint of the page), so
        // typed text or a Space reaches the answers.
        QApplication::setActiveWindow(q);
        // The key-taking widget, found the same way as in pageKeys.
        QWidget *view = q->WebBrowser1->focusProxy() ? q->WebBrowser1->focusProxy() : q->WebBrowser1;
        FocusInCounter focusIns;
        view->installEventFilter(&focusIns);
        const int before = q->WebBrowser1->roundTrips();
        q->cmd_buttons[0]->click();
        // Exactly two browser round trips happen: one reads the whole form, and one writes the
        // next page.
        QCOMPARE(q->WebBrowser1->roundTrips() - before, 2);
        QCOMPARE(focusIns.count, 0);
        QCOMPARE(QApplication::focusWidget(), view);
        // The run starts at position 1, goes forward skip times, then once more, giving skip + 2.
        QCOMPARE(f.p().run.position, qint16(skip + 2));
        QVERIFY(js(q, QStringLiteral("!!document.getElementById('kz-font')")).toBool());
        // The new page holds the kz-font style element, and the body computes to 16px with the
        // default size menu item.
        QCOMPARE(js(q, QStringLiteral("getComputedStyle(document.body).fontSize")).toString(), QStringLiteral("16px"));
        QVERIFY(!js(q, QStringLiteral("document.activeElement ? document.activeElement.name : ''")).toString().isEmpty());
        // The hook count equals the number of Exhibit-prefixed ids in the new page. So every link
        // there is hooked, and no hook is left over from the page before.
        QCOMPARE(q->WebBrowser1->hookedCount(), js(q, QStringLiteral("document.querySelectorAll('[id^=Exhibit]').length")).toInt());
    }

    void percentWithOneDecimal()
    {
        RunFixture f;
        // Records 1, 9, 10 and 11, with two right answers out of three. 2 / 3 = 66.66… shows with
        // one decimal as " 66.7%", while whole figures such as 75% show none.
        quest *q = f.start({1, 9, 10, 11});
        chooseRadio(q, 1);  // right
        q->cmd_buttons[0]->click();
        chooseRadio(q, 2);  // r9: right
        q->cmd_buttons[0]->click();
        chooseRadio(q, 1);  // b10: wrong
        q->cmd_buttons[0]->click();
        QCOMPARE(q->score->text(), QStringLiteral(" 2/ 3"));
        QCOMPARE(q->Percent_Right->text(), QStringLiteral(" 66.7%"));
        // One wrong in three: 145 / 3 = 48.3, drawn 48 pixels high.
        QCOMPARE(q->the_gauge->height(), 48);  // a third of 145
    }

    void checkBoxes_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answerText");
        // Status 1 is right and 2 is wrong. Only exactly A and F together is right; a missing or
        // extra box is wrong, and nothing ticked gives empty answer text.
        QTest::newRow("both correct") << QList<int>{1, 6} << 1 << " A F";
        QTest::newRow("one of two") << QList<int>{6} << 2 << " F";
        QTest::newRow("one too many") << QList<int>{1, 3, 6} << 2 << " A C F";
        QTest::newRow("nothing") << QList<int>{} << 2 << "";
    }
    void checkBoxes()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(int, status);
        QFETCH(QString, answerText);
        RunFixture f;
        // Record 2 offers six answers with two correct, which is why the hint counts two.
        quest *q = f.start({2, 9});
        QCOMPARE(shownAnswers(q).size(), 6);
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Select the 2 best answers.")));
        tick(q, boxes);
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[2].status, qint16(status));
        QCOMPARE(f.p().run.answer_text[2], answerText);
        // chosen[k] is 1 for each box ticked and 0 for the rest, indexed from 1 to 6.
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(f.p().questions[2].chosen[k], qint16(boxes.contains(k) ? 1 : 0));
    }

    // Record 2's two correct answers force check boxes even with options.radio on. The next
    // record, which has one correct answer, goes back to radios.
    void twoCorrectAnswersAreCheckBoxesEvenWithTheRadioOption()
    {
        RunFixture f;
        quest *q = f.start({2, 1}, [](Program &p) { p.options.radio = true; });
        QCOMPARE(f.p().run.input_kind, kinds::check);
        QCOMPARE(js(q, QStringLiteral("document.getElementsByName('radio1').length")).toInt(), 0);
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().run.input_kind, kinds::radio);
    }

    // With radio off and number_hint at 0, a one-answer question gets boxes and the plural hint
    // without a count. Ticking box 2 (B) alone is right for record 1.
    void radioOptionOff_givesCheckBoxes()
    {
        RunFixture f;
        quest *q = f.start({1, 9}, [](Program &p) {
            p.options.radio = false;
            p.options.number_hint = 0;
        });
        QCOMPARE(f.p().run.input_kind, kinds::check);
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Select the correct answers.")));
        tick(q, {2});
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[1].status, qint16(1));
    }

    void fillIn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        // Blanks at either end and letter case are ignored, and any accepted answer counts. An
        // inner blank may not be left out, and an empty box is wrong.
        QTest::newRow("blanks and any case") << "  Ospf Area 0" << 1;
        QTest::newRow("first accepted answer") << "ospf" << 1;
        QTest::newRow("missing blank") << "OSPF area0" << 2;
        QTest::newRow("empty") << "" << 2;
    }
    void fillIn()
    {
        QFETCH(QString, typed);
        QFETCH(int, status);
        RunFixture f;
        quest *q = f.start({3, 9});
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Please Type Answer In Box Above")));
        typeAnswer(q, typed);
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[3].status, qint16(status));
        // answer_text stores the box's text as typed, untrimmed, even when the verdict ignores the
        // blanks.
        QCOMPARE(f.p().run.answer_text[3], typed);
    }

    void back_keepsTheOrderAndTheEarlierChoices()
    {
        RunFixture f;
        // With shuffle_answers on, record 1's four answers are reordered before they are shown.
        quest *q = f.start({1, 3, 9}, [](Program &p) { p.options.shuffle_answers = 1; });
        // The swap draw over four answers: 1<->4, 2<->1, 3<->3, 4<->2.
        QCOMPARE(shownAnswers(q).size(), 4);
        const QStringList first = shownAnswers(q);
        const Program &p = f.p();
        // The record is flagged as shuffled once its answers have been reordered.
        QCOMPARE(p.questions[1].shuffled, qint16(1));
        QCOMPARE(first.size(), 4);
        const int ospf = first.indexOf(QRegularExpression(QStringLiteral("^.\\.\\tOSPF$")));
        QVERIFY(ospf >= 0);
        // correct[] follows the shown order, so the position where OSPF appears carries the
        // correct flag.
        QCOMPARE(p.questions[1].correct[ospf + 1], qint16(1));  // the record keeps the permutation
        // The radio after OSPF, wrapping from the fourth to the first, is a wrong answer whatever
        // order the shuffle gave.
        chooseRadio(q, (ospf + 1) % 4);
        q->cmd_buttons[0]->click();
        QCOMPARE(p.questions[1].status, qint16(2));

        typeAnswer(q, QStringLiteral("say \"it's\" OSPF"));
        // Back stores the fill-in text but leaves record 3 at status 3, unjudged.
        q->cmd_buttons[1]->click();  // Back: stored, not judged
        QCOMPARE(p.questions[3].typed_answer, QStringLiteral("say \"it's\" OSPF"));
        QCOMPARE(p.questions[3].status, qint16(3));
        QCOMPARE(q->question_number->text(), QStringLiteral(" 1"));
        // Back rebuilds question 1 in the same order as before, not a new shuffle, with the
        // earlier choice checked.
        QCOMPARE(shownAnswers(q), first);
        QCOMPARE(checkedRadio(q), (ospf + 1) % 4);

        // Next again judges it again; then the fill-in shows the typed text without quotes.
        chooseRadio(q, ospf);
        q->cmd_buttons[0]->click();
        QCOMPARE(p.questions[1].status, qint16(1));
        QCOMPARE(q->score->text(), QStringLiteral(" 1/ 1"));
        // The refilled box drops both kinds of quote mark: say "it's" OSPF comes back as say its
        // OSPF.
        QCOMPARE(js(q, QStringLiteral("document.forms['frm'].elements['txt_fill'].value")).toString(), QStringLiteral("say its OSPF"));

        // Back on the first question shows the first question again.
        q->cmd_buttons[1]->click();
        q->cmd_buttons[1]->click();
        QCOMPARE(f.p().run.position, qint16(1));
        QCOMPARE(q->windowTitle(), QStringLiteral("Kavex Practice Test for ") + kTitle + QStringLiteral(" - Question  1 of 3"));
        QCOMPARE(shownAnswers(q), first);
    }

    // Clicking an exhibit link in the page must travel through the page's hook to HTML_Click. That
    // call opens the slot's file through the shell.
    void exhibitLink_reachesHTML_ClickAndOpensTheFile()
    {
        RunFixture f;
        quest *q = f.start({1, 9});
        const QString file = f.p().install.resource_folder + QStringLiteral("ex1.txt");
        // A real mouse click on the link.
        const QVariantList rect = js(q, QStringLiteral("(function(){ var r = document.getElementById('Exhibit1').getBoundingClientRect();"
                                                       " window.scrollTo(0, r.top - 10); r = document.getElementById('Exhibit1').getBoundingClientRect();"
                                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
                                      .toList();
        QCOMPARE(rect.size(), 2);
        QWidget *surface = q->WebBrowser1->focusProxy() ? q->WebBrowser1->focusProxy() : q->WebBrowser1;
        // The mouse click goes to the widget that takes the page's input, as pageKeys does for
        // keys.
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(rect[0].toInt(), rect[1].toInt()));
        // The click crosses the engine's processes and the page's channel:
        // give a loaded machine time.
        QTRY_COMPARE_WITH_TIMEOUT(f.t.shell->calls.size(), 1, 15000);
        // The shell opens the resource folder's ex1.txt with show mode 1.
        QCOMPARE(f.t.shell->calls[0].target, file);
        QCOMPARE(f.t.shell->calls[0].showMode, 1);
        // A second click opens it again.
        js(q, QStringLiteral("document.getElementById('Exhibit1').click()"));
        QTRY_COMPARE(f.t.shell->calls.size(), 2);
        QCOMPARE(f.t.shell->calls[1].target, file);
        // The page stays where it is.
        QCOMPARE(q->WebBrowser1->url().fileName(), QStringLiteral("blank.htm"));

        // Called directly, a slot number that holds no file and an empty argument both open
        // nothing, so the count stays at 2.
        q->HTML_Click(QStringLiteral("4"));
        q->HTML_Click(QString());
        QCOMPARE(f.t.shell->calls.size(), 2);

        // A page without exhibit link hooks nothing.
        q->cmd_buttons[0]->click();
        QCOMPARE(q->WebBrowser1->hookedCount(), 0);
    }

    // Shows how a page event is sent on to the window. Event_Details records the window, the
    // procedure name and its argument; each HTML_Event call then invokes that procedure by name on
    // that window.
    void eventSink_callsTheNamedProcedureByName()
    {
        RunFixture f;
        quest *q = f.start({1, 9}, [](Program &p) { p.questions[1].exhibits[3] = QStringLiteral("three.txt"); });
        clsHTMLEvent sink;
        sink.Event_Details(q, QStringLiteral("HTML_Click"), QStringLiteral("3"));
        QCOMPARE(sink.method(), QStringLiteral("HTML_Click"));
        QCOMPARE(sink.argument(), QStringLiteral("3"));
        sink.HTML_Event();
        // Two calls open slot 3 twice: the recorded details are kept, not used up.
        sink.HTML_Event();
        QCOMPARE(f.t.shell->calls.size(), 2);
        QCOMPARE(f.t.shell->calls[1].target, f.p().install.resource_folder + QStringLiteral("three.txt"));
        // A sink whose window is gone does nothing.
        auto *gone = new QObject;
        clsHTMLEvent orphan;
        orphan.Event_Details(gone, QStringLiteral("HTML_Click"), QStringLiteral("1"));
        delete gone;
        orphan.HTML_Event();
        QCOMPARE(f.t.shell->calls.size(), 2);
    }

    // The exhibit and diagram buttons open FileViewer windows. Close hides a viewer but leaves it
    // loaded, and Back unloads both viewers.
    void exhibitAndDiagramButtons_openTheViewers()
    {
        RunFixture f;
        quest *q = f.start({1, 9});
        q->exhibitbutton[0]->click();
        auto *exhibit = qobject_cast<FileViewer *>(f.windows.window(WindowId::Exhibit));
        QVERIFY(exhibit && exhibit->isVisible());
        QCOMPARE(exhibit->windowTitle(), QStringLiteral("Exhibit"));
        // QTRY waits because the viewer loads its file in the background.
        QTRY_COMPARE(exhibit->browser->url().toLocalFile(), f.p().install.resource_folder + QStringLiteral("ex1.txt"));
        QTRY_VERIFY(js(exhibit->browser, QStringLiteral("document.body ? document.body.innerText : ''")).toString().contains(QStringLiteral("show ip route")));
        q->diagrambutton[0]->click();
        auto *diagram = qobject_cast<FileViewer *>(f.windows.window(WindowId::Diagram));
        QVERIFY(diagram && diagram->isVisible());
        QCOMPARE(diagram->windowTitle(), QStringLiteral("Diagram"));
        QTRY_COMPARE(diagram->browser->url().toLocalFile(), f.p().install.resource_folder + QStringLiteral("net1.gif"));
        // Command1 is the viewer's Close button. It hides the window, which stays loaded until
        // Back.
        diagram->Command1->click();
        QVERIFY(!diagram->isVisible());
        QVERIFY(f.windows.isLoaded(WindowId::Diagram));
        // Back unloads both viewers.
        q->cmd_buttons[1]->click();
        QVERIFY(!f.windows.isLoaded(WindowId::Exhibit));
        QVERIFY(!f.windows.isLoaded(WindowId::Diagram));
    }

    void viewers_keepTheirDesignedSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("browser");
        QTest::addColumn<QRect>("close");
        // Columns: the designed window size, the browser's rectangle inside it, and Close's
        // designed rectangle. Close's x is replaced once the window is shown, as the next checks
        // show.
        QTest::newRow("exhibit") << "Exhibit" << QSize(667, 370) << QRect(8, 8, 657, 337) << QRect(272, 352, 97, 17);
        QTest::newRow("diagram") << "Diagram" << QSize(728, 470) << QRect(8, 8, 713, 425) << QRect(308, 440, 113, 25);
    }
    void viewers_keepTheirDesignedSizes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QRect, browser);
        QFETCH(QRect, close);
        RunFixture f;
        quest *q = f.start({1, 9});
        (name == QLatin1String("Exhibit") ? q->exhibitbutton[0] : q->diagrambutton[0])->click();
        auto *v = qobject_cast<FileViewer *>(f.windows.window(name == QLatin1String("Exhibit") ? WindowId::Exhibit : WindowId::Diagram));
        QVERIFY(v && v->isVisible());
        QCOMPARE(v->size(), size);
        QCOMPARE(v->browser->geometry(), browser);
        // Shown, the window has had its first resize: "&Close" is centred.
        QCOMPARE(v->Command1->geometry(), QRect((size.width() - close.width()) / 2, close.y(), close.width(), close.height()));
        QCOMPARE(v->Command1->text(), QStringLiteral("&Close"));
        // Growing the window by 100 by 60 grows the browser by the same amount. Close moves down
        // 60 and is centred again.
        v->resize(size.width() + 100, size.height() + 60);
        QCOMPARE(v->browser->geometry(), browser.adjusted(0, 0, 100, 60));
        QCOMPARE(v->Command1->y(), close.y() + 60);
        QCOMPARE(v->Command1->x(), (v->width() - close.width()) / 2);
        // Shrinking below the designed size is refused, so the designed size is the minimum.
        v->resize(100, 100);
        QCOMPARE(v->size(), size);
    }

    void answerWindow_layoutAndResizing()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        int runs = 0;
        // whenAnswerShows runs the callback once the answer window is shown and counts the calls
        // in runs. A count of 1 after show_answer proves that the window opened once.
        f.whenAnswerShows(
            [&](theanswer *a) {
                QCOMPARE(a->size(), QSize(630, 443));
                QCOMPARE(a->text1->geometry(), QRect(8, 8, 617, 361));
                // The button row is centred at (630 - 617) / 2 = 6, just below the text.
                QCOMPARE(a->Frame1->geometry(), QRect((630 - 617) / 2, 368, 617, 73));
                QCOMPARE(a->Command1->text(), QStringLiteral("&E-mail feedback to author"));
                QCOMPARE(a->webcmd->text(), QStringLiteral("&Jump to WEB Link"));
                QCOMPARE(a->Command2->text(), QStringLiteral("&Print"));
                QCOMPARE(a->Closeb->text(), QStringLiteral("&Close"));
                a->resize(830, 600);
                // Going to 830 by 600 adds 200 by 157. The text grows to 817 by 518, and the
                // button row moves down 157 to 525 and is centred again at (830 - 617) / 2 = 106.
                QCOMPARE(a->text1->geometry(), QRect(8, 8, 817, 518));
                QCOMPARE(a->Frame1->geometry(), QRect((830 - 617) / 2, 525, 617, 73));
                a->resize(100, 100);
                // The answer window, too, keeps its designed size as a minimum.
                QVERIFY(a->width() >= 630 && a->height() >= 443);
            },
            &runs);
        q->show_answer();
        QCOMPARE(runs, 1);
    }

    // The clue opens as an OK-only box titled Clue that shows the record's clue text. On the next
    // question, record 9, the button is hidden.
    void clue_showsTheClueText()
    {
        RunFixture f;
        quest *q = f.start({1, 9});
        q->cluebutton->click();
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("Think of flooding"));
        QCOMPARE(f.t.dialogs->asked[0].title, QStringLiteral("Clue"));
        QCOMPARE(f.t.dialogs->asked[0].buttons, int(Dialogs::OkOnly));
        q->cmd_buttons[0]->click();
        QVERIFY(!q->cluebutton->isVisible());
    }

    void answerWindow_afterAWrongAnswer()
    {
        RunFixture f;
        // show_when_wrong on, so a wrong answer opens the answer window before the next question.
        quest *q = f.start({1, 9}, [](Program &p) { p.options.show_when_wrong = 1; });
        chooseRadio(q, 0);  // RIP
        int runs = 0;
        QString body;
        bool nextWhileOpen = true, nextAfterClose = false, fitted = false;
        f.whenAnswerShows(
            [&](theanswer *a) {
                body = bodyOf(a->text1);
                // Next is disabled while the modal answer window is open, so it cannot be pressed
                // again meanwhile.
                nextWhileOpen = q->cmd_buttons[0]->isEnabled();
                // The wide diagram, once loaded, is fitted to the page: no sideways scrolling.
                QTRY_VERIFY(js(a->text1, QStringLiteral("(function(){ var i = Array.from(document.images).find(e => e.src.endsWith('net1.gif'));"
                                                        " return !!i && i.complete && i.naturalWidth > 700; })()"))
                                .toBool());
                fitted = js(a->text1, QStringLiteral("document.documentElement.scrollWidth <= document.documentElement.clientWidth")).toBool();
                QVERIFY(a->isModal());
                QCOMPARE(a->windowTitle(), QStringLiteral("The Answer"));
                QVERIFY(a->webcmd->isVisible());
                QVERIFY(!a->cmdtutor->isVisible());
                // Jump to WEB Link is recorded in f.t.shell->calls. Close then ends the window,
                // and Next is enabled again.
                a->webcmd->click();
                a->Closeb->click();
                nextAfterClose = q->cmd_buttons[0]->isEnabled();
            },
            &runs);
        q->cmd_buttons[0]->click();
        QCOMPARE(runs, 1);
        QVERIFY(!nextWhileOpen);
        QVERIFY(fitted);
        QVERIFY(nextAfterClose);
        // The raw body holds, in order: the verdict with the chosen letter, the correct letters,
        // the question, each answer as "A.)  " plus its text, and the explanation.
        QVERIFY2(body.startsWith(QStringLiteral("Incorrect.  Your answer was:  A<br>The correct answer(s): B <br><br>Which protocol is link-state?"
                                                "<br>A.)  RIP<br>B.)  OSPF<br>C.)  IGRP<br>D.)  BGP<br><br><br>OSPF floods LSAs.<br><br>")),
                 qPrintable(body.left(400)));
        // A QID line with the test name and version ends the text, just before a horizontal rule
        // and a link.
        QVERIFY(body.contains(QStringLiteral("<br><br> QID: 1 ") + kTitle + QStringLiteral(" v2.5\n<hr><a href=")));
        QVERIFY(body.contains(QStringLiteral("id=\"Exhibit1\"")));
        // Unlike the question page, the answer page lists diagram slot 2 even when it holds 1900.
        QVERIFY(body.contains(QStringLiteral("<hr>Diagram  2<br>\n<img src=\"") + f.p().install.resource_folder + QStringLiteral("1900\" alt=\"Diagram 2\">")));
        QCOMPARE(f.t.shell->calls.size(), 1);
        // The target is the address that lastWebLink would pick, the later of the two in the text,
        // opened with show mode 1.
        QCOMPARE(f.t.shell->calls[0].target, QStringLiteral("http://two.example/b"));
        QCOMPARE(f.t.shell->calls[0].showMode, 1);
        // The window is gone and the next question shows.
        QVERIFY(!f.windows.isLoaded(WindowId::theanswer));
        QCOMPARE(q->question_number->text(), QStringLiteral(" 2"));
        QVERIFY(q->cmd_buttons[0]->isEnabled());
    }

    // The answer window opens after a right answer only when show_when_right is set, and after a
    // wrong answer only when show_when_wrong is set. The other flag has no effect in each case.
    void answerWindow_whenRightOnlyWithItsFlag_data()
    {
        QTest::addColumn<int>("showRight");
        QTest::addColumn<int>("showWrong");
        QTest::addColumn<bool>("answerRight");
        QTest::addColumn<int>("shown");
        QTest::newRow("right, flag on") << 1 << 0 << true << 1;
        QTest::newRow("right, flag off") << 0 << 1 << true << 0;
        QTest::newRow("wrong, flag off") << 1 << 0 << false << 0;
        QTest::newRow("wrong, flag on") << 0 << 1 << false << 1;
    }
    void answerWindow_whenRightOnlyWithItsFlag()
    {
        QFETCH(int, showRight);
        QFETCH(int, showWrong);
        QFETCH(bool, answerRight);
        QFETCH(int, shown);
        RunFixture f;
        quest *q = f.start({9, 10}, [&](Program &p) {
            p.options.show_when_right = qint16(showRight);
            p.options.show_when_wrong = qint16(showWrong);
        });
        // Radio 2 (C) is right for record 9, and radio 0 is wrong.
        chooseRadio(q, answerRight ? 2 : 0);
        int runs = 0;
        QString body;
        f.whenAnswerShows([&](theanswer *a) { body = bodyOf(a->text1); }, &runs);
        q->cmd_buttons[0]->click();
        QCOMPARE(runs, shown);
        if (shown && answerRight)
            QVERIFY2(body.startsWith(QStringLiteral("Correct.<br>The answer(s): C <br><br>Q9<br>A.)  p9")), qPrintable(body.left(200)));
        // Without the window, Next goes straight on to question 2.
        if (!shown)
            QCOMPARE(q->question_number->text(), QStringLiteral(" 2"));
    }

    // Verdict 1 gives the Correct heading and 99 the Incorrect one. "bottom" moves the verdict
    // after the explanation. Task records 5, 6 and 8 show only the explanation, while record 7
    // keeps the full text.
    void composeAnswerText_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QString>("answerText");
        QTest::addColumn<QString>("text");
        QTest::newRow("multi wrong, top") << 2 << 99 << "top" << " A C"
                                          << "Incorrect.  Your answer was:  A C<br>The correct answer(s): A F <br><br>Pick two<br>A.)  a2<br>B.)  b2"
                                             "<br>C.)  c2<br>D.)  d2<br>E.)  e2<br>F.)  f2<br><br><br>E2<br><br>Book 2";
        QTest::newRow("right, bottom") << 9 << 1 << "bottom" << ""
                                       << "<br><br>Q9<br>A.)  p9<br>B.)  q9<br>C.)  r9<br><br><br>E9<br><br><br><br><br>Correct.<br>The answer(s): C ";
        // Any placement other than "bottom", here "middle", puts the verdict at the top.
        QTest::newRow("any other placement is top") << 9 << 1 << "middle" << ""
                                                    << "Correct.<br>The answer(s): C <br><br>Q9<br>A.)  p9<br>B.)  q9<br>C.)  r9<br><br><br>E9<br><br>";
        // A fill-in shows the accepted answer and the typed one in place of letters, with no
        // lettered answer list.
        QTest::newRow("fill-in right") << 3 << 1 << "top" << "ospf"
                                       << "Correct.<br>The answer(s): OSPF<br><br>Which protocol uses areas?<br><br><br>E3<br><br>";
        QTest::newRow("fill-in wrong") << 3 << 99 << "top" << "rip"
                                       << "Incorrect.  Your answer was: rip<br>The correct answer(s): OSPF<br><br>Which protocol uses areas?<br><br><br>E3<br><br>";
        QTest::newRow("router simulator") << 5 << 99 << "top" << "" << "E5<br><br>";
        QTest::newRow("drag and drop") << 6 << 1 << "bottom" << "" << "E6<br><br>";
        QTest::newRow("desktop simulator") << 8 << 1 << "top" << "" << "E8<br><br>";
        QTest::newRow("windowed simulator keeps all") << 7 << 1 << "top" << ""
                                                      << "Correct.<br>The answer(s): <br><br>Use the window<br>A.)  a7<br>B.)  b7<br><br><br>E7<br><br>";
    }
    // Sets the run state directly, with no windows involved: the current record, its working copy,
    // the verdict and the answer text. It then calls composeAnswerText with the resource folder.
    void composeAnswerText()
    {
        QFETCH(int, record);
        QFETCH(int, verdict);
        QFETCH(QString, placement);
        QFETCH(QString, answerText);
        QFETCH(QString, text);
        RunFixture f;
        Program &p = f.p();
        p.run.current_record = qint16(record);
        p.run.working = p.questions[record];
        p.run.verdict = qint16(verdict);
        p.run.answer_text[record] = answerText;
        p.header.answer_placement = placement;
        QCOMPARE(kz::composeAnswerText(p, p.install.resource_folder), text);
    }

    void composeAnswerText_picturesGetTheResourceFolder()
    {
        RunFixture f;
        Program &p = f.p();
        QuestionRecord &r = p.questions[9];
        r.question = QStringLiteral("Q <img src=\"a.gif\"> <img src=\"b.gif\">");
        r.answers[1] = QStringLiteral("<img src=\"c.gif\">");
        r.explanation = QStringLiteral("<img src=\"d.gif\">");
        p.run.current_record = 9;
        p.run.working = r;
        p.run.verdict = 1;
        // A short folder, /R/, makes the prefixes easy to spot in the composed text.
        const QString text = kz::composeAnswerText(p, QStringLiteral("/R/"));
        QVERIFY(text.contains(QStringLiteral("Q <img src=\"/R/a.gif\"> <img src=\"b.gif\">")));
        QVERIFY(text.contains(QStringLiteral("A.)  <img src=\"/R/c.gif\">")));
        QVERIFY(text.contains(QStringLiteral("<img src=\"/R/d.gif\">")));
        QCOMPARE(p.run.working.question, r.question);  // the working copy itself is unchanged
    }

    // Enter presses Next from inside the page (typed text kept and judged) and
    // from the window; a focused button takes Enter itself.
    void enter_pressesNext_data()
    {
        QTest::addColumn<QString>("focus");  // "page", "window" or "back"
        QTest::addColumn<int>("position");    // after the key
        QTest::newRow("fill-in box of the page") << "page" << 2;
        QTest::newRow("the window") << "window" << 2;
        QTest::newRow("keypad Enter") << "keypad" << 2;
        QTest::newRow("a focused Back button") << "back" << 1;
    }
    // Moves to the fill-in on record 3, types into it, then presses Enter with the focus in the
    // page, on the window's panel, or on Back.
    void enter_pressesNext()
    {
        QFETCH(QString, focus);
        QFETCH(int, position);
        RunFixture f;
        // back_button on, so Back is shown and can take the focus in the "back" row.
        quest *q = f.start({9, 3, 10}, [](Program &p) { p.options.back_button = 1; });
        q->activateWindow();
        QTRY_VERIFY(q->isActiveWindow());
        // Radio 1 on record 9 serves only to move on to record 3's fill-in.
        chooseRadio(q, 1);
        q->cmd_buttons[0]->click();
        QCOMPARE(int(f.p().run.position), 2);
        QCOMPARE(f.p().run.input_kind, kinds::fill);
        typeAnswer(q, QStringLiteral("ospf"));
        QWidget *target = q;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (focus == QLatin1String("page")) {
            q->WebBrowser1->setFocus();
            // The box is focused through the script, then the test waits until the focus widget
            // belongs to the test window. The key is then sent to the widget the page really uses.
            js(q, QStringLiteral("document.forms['frm'].elements['txt_fill'].focus()"));
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == q);
            target = QApplication::focusWidget();
        } else if (focus == QLatin1String("back")) {
            q->cmd_buttons[1]->setFocus();
            target = q->cmd_buttons[1];
        } else {
            q->Frame1->setFocus();
            target = q->Frame1;
            if (focus == QLatin1String("keypad"))
                modifiers = Qt::KeypadModifier;
        }
        // The keypad row sends Key_Enter with KeypadModifier, and the other rows send Key_Return.
        QTest::keyClick(target, focus == QLatin1String("keypad") ? Qt::Key_Enter : Qt::Key_Return, modifiers);
        // A focused Back takes Return itself and goes to question 1, so nothing else needs
        // checking.
        if (position == 1) {
            QCOMPARE(int(f.p().run.position), 1);
            return;
        }
        // Position 3 shows that Next was pressed. Record 3 is judged right with the typed text
        // kept.
        QCOMPARE(int(f.p().run.position), 3);
        QCOMPARE(f.p().questions[3].status, qint16(1));
        QCOMPARE(f.p().questions[3].typed_answer, QStringLiteral("ospf"));
    }

    // The side panel's score lines are shown whole.
    void sidePanel_scoreLinesFit()
    {
        // "228/228" and " 100%" serve as wide texts for the score and percentage labels.
        RunFixture f;
        quest *q = f.start({1, 9});
        q->score->setText(QStringLiteral("228/228"));
        q->Percent_Right->setText(QStringLiteral(" 100%"));
        for (QLabel *l : {q->Label2, q->score, q->Percent_Right}) {
            // Each label's text fits its contents rectangle, and each label's right edge lies
            // inside Frame1's 49 pixels.
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(), qPrintable(l->objectName()));
            QVERIFY2(l->geometry().right() < q->Frame1->width(), qPrintable(l->objectName()));
        }
    }

    void lastWebLink_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        // The later address wins, and it ends just before the "<" of the following <br>.
        QTest::newRow("two addresses: the last") << "See http://one.example/a and http://two.example/b<br>more" << "http://two.example/b";
        QTest::newRow("any case") << "Read HTTP://Big.Example/Page now" << "HTTP://Big.Example/Page";
        QTest::newRow("ends at the text end") << "x http://end.example/z" << "http://end.example/z";
        QTest::newRow("ends at CR") << "http://a.example/p\r\nnext" << "http://a.example/p";
        QTest::newRow("ends at LF") << "http://a.example/q\nnext" << "http://a.example/q";
        QTest::newRow("https") << "https://secure.example/x" << "https://secure.example/x";
        QTest::newRow("https after http: the later one") << "http://a.example/1 then https://b.example/2" << "https://b.example/2";
        QTest::newRow("http after https: the later one") << "https://b.example/2 then HTTP://a.example/1" << "HTTP://a.example/1";
        QTest::newRow("none") << "no link here" << "";
        // "ß" takes two bytes in UTF-8. A letter outside ASCII before the address must not shift
        // where the address is found.
        QTest::newRow("wide letters before it") << QString::fromUtf8("Stra\xc3\x9f" "e http://s.example/x") << "http://s.example/x";
    }
    void lastWebLink()
    {
        QFETCH(QString, text);
        QFETCH(QString, link);
        QCOMPARE(kz::lastWebLink(text), link);
    }

    // Record 9's answer text holds no web address, so the Jump to WEB Link button is hidden.
    void webLinkButtonHiddenWithoutAddress()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        int runs = 0;
        bool visible = true;
        f.whenAnswerShows([&](theanswer *a) { visible = a->webcmd->isVisible(); }, &runs);
        q->show_answer();
        QCOMPARE(runs, 1);
        QVERIFY(!visible);
    }

    void feedback_data()
    {
        QTest::addColumn<QString>("mailType");
        QTest::addColumn<QString>("target");
        // The "#" of the test name stays in the subject: the mail values are encoded.
        QTest::newRow("mail program") << "outlook"
                                      << "mailto:author@example.org?subject=90002%20Run%20Title%20%237%20QuestionID%3D1%20%20%28v2.5%29%20"
                                             "&cc=qc_run%40kavexzerud.example&BODY=Remember%20that%20answers%20are%20listed%20in%20random%20order.";
        QTest::newRow("feedback page") << "web"
                                       << "http://" + maker::feedbackHost
                                              + "/promo/email/zuvododov.asp?author=author@example.org&email=me@home.example&subj=90002 Run Title _7 QuestionID=1  (v2.5) ";
        QTest::newRow("any other type is the page") << "Outlook"
                                                    << "http://" + maker::feedbackHost
                                                           + "/promo/email/zuvododov.asp?author=author@example.org&email=me@home.example&subj=90002 Run Title _7 QuestionID=1  (v2.5) ";
    }
    void feedback()
    {
        QFETCH(QString, mailType);
        QFETCH(QString, target);
        // The subject a mail program must get back after decoding, "#" included.
        const QString subject = QStringLiteral("90002 Run Title #7 QuestionID=1  (v2.5) ");
        RunFixture f;
        // The stored address and mail type are read when the test window starts.
        writeSetting(f.t.settings(), keys::email, QStringLiteral("me@home.example"));
        writeSetting(f.t.settings(), keys::mailtype, mailType);
        quest *q = f.start({1, 9});
        QCOMPARE(f.p().view.mail_type, mailType);
        // The menu checks follow the stored type, so "Outlook" in capitals checks neither item.
        QCOMPARE(q->mnu_outlookexpress->isChecked(), mailType == QLatin1String("outlook"));
        QCOMPARE(q->mnu_webmail->isChecked(), mailType == QLatin1String("web"));
        QCOMPARE(feedbackTarget(f.p()), target);
        if (mailType == QLatin1String("outlook")) {
            // A mail program reads the values back whole.
            const QUrl url(target);
            const QUrlQuery query(url);
            QCOMPARE(url.path(), QStringLiteral("author@example.org"));
            QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
            QCOMPARE(query.queryItemValue(QStringLiteral("cc"), QUrl::FullyDecoded), QStringLiteral("qc_run@kavexzerud.example"));
            QCOMPARE(query.queryItemValue(QStringLiteral("BODY"), QUrl::FullyDecoded),
                     QStringLiteral("Remember that answers are listed in random order."));
        }
        int runs = 0;
        // Command1, the e-mail feedback button, opens feedbackTarget through the shell with show
        // mode 1.
        f.whenAnswerShows([&](theanswer *a) { a->Command1->click(); }, &runs);
        q->show_answer();
        QCOMPARE(runs, 1);
        QCOMPARE(f.t.shell->calls.size(), 1);
        QCOMPARE(f.t.shell->calls[0].target, target);
        QCOMPARE(f.t.shell->calls[0].showMode, 1);
    }

    void answerPage_exhibitLinksOpenTheirSlots()
    {
        RunFixture f;
        quest *q = f.start({9, 10}, [](Program &p) {
            // Slot 0 is not used. Slot 1 is a text file, slot 2 a picture, and slot 3 a text file
            // with an upper-case extension.
            p.questions[9].exhibits = {QString(), QStringLiteral("ex1.txt"), QStringLiteral("pic.gif"), QStringLiteral("three.TXT")};
        });
        int runs = 0;
        int hooked = 0;
        QString body;
        f.whenAnswerShows(
            [&](theanswer *a) {
                body = bodyOf(a->text1);
                // Two hooks: only text slots 1 and 3 get a link, whatever the case of their
                // extension, and the picture slot gets none.
                hooked = a->text1->hookedCount();
                js(a->text1, QStringLiteral("document.getElementById('Exhibit3').click()"));
                QTRY_COMPARE(f.t.shell->calls.size(), 1);
                // HTML_Click1 is the answer window's handler. "1" opens slot 1, and "x" opens
                // nothing, so only two calls are made.
                a->HTML_Click1(QStringLiteral("1"));
                a->HTML_Click1(QStringLiteral("x"));
            },
            &runs);
        q->show_answer();
        QCOMPARE(runs, 1);
        QCOMPARE(hooked, 2);
        QVERIFY(body.contains(QStringLiteral("id=\"Exhibit1\"")));
        QVERIFY(!body.contains(QStringLiteral("id=\"Exhibit2\"")));
        // The link markup is pinned here: an href that runs only script, an onclick calling
        // myfunction, and the label with the slot number.
        QVERIFY(body.contains(QStringLiteral("<hr><a href=\"javascript:; void(' ');\" id=\"Exhibit3\" onclick=\"myfunction()\">Exhibit #  3 Click Here</a>")));
        QCOMPARE(f.t.shell->calls.size(), 2);
        QCOMPARE(f.t.shell->calls[0].target, f.p().install.resource_folder + QStringLiteral("three.TXT"));
        QCOMPARE(f.t.shell->calls[1].target, f.p().install.resource_folder + QStringLiteral("ex1.txt"));
    }

    // The answer page links to record 4's tutor video at tutorSite plus a fixed path. The record's
    // tutor name is given the .wmv extension, and the link opens in a new window.
    void answerPage_tutorLink()
    {
        RunFixture f;
        quest *q = f.start({4, 9});
        int runs = 0;
        QString body;
        f.whenAnswerShows([&](theanswer *a) { body = bodyOf(a->text1); }, &runs);
        q->show_answer();
        QCOMPARE(runs, 1);
        QVERIFY2(body.contains(QStringLiteral("<a target=\"_blank\" href=\"") + maker::tutorSite + QStringLiteral("/kavexTV/zerud/90002/vid4.wmv\"> \nClick Here to View the Online Tutor</a>")),
                 qPrintable(body));
    }

    void tutorButtons_data()
    {
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<QString>("testWindow");    // what the test window's button plays
        QTest::addColumn<QString>("answerWindow");  // what the answer window's button plays
        QTest::newRow("plain name") << "vid4" << "vid4.wmv" << "vid4.wmv";
        // The test window adds .wmv unless the name already ends in lower-case .wmv. The answer
        // window always adds it.
        QTest::newRow(".wmv in lower case") << "a.wmv" << "a.wmv" << "a.wmv.wmv";
        QTest::newRow(".WMV in capitals") << "a.WMV" << "a.WMV.wmv" << "a.WMV.wmv";
        QTest::newRow(".mp3") << "a.mp3" << "a.mp3.wmv" << "a.mp3.wmv";
    }
    void tutorButtons()
    {
        QFETCH(QString, tutor);
        QFETCH(QString, testWindow);
        QFETCH(QString, answerWindow);
        RunFixture f;
        quest *q = f.start({4, 9}, [&](Program &p) { p.questions[4].tutor = tutor; });
        // The button is hidden, but clicking it in code still plays the video, which the first
        // shell call records.
        QVERIFY(!q->cmdtutor->isVisible());  // hidden whatever the record holds
        const QString base = maker::tutorSite + QStringLiteral("/kavexTV/zerud/90002/");
        q->cmdtutor->click();
        int runs = 0;
        f.whenAnswerShows(
            [&](theanswer *a) {
                QVERIFY(!a->cmdtutor->isVisible());
                a->cmdtutor->click();
            },
            &runs);
        q->show_answer();
        QCOMPARE(runs, 1);
        // Two shell calls: the test window's comes first and the answer window's second.
        QCOMPARE(f.t.shell->calls.size(), 2);
        QCOMPARE(f.t.shell->calls[0].target, base + testWindow);
        QCOMPARE(f.t.shell->calls[1].target, base + answerWindow);
    }

    void printQuestion_printsTheAnswerPageToAFile()
    {
        RunFixture f;
        const QString pdf = f.t.dir.filePath(QStringLiteral("question.pdf"));
        int dialogs = 0;
        // registerWindow replaces how the answer window is built. Its printDialog then points the
        // printer at a PDF file instead of asking the user.
        f.windows.registerWindow(WindowId::theanswer, [&] {
            auto *a = new theanswer(f.p(), f.windows);
            a->text1->printDialog = [&](QPrinter &printer, QWidget *) {
                ++dialogs;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                return true;
            };
            return a;
        });
        quest *q = f.start({1, 9});
        q->menu_printquestion->trigger();
        QCOMPARE(dialogs, 1);
        // Printing loads the answer window without the user seeing it and unloads it again
        // afterwards. The test window stays on question 1.
        QVERIFY(!f.windows.isLoaded(WindowId::theanswer));
        const QByteArray bytes = RunFixture::readFile(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // A PDF header and more than 1000 bytes show that a page was written, not an empty file.
        QVERIFY(bytes.size() > 1000);
        QVERIFY(f.t.dialogs->asked.isEmpty());
        QVERIFY(q->isVisible());
        QCOMPARE(q->question_number->text(), QStringLiteral(" 1"));
    }

    void printFailure_showsTheMessage()
    {
        RunFixture f;
        f.windows.registerWindow(WindowId::theanswer, [&] {
            auto *a = new theanswer(f.p(), f.windows);
            // A print dialog that returns false ends in the error message box.
            a->text1->printDialog = [](QPrinter &, QWidget *) { return false; };
            return a;
        });
        quest *q = f.start({1, 9});
        q->menu_printquestion->trigger();
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("Printing Error - 15DEC02."));
        QCOMPARE(f.t.dialogs->asked[0].title, QStringLiteral("Printing Error"));
        QCOMPARE(f.t.dialogs->asked[0].buttons, int(Dialogs::OkOnly));
    }

    // Reaching router task record 5 writes its files into the working folder. The launch button
    // starts quorlab, and Next judges from out.ini in the program folder.
    void routerSimulator_filesAndLaunch()
    {
        RunFixture f;
        // An old demonstration file is placed first, so the test can show it being replaced.
        RunFixture::writeFile(QDir(f.cwd).filePath(QStringLiteral("sim_showme.txt")), "old demo\r\n");
        quest *q = f.start({9, 5});
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().run.input_kind, kinds::sim);
        QVERIFY(q->cmd_buttons[2]->isVisible());
        QVERIFY(!q->cmd_buttons[3]->isVisible());
        QVERIFY(!q->cluebutton->isVisible());  // the clue is the simulator's demonstration
        QVERIFY(!q->diagrambutton[0]->isVisible());
        // Preparation writes three files with CR LF lines: the task, the demonstration taken from
        // the clue (replacing the old one), and the expected answers.
        QCOMPARE(RunFixture::readFile(QDir(f.cwd).filePath(QStringLiteral("sim.txt"))), QByteArray("Configure R1\r\n"));
        QCOMPARE(RunFixture::readFile(QDir(f.cwd).filePath(QStringLiteral("sim_showme.txt"))), QByteArray("hostname R1\r\n"));
        QCOMPARE(RunFixture::readFile(QDir(f.cwd).filePath(QStringLiteral("answers.txt"))),
                 QByteArray("[hostname]R1\r\ne0_mask=255.255.255.0\r\n"));
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Complete the Task Using the Simulator")));
        q->cmd_buttons[2]->click();
        q->cmd_buttons[2]->click();
        // Each click launches the program again, so there are two calls.
        QCOMPARE(f.t.processes->calls.size(), 2);
        QCOMPARE(f.t.processes->calls[0].program, f.p().install.program_folder + QStringLiteral("quorlab"));
        QCOMPARE(f.t.processes->calls[0].arguments, QStringList{QStringLiteral("lab5")});
        // Compared as canonical paths, because the same folder can be spelled differently.
        QCOMPARE(QDir(f.t.processes->calls[0].workingDirectory).canonicalPath(), QDir(f.cwd).canonicalPath());

        // Graded from the program folder's out.ini, which stays.
        const QString out = f.p().install.program_folder + QStringLiteral("out.ini");
        // hostname " r1 " matches R1, because blanks and letter case are ignored. This out.ini is
        // still there after judging.
        RunFixture::writeFile(out, "[general]\r\nhostname= r1 \r\ne0_mask=255.255.255.0\r\n");
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[5].status, qint16(1));
        QVERIFY(QFile::exists(out));
    }

    // When record 5's clue is empty, preparation deletes the demonstration file from the working
    // folder and from the program folder. It still writes sim.txt.
    void routerSimulator_emptyClueLeavesNoDemonstrationFile()
    {
        RunFixture f;
        const QString old = QDir(f.cwd).filePath(QStringLiteral("sim_showme.txt"));
        RunFixture::writeFile(old, "old demo\r\n");
        RunFixture::writeFile(f.p().install.program_folder + QStringLiteral("sim_showme.txt"), "old demo\r\n");
        f.start({5, 9}, [](Program &p) { p.questions[5].clue.clear(); });
        QVERIFY(!QFile::exists(old));
        QVERIFY(!QFile::exists(f.p().install.program_folder + QStringLiteral("sim_showme.txt")));
        QVERIFY(QFile::exists(QDir(f.cwd).filePath(QStringLiteral("sim.txt"))));
    }

    // With exhibit slot 2 filled, the launch button starts no program.
    void routerSimulator_labExhibitIsNotLaunched()
    {
        RunFixture f;
        quest *q = f.start({5, 9}, [](Program &p) { p.questions[5].exhibits[2] = QStringLiteral("steps.txt"); });
        q->cmd_buttons[2]->click();
        QVERIFY(f.t.processes->calls.isEmpty());
    }

    // The marker in diagrams[1] picks both the program and the button that launches it.
    void launchCommandLines_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("program");  // relative to the program folder
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("drag and drop") << 6 << "xxxdnd" << 3 << "Pellant" << QStringList{"90002Q17"};
        QTest::newRow("desktop simulator") << 8 << "xxxmssim" << 2 << "Sims/merrox" << QStringList{"90002Q21"};
        QTest::newRow("second desktop simulator") << 8 << "xxxmssim2" << 2 << "tavo5" << QStringList{"90002Q21.dnd"};
        QTest::newRow("windowed simulator") << 7 << "winsim" << 2 << "winsim" << QStringList{"-task", "3"};
    }
    void launchCommandLines()
    {
        QFETCH(int, record);
        QFETCH(QString, marker);
        QFETCH(int, button);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        RunFixture f;
        quest *q = f.start({record, 9}, [&](Program &p) {
            p.questions[record].diagrams[1] = marker;
            p.questions[record].answers[1] += QStringLiteral("  ");  // the whole task code is trimmed
        });
        QVERIFY(q->cmd_buttons[button]->isVisible());
        // The launch buttons are 2 and 3, so 5 - button is the other one, which must stay hidden.
        QVERIFY(!q->cmd_buttons[5 - button]->isVisible());
        QCOMPARE(q->cmd_buttons[2]->text(), QStringLiteral("Launch Simulator"));
        QCOMPARE(q->cmd_buttons[3]->text(), QStringLiteral("Launch Drag and Drop"));
        for (auto *d : q->diagrambutton)
            QVERIFY(!d->isVisible());
        q->cmd_buttons[button]->click();
        QCOMPARE(f.t.processes->calls.size(), 1);
        // Compared after cleanPath, so doubled or dotted separators in the joined path do not
        // matter.
        QCOMPARE(f.t.processes->calls[0].program, QDir::cleanPath(f.p().install.program_folder + program));
        QCOMPARE(f.t.processes->calls[0].arguments, arguments);
    }

    // When the process fails to start, a line naming launch_dnd and the window is added to
    // error.log in the working folder.
    void launchFailure_isLogged()
    {
        RunFixture f;
        f.t.processes->result = false;
        quest *q = f.start({6, 9});
        q->cmd_buttons[3]->click();
        QFile log(QDir(f.cwd).filePath(QStringLiteral("error.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLatin1(log.readAll()).contains(QStringLiteral(" - launch_dnd() - quest")));
    }

    void dragAndDrop_judgedFromOutIni_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");  // empty: no file
        QTest::addColumn<int>("status");
        QTest::newRow("success") << "out.ini" << QByteArray("[Answer]\r\nresult=Success\r\n") << 1;
        QTest::newRow("failure") << "out.ini" << QByteArray("[Answer]\r\nresult=Failure\r\n") << 2;
        // Both the file name and the section and key are found in any letter case.
        QTest::newRow("other case of the name") << "OUT.INI" << QByteArray("[answer]\r\nRESULT=Success\r\n") << 1;
        QTest::newRow("missing key") << "out.ini" << QByteArray("[Answer]\r\n") << 2;
        QTest::newRow("no file") << "out.ini" << QByteArray() << 2;
    }
    void dragAndDrop_judgedFromOutIni()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        RunFixture f;
        // Results left from earlier runs are placed in both folders before the test starts.
        const QString stale = QDir(f.cwd).filePath(QStringLiteral("out.ini"));
        const QString staleJudged = f.p().install.program_folder + QStringLiteral("out.ini");
        RunFixture::writeFile(stale, "[Answer]\r\nresult=Success\r\n");
        RunFixture::writeFile(staleJudged, "[Answer]\r\nresult=Success\r\n");
        quest *q = f.start({6, 9});
        QCOMPARE(f.p().run.input_kind, kinds::dragDrop);
        QVERIFY(!QFile::exists(stale));        // the preparation clears a stale result here
        QVERIFY(!QFile::exists(staleJudged));  // and where the judging reads it
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Click the Next button when finished")));
        // Launch first, then write the result into the program folder, as the drag-and-drop
        // program would.
        q->cmd_buttons[3]->click();
        QCOMPARE(f.t.processes->calls.size(), 1);
        const QString out = f.p().install.program_folder + fileName;
        if (!content.isEmpty())
            RunFixture::writeFile(out, content);
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[6].status, qint16(status));
        // Judging deletes the result file, whatever its verdict, so the file cannot be judged
        // twice.
        QVERIFY(!QFile::exists(out));
        // Judged again without a new run it is wrong.
        q->cmd_buttons[1]->click();
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[6].status, qint16(2));
    }

    void desktopSimulators_judgedFromTheirFiles_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("file");
        QTest::newRow("first desktop simulator") << "xxxmssim" << "Sims/OUT.ini";
        QTest::newRow("second desktop simulator") << "xxxmssim2" << "OUT.ini";
    }
    // The two desktop simulators write their result in different places: the first in Sims under
    // the program folder, the second in the program folder itself.
    void desktopSimulators_judgedFromTheirFiles()
    {
        QFETCH(QString, marker);
        QFETCH(QString, file);
        RunFixture f;
        quest *q = f.start({8, 9}, [&](Program &p) { p.questions[8].diagrams[1] = marker; });
        QDir().mkpath(f.p().install.program_folder + QStringLiteral("Sims"));
        const QString out = f.p().install.program_folder + file;
        // A result written before the launch is cleared by the launch, as
        // taskPrograms_launchClearsAnOlderResult shows. So the test writes it again afterwards.
        RunFixture::writeFile(out, "[Answer]\r\nresult=Success\r\n");
        q->cmd_buttons[2]->click();
        RunFixture::writeFile(out, "[Answer]\r\nresult=Success\r\n");
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[8].status, qint16(1));
        QVERIFY(!QFile::exists(out));
    }

    // A result written before this question's run of the task program does not
    // count: one left from an earlier run (here: solved, Back, Next again), one
    // written without any run, and one older than the launch.
    void taskPrograms_onlyAResultOfThisRunCounts_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("launchButton");
        QTest::newRow("drag and drop") << "xxxdnd" << "out.ini" << 3;
        QTest::newRow("first desktop simulator") << "xxxmssim" << "Sims/OUT.ini" << 2;
        QTest::newRow("second desktop simulator") << "xxxmssim2" << "OUT.ini" << 2;
    }
    void taskPrograms_onlyAResultOfThisRunCounts()
    {
        QFETCH(QString, marker);
        QFETCH(QString, file);
        QFETCH(int, launchButton);
        RunFixture f;
        // Starts on record 9 and moves to task record 8, with Back on, so the task question can be
        // left and shown again.
        quest *q = f.start({9, 8}, [&](Program &p) {
            p.questions[8].diagrams[1] = marker;
            p.options.back_button = 1;
        });
        QDir().mkpath(f.p().install.program_folder + QStringLiteral("Sims"));
        const QString out = f.p().install.program_folder + file;
        q->cmd_buttons[0]->click();
        // One Next from record 9 reaches record 8.
        QCOMPARE(int(f.p().run.current_record), 8);
        // Solved, then Back to the question before and Next to return.
        q->cmd_buttons[launchButton]->click();
        RunFixture::writeFile(out, "[Answer]\r\nresult=Success\r\n");
        q->cmd_buttons[1]->click();
        QCOMPARE(int(f.p().run.current_record), 9);
        q->cmd_buttons[0]->click();
        QCOMPARE(int(f.p().run.current_record), 8);
        // Showing the question again cleared the result of the earlier run.
        QVERIFY(!QFile::exists(out));
        // The program writes again, but it was not started for this showing.
        RunFixture::writeFile(out, "[Answer]\r\nresult=Success\r\n");
        // The file is there, but no launch belongs to this showing, so the answer is wrong and the
        // file is deleted.
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[8].status, qint16(2));
        QVERIFY(!QFile::exists(out));
    }

    // Uses the same three task programs, files and buttons as the test before.
    void taskPrograms_launchClearsAnOlderResult_data() { taskPrograms_onlyAResultOfThisRunCounts_data(); }
    void taskPrograms_launchClearsAnOlderResult()
    {
        QFETCH(QString, marker);
        QFETCH(QString, file);
        QFETCH(int, launchButton);
        RunFixture f;
        quest *q = f.start({8, 9}, [&](Program &p) { p.questions[8].diagrams[1] = marker; });
        QDir().mkpath(f.p().install.program_folder + QStringLiteral("Sims"));
        const QString out = f.p().install.program_folder + file;
        RunFixture::writeFile(out, "[Answer]\r\nresult=Success\r\n");
        q->cmd_buttons[launchButton]->click();
        // The launch deletes the result that was there before it, and judging without a fresh
        // result is wrong.
        QVERIFY(!QFile::exists(out));
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[8].status, qint16(2));
    }

    void windowedSimulator_withoutCorrectFlagIsJudgedFromOutIni()
    {
        RunFixture f;
        quest *q = f.start({7, 9});
        // A windowed simulator with no correct flag among its answers still shows its two answers
        // as choices.
        QCOMPARE(f.p().run.input_kind, kinds::winSim);
        QCOMPARE(shownAnswers(q).size(), 2);
        // The two hints follow each other with no break between them.
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Complete the Task Using the SimulatorSelect the 1 Best Answer.")));
        const QString out = f.p().install.program_folder + QStringLiteral("OUT.ini");
        // With no correct flag to judge by, the verdict comes from OUT.ini: Failure gives wrong,
        // and the file is deleted.
        RunFixture::writeFile(out, "[Answer]\r\nresult=Failure\r\n");
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().questions[7].status, qint16(2));
        QVERIFY(!QFile::exists(out));
    }

    // limit is in minutes; startMs moves the clock before the test starts; elapsedMs is added
    // after the first answer. An empty left means the time has expired.
    void clock_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("startMs");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QString>("left");  // empty: expired
        // 13 - 30 / 60 = 12.5 minutes left. For 50 s, 13 - 50 / 60 = 12.166…, which shows as 12.2.
        QTest::newRow("half a minute of 13") << 13 << 0 << 30000 << " 12.5";
        QTest::newRow("cut to tenths") << 13 << 0 << 50000 << " 12.2";
        QTest::newRow("a minute of one") << 1 << 0 << 60000 << " 0";
        // The test starts at 0.9 s and the tick comes at 0.9 + 59.2 = 60.1 s. That crosses 60
        // second boundaries, exactly the one-minute limit, so " 0" shows and the time has not
        // expired. The 60.2 s row reaches 61.1 s, which crosses 61.
        QTest::newRow("second boundaries, not whole seconds") << 1 << 900 << 59200 << " 0";
        QTest::newRow("past the limit") << 1 << 0 << 61000 << "";
        QTest::newRow("past the limit by a boundary") << 1 << 900 << 60200 << "";
    }
    void clock()
    {
        QFETCH(int, limit);
        QFETCH(int, startMs);
        QFETCH(int, elapsedMs);
        QFETCH(QString, left);
        RunFixture f;
        // Moves the clock before the test starts, so the start falls partway through a second.
        f.t.clock->time = f.t.clock->time.addMSecs(startMs);
        quest *q = f.start({1, 2, 3, 4, 9, 10, 11}, [&](Program &p) {
            p.options.timed_test = 1;
            p.options.time_limit = qint16(limit);
        });
        chooseRadio(q, 1);
        q->cmd_buttons[0]->click();
        f.t.clock->time = f.t.clock->time.addMSecs(elapsedMs);
        // Expiry may delete the test window. The QPointer turns null then, so no call is made on a
        // deleted window.
        QPointer<quest> alive(q);
        // The timer's tick is called directly, so no real time has to pass.
        q->timer1_timer();
        if (!left.isEmpty()) {
            QCOMPARE(q->windowTitle(), QStringLiteral("Practice Test for ") + kTitle + QStringLiteral(" - Question  2 of 7 ---  Time Left:") + left
                                           + QStringLiteral(" min."));
            QCOMPARE(q->lbltime->text(), left + QStringLiteral(" min."));
            // lbltime holds the same text but stays hidden; the title shows the time left.
            QVERIFY(!q->lbltime->isVisible());
            QVERIFY(f.t.dialogs->asked.isEmpty());
            QVERIFY(!f.windows.isLoaded(WindowId::finalscore));
            return;
        }
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("Time has expired"));
        QCOMPARE(f.t.dialogs->asked[0].buttons, int(Dialogs::OkOnly));
        // After expiry, timed_test is set to 99.
        QCOMPARE(f.p().options.timed_test, qint16(99));
        finalscore *r = f.results();
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->rig->text(), QStringLiteral(" 1"));
        QCOMPARE(r->tot->text(), QStringLiteral(" 7"));
        // One right of seven: 1 / 7 = 14.3%, shown as 14%.
        QCOMPARE(r->per->text(), QStringLiteral(" 14%"));
        QVERIFY(!f.windows.isLoaded(WindowId::quest));
        QVERIFY(!f.windows.isLoaded(WindowId::pick_a_quiz));
        // A later tick does nothing; no history, no answer flags, no completed test.
        if (alive)
            alive->timer1_timer();
        QTest::qWait(50);
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        // An expired test writes no history and no answer flags, num_times stays 0, and the
        // application is not ended.
        QVERIFY(!QFile::exists(QDir(f.cwd).filePath(historyFileName(QStringLiteral("90002"), QStringLiteral("JOHN")))));
        QVERIFY(!QFile::exists(QDir(f.cwd).filePath(answerFlagsFileName(QStringLiteral("90002"), QStringLiteral("JOHN")))));
        QCOMPARE(readSetting(f.t.settings(), keys::num_times(QStringLiteral("90002"))), QStringLiteral("0"));
        QVERIFY(f.t.app->ends.isEmpty());
    }

    // The time runs out while the answer window is open: the results wait until
    // it closes, the verdict given counts in every figure, and nothing runs on
    // the unloaded test window.
    void clockExpiresWhileTheAnswerShows()
    {
        RunFixture f;
        quest *q = f.start({1, 2, 9}, [](Program &p) {
            p.options.timed_test = 1;
            p.options.time_limit = 1;
            p.options.show_when_wrong = 1;
        });
        QPointer<quest> alive(q);
        bool resultsWhileOpen = true;
        int runs = 0;
        f.whenAnswerShows(
            [&](theanswer *) {
                // The clock moves 61 s past the start, beyond the one-minute limit, and the tick
                // runs while the modal window is still up.
                f.t.clock->advanceSeconds(61);
                alive->timer1_timer();
                resultsWhileOpen = f.windows.isLoaded(WindowId::finalscore);
            },
            &runs);
        q->cmd_buttons[0]->click();  // nothing chosen: wrong, the answer window opens
        QCOMPARE(runs, 1);
        QVERIFY(!resultsWhileOpen);
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("Time has expired"));
        // Delivers the deferred deletions, so the unloaded test window is really gone and alive
        // turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        finalscore *r = f.results();
        QVERIFY(r && r->isVisible());
        QCOMPARE(f.p().questions[1].status, qint16(2));
        QCOMPARE(r->rig->text(), QStringLiteral(" 0"));
        QCOMPARE(r->tot->text(), QStringLiteral(" 3"));
        const int c = f.p().questions[1].category;
        // Question 1's category counts once for itself, plus once for each of questions 2 and 9
        // that shares it, since all three count as asked.
        const int asked = 1 + (f.p().questions[2].category == c) + (f.p().questions[9].category == c);
        QCOMPARE(f.p().cats.cat_asked[c], qint16(asked));
        // The results list line ending with that category's name shows zero right out of that
        // asked count.
        const auto lines = r->list_cat->findItems(QStringLiteral(" ") + f.p().cats.cat_names[c], Qt::MatchEndsWith);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0]->text().contains(QStringLiteral("(0/%1)").arg(asked)), qPrintable(lines[0]->text()));
    }

    void endAndGrade_afterThreeOfFive()
    {
        RunFixture f;
        // The third argument, 1, runs the test as Quiz A, as the status label shows.
        quest *q = f.start({1, 2, 3, 4, 9}, {}, 1);
        QCOMPARE(q->whatdoin->text(), maker::programTitle + QStringLiteral("-Quiz A-   ") + kTitle + QStringLiteral(" v2.5"));
        chooseRadio(q, 1);
        q->cmd_buttons[0]->click();
        QCOMPARE(q->whatdoin->text(), QStringLiteral("Quiz A      ") + kTitle + QStringLiteral(" v2.5"));
        tick(q, {1});
        q->cmd_buttons[0]->click();
        typeAnswer(q, QStringLiteral("OSPF"));
        q->cmd_buttons[0]->click();
        // Quitting after three answers grades all five questions.
        q->menu_quittest->trigger();

        QCOMPARE(f.p().run.position, qint16(5));
        finalscore *r = f.results();
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->rig->text(), QStringLiteral(" 2"));
        QCOMPARE(r->tot->text(), QStringLiteral(" 5"));
        // 2 / 5 = 40%. Record 2, with only A ticked, is wrong, and the two questions never reached
        // count as asked and wrong.
        QCOMPARE(r->per->text(), QStringLiteral(" 40%"));
        QVERIFY(!f.windows.isLoaded(WindowId::quest));
        QVERIFY(!f.windows.isLoaded(WindowId::pick_a_quiz));
        // num_times for course 90002 rises to 1.
        QCOMPARE(readSetting(f.t.settings(), keys::num_times(QStringLiteral("90002"))), QStringLiteral("1"));
        const QList<QByteArray> flags = RunFixture::readFile(QDir(f.cwd).filePath(QStringLiteral("90002.JOHN.results"))).split('\n');
        // Splitting on LF gives 1001 pieces: 1000 lines ending in CR LF, plus an empty piece after
        // the last one. Line k - 1 holds record k's flag and then k.
        QCOMPARE(flags.size(), 1001);
        QCOMPARE(flags[0], QByteArray(" 0, 1\r"));
        QCOMPARE(flags[1], QByteArray(" 1, 2\r"));
        QCOMPARE(flags[2], QByteArray(" 0, 3\r"));
        QCOMPARE(flags[3], QByteArray(" 1, 4\r"));  // never reached
        // Record 10 is not part of this test, so its line holds 0.
        QCOMPARE(flags[9], QByteArray(" 0, 10\r"));
        const QList<QByteArray> history = RunFixture::readFile(QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm"))).split('\n');
        QCOMPARE(history.size(), 3);
        // The file has three lines, and the middle one holds this quiz's result: 40% and (2/5).
        QVERIFY(history[1].startsWith("<p><b> Quiz A - Results:</b><br> 40%&nbsp;&nbsp;(2/5)&nbsp;&nbsp;-&nbsp;&nbsp;Date: "));
        QVERIFY(f.t.app->ends.isEmpty());
    }

    // Next on the last question grades the test and writes the history file.
    void nextOnTheLastQuestion_endsTheTest()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        chooseRadio(q, 2);
        q->cmd_buttons[0]->click();
        chooseRadio(q, 0);
        q->cmd_buttons[0]->click();
        QCOMPARE(f.p().run.position, qint16(2));
        finalscore *r = f.results();
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->per->text(), QStringLiteral(" 100%"));
        QVERIFY(!f.windows.isLoaded(WindowId::quest));
        QVERIFY(QFile::exists(QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm"))));
    }

    void fontMenus_showTheSameQuestionAgain()
    {
        RunFixture f;
        quest *q = f.start({1, 9, 10});
        QVERIFY(q->menusize[3]->isChecked());
        QVERIFY(q->menufont[1]->isChecked());
        chooseRadio(q, 1);
        q->cmd_buttons[0]->click();
        // Size item 5 is 18 pt, which computes to 24 px (18 × 4 / 3). The same question 2 is shown
        // again, the size is saved, and only item 5 stays checked.
        q->menusize[5]->trigger();
        QCOMPARE(f.p().run.position, qint16(2));
        QCOMPARE(q->windowTitle(), QStringLiteral("Kavex Practice Test for ") + kTitle + QStringLiteral(" - Question  2 of 3"));
        QCOMPARE(f.p().view.font_size, qint16(18));
        QCOMPARE(readSetting(f.t.settings(), keys::savedfont), QStringLiteral("18"));
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(q->menusize[k]->isChecked(), k == 5);
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("BODY{font-size: 18 pt}")));
        QCOMPARE(js(q, QStringLiteral("getComputedStyle(document.body).fontSize")).toString(), QStringLiteral("24px"));

        // The font item shows the same question again in Arial, saves the name, and moves the
        // check mark.
        q->menufont[2]->trigger();
        QCOMPARE(f.p().run.position, qint16(2));
        QCOMPARE(f.p().view.font_name, QStringLiteral("Arial"));
        QCOMPARE(readSetting(f.t.settings(), keys::savedfontname), QStringLiteral("Arial"));
        QVERIFY(!q->menufont[1]->isChecked());
        QVERIFY(q->menufont[2]->isChecked());
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("BODY{font-family:Arial}")));
        QCOMPARE(f.p().questions[9].status, qint16(3));  // nothing judged by a font change
        QCOMPARE(q->score->text(), QStringLiteral(" 1/ 1"));
    }

    void savedFont_loadedWithTheWindow_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sizeItem");  // 0: none checked
        QTest::addColumn<int>("fontItem");
        QTest::addColumn<QString>("storedName");
        // 10 pt checks item 2 and 20 pt checks item 6. 11 pt checks no item but is still used in
        // the page's style.
        QTest::newRow("saved size and font") << "10" << "Arial" << 2 << 2 << "Arial";
        // An unknown font name falls back to Times New Roman, and the fallback is written back to
        // the setting.
        QTest::newRow("unknown font falls back") << "20" << "Comic" << 6 << 1 << "Times New Roman";
        QTest::newRow("size without menu item") << "11" << "Times New Roman" << 0 << 1 << "Times New Roman";
    }
    void savedFont_loadedWithTheWindow()
    {
        QFETCH(QString, size);
        QFETCH(QString, name);
        QFETCH(int, sizeItem);
        QFETCH(int, fontItem);
        QFETCH(QString, storedName);
        RunFixture f;
        writeSetting(f.t.settings(), keys::savedfont, size);
        writeSetting(f.t.settings(), keys::savedfontname, name);
        quest *q = f.start({1, 9});
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(q->menusize[k]->isChecked(), k == sizeItem);
        QCOMPARE(q->menufont[1]->isChecked(), fontItem == 1);
        QCOMPARE(q->menufont[2]->isChecked(), fontItem == 2);
        QCOMPARE(readSetting(f.t.settings(), keys::savedfontname), storedName);
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("BODY{font-size: ") + size + QStringLiteral(" pt}")));
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("BODY{font-family:") + storedName + QStringLiteral("}")));
    }

    // Covers the choice between a mail program and the feedback page, the prompts for an address,
    // and how each choice changes the feedback target.
    void mailMenus()
    {
        RunFixture f;
        quest *q = f.start({1, 9});
        QVERIFY(q->mnu_outlookexpress->isChecked());  // a fresh user
        QVERIFY(!q->mnu_webmail->isChecked());

        // No stored address: asked until one is typed; cancelling only asks again.
        f.t.dialogs->inputs = {QString(), QString(), QStringLiteral("me@home.example")};
        // Each prompt takes the next entry. The two empty ones are cancels, so the third prompt
        // gets the address.
        q->mnu_webmail->trigger();
        QCOMPARE(f.t.dialogs->asked.size(), 3);
        for (const auto &a : f.t.dialogs->asked) {
            QVERIFY(a.input);
            QCOMPARE(a.text, QStringLiteral("Please Enter your Email Address."));
            QCOMPARE(a.title, QStringLiteral("Web Based Mail"));
        }
        QCOMPARE(readSetting(f.t.settings(), keys::email), QStringLiteral("me@home.example"));
        QCOMPARE(readSetting(f.t.settings(), keys::mailtype), QStringLiteral("web"));
        QCOMPARE(f.p().view.mail_type, QStringLiteral("web"));
        QVERIFY(q->mnu_webmail->isChecked());
        QVERIFY(!q->mnu_outlookexpress->isChecked());
        QVERIFY(feedbackTarget(f.p()).startsWith(QStringLiteral("http://")));

        // With an address stored nothing is asked.
        f.t.dialogs->asked.clear();
        q->mnu_webmail->trigger();
        QVERIFY(f.t.dialogs->asked.isEmpty());

        // Changing the address: cancelled keeps it, typed replaces it.
        q->mnu_changeemailadd->trigger();
        // No entries remain, so the prompt is cancelled and the stored address stays as it was.
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(readSetting(f.t.settings(), keys::email), QStringLiteral("me@home.example"));
        f.t.dialogs->inputs = {QStringLiteral("new@home.example")};
        q->mnu_changeemailadd->trigger();
        QCOMPARE(readSetting(f.t.settings(), keys::email), QStringLiteral("new@home.example"));

        q->mnu_outlookexpress->trigger();
        QVERIFY(q->mnu_outlookexpress->isChecked());
        QVERIFY(!q->mnu_webmail->isChecked());
        QCOMPARE(readSetting(f.t.settings(), keys::mailtype), QStringLiteral("outlook"));
        QVERIFY(feedbackTarget(f.p()).startsWith(QStringLiteral("mailto:")));
    }

    void optionMenus()
    {
        RunFixture f;
        quest *q = f.start({1, 9, 10});
        // Defaults: Back on, show-when-wrong off, and the answer-count hint on.
        QVERIFY(q->menu_backbutton->isChecked());
        QVERIFY(!q->menu_showwrong->isChecked());
        QVERIFY(q->menu_shownumanswer->isChecked());
        q->menu_backbutton->trigger();
        // Turning Back off hides it at once, and it stays hidden on the next question.
        QVERIFY(!q->cmd_buttons[1]->isVisible());
        QVERIFY(!q->menu_backbutton->isChecked());
        q->cmd_buttons[0]->click();
        QVERIFY(!q->cmd_buttons[1]->isVisible());
        q->menu_backbutton->trigger();
        QVERIFY(q->cmd_buttons[1]->isVisible());

        q->menu_shownumanswer->trigger();
        QCOMPARE(f.p().options.number_hint, qint16(0));
        q->cmd_buttons[0]->click();
        // With the hint off, a one-answer question on radios says "Select the correct answer." in
        // the singular.
        QVERIFY(bodyOf(q->WebBrowser1).contains(QStringLiteral("Select the correct answer.")));

        q->menu_showwrong->trigger();
        QCOMPARE(f.p().options.show_when_wrong, qint16(1));
        QVERIFY(q->menu_showwrong->isChecked());
        q->menu_showright->trigger();
        QCOMPARE(f.p().options.show_when_right, qint16(1));
        q->mnuEmbed->trigger();
        QCOMPARE(f.p().options.embed, qint16(1));
        QVERIFY(q->mnuEmbed->isChecked());

        q->mnu_answer_at_bottom->trigger();
        // Each placement item stores its value, saves it, and unchecks the other item.
        QCOMPARE(f.p().header.answer_placement, QStringLiteral("bottom"));
        QCOMPARE(readSetting(f.t.settings(), keys::putanswer), QStringLiteral("bottom"));
        QVERIFY(!q->mnu_answer_at_top->isChecked());
        q->mnu_answer_at_top->trigger();
        QCOMPARE(f.p().header.answer_placement, QStringLiteral("top"));
        QVERIFY(!q->mnu_answer_at_bottom->isChecked());

        q->menu_contents->trigger();
        QCOMPARE(f.t.shell->calls.size(), 1);
        // Help > Contents opens the user guide that replaces "kavex.chm".
        QCOMPARE(f.t.shell->calls[0].target, documentTarget(QStringLiteral("kavex.chm"), f.p().install.program_folder));

        // Answering No to the exit question ends nothing. Answering Yes ends the application with
        // code 0.
        f.t.dialogs->answers = {Dialogs::No};
        q->menu_exit->trigger();
        QCOMPARE(f.t.dialogs->asked.last().text, QStringLiteral("Are you sure you want to exit the program?"));
        QCOMPARE(f.t.dialogs->asked.last().title, QStringLiteral("Exit Program?"));
        QCOMPARE(f.t.dialogs->asked.last().buttons, int(Dialogs::YesNo));
        QVERIFY(f.t.app->ends.isEmpty());
        f.t.dialogs->answers = {Dialogs::Yes};
        q->menu_exit->trigger();
        QCOMPARE(f.t.app->ends, QList<int>{0});
    }

    // ---- Used by everyone: keyboard, screen reader, dark desktops ----

    // The page takes the focus when it holds answers, so a Space or a typed
    // letter reaches them; a task's launch button takes it otherwise.
    void focus_goesWhereTheCandidateAnswers_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("focus");  // "page:<name>" or a button's objectName
        QTest::newRow("one answer") << 9 << "page:radio1";
        QTest::newRow("check boxes") << 2 << "page:ans1";
        QTest::newRow("fill-in") << 3 << "page:txt_fill";
        QTest::newRow("router task") << 5 << "cmd_buttons_2";
        QTest::newRow("drag and drop") << 6 << "cmd_buttons_3";
    }
    // After the window is activated, the page must hold the focus on the named control, or the
    // task's launch button must hold it.
    void focus_goesWhereTheCandidateAnswers()
    {
        QFETCH(int, record);
        QFETCH(QString, focus);
        RunFixture f;
        quest *q = f.start({record, 9});
        q->activateWindow();
        QTRY_VERIFY(q->isActiveWindow());
        if (focus.startsWith(QLatin1String("page:"))) {
            QTRY_VERIFY(pageHasFocus(q));
            QCOMPARE(activeElementName(q), focus.mid(5));
        } else {
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        }
    }

    // Alt and the answer's letter choose it, as the page's tooltip says; the
    // arrows move between the answers.
    void keyboard_lettersAndArrowsChooseAnswers()
    {
        RunFixture f;
        quest *q = f.start({9, 2, 10});
        q->activateWindow();
        QTRY_VERIFY(pageHasFocus(q));
        // Each radio's title shows its key, here Alt+B on the second answer.
        QCOMPARE(js(q, QStringLiteral("document.getElementsByName('radio1')[1].title")).toString(), QStringLiteral("Alt+B"));
        QTest::keyClick(pageKeys(q), Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(checkedRadio(q), 1);
        // Down moves to the next radio and checks it, which makes C checked.
        QTest::keyClick(pageKeys(q), Qt::Key_Down);
        QTRY_COMPARE(checkedRadio(q), 2);
        // From a button of the bar the letter reaches the page too.
        q->cmd_buttons[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(q->cmd_buttons[0], Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(checkedRadio(q), 0);
        QTRY_VERIFY(pageHasFocus(q));
        QTest::keyClick(pageKeys(q), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(checkedRadio(q), 2);
        // Return in the page presses Next, and C is right for record 9.
        QTest::keyClick(pageKeys(q), Qt::Key_Return);  // C: right
        QCOMPARE(int(f.p().run.position), 2);
        QCOMPARE(f.p().questions[9].status, qint16(1));

        // Check boxes: the arrows move, Space ticks.
        QTRY_COMPARE(activeElementName(q), QStringLiteral("ans1"));
        QTest::keyClick(pageKeys(q), Qt::Key_Space);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(pageKeys(q), Qt::Key_Down);
        QTRY_COMPARE(activeElementName(q), QStringLiteral("ans6"));
        QTest::keyClick(pageKeys(q), Qt::Key_Space);
        QTest::keyClick(pageKeys(q), Qt::Key_Up);
        QTRY_COMPARE(activeElementName(q), QStringLiteral("ans5"));
        QTest::keyClick(pageKeys(q), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(js(q, QStringLiteral("document.forms['frm'].elements['ans5'].checked")).toBool());
        QTest::keyClick(pageKeys(q), Qt::Key_Space);  // and off again
        QTRY_VERIFY(!js(q, QStringLiteral("document.forms['frm'].elements['ans5'].checked")).toBool());
        QTest::keyClick(pageKeys(q), Qt::Key_Return);
        QCOMPARE(f.p().questions[2].status, qint16(1));  // A and F
    }

    // Typed text goes into the fill-in box and stays there, through a change
    // of font, until Next judges it.
    void keyboard_fillInKeepsTheTypedText()
    {
        RunFixture f;
        quest *q = f.start({3, 9});
        q->activateWindow();
        QTRY_VERIFY(pageHasFocus(q));
        QTest::keyClicks(pageKeys(q), QStringLiteral("ospf"));
        QTRY_COMPARE(js(q, QStringLiteral("document.forms['frm'].elements['txt_fill'].value")).toString(), QStringLiteral("ospf"));
        // A size change rebuilds the page but keeps the typed text and the focus, and judges
        // nothing.
        q->menusize[5]->trigger();
        QCOMPARE(int(f.p().run.position), 1);
        QCOMPARE(js(q, QStringLiteral("document.forms['frm'].elements['txt_fill'].value")).toString(), QStringLiteral("ospf"));
        QTRY_VERIFY(pageHasFocus(q));
        QCOMPARE(f.p().questions[3].status, qint16(3));  // kept, not judged
        QTest::keyClick(pageKeys(q), Qt::Key_Return);
        QCOMPARE(f.p().questions[3].status, qint16(1));
        QCOMPARE(f.p().questions[3].typed_answer, QStringLiteral("ospf"));
        // A choice survives a font change too.
        chooseRadio(q, 2);
        q->menufont[2]->trigger();
        QCOMPARE(checkedRadio(q), 2);
    }

    // With nothing chosen a key on Next does what one click does, once: a held
    // key never carries the candidate past questions.
    void keyboard_heldKeysPressNextOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onNext");
        QTest::newRow("Space on Next") << int(Qt::Key_Space) << true;
        QTest::newRow("Enter on Next") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter in the page") << int(Qt::Key_Return) << false;
    }
    void keyboard_heldKeysPressNextOnce()
    {
        QFETCH(int, key);
        QFETCH(bool, onNext);
        RunFixture f;
        quest *q = f.start({9, 10, 11, 12});
        q->activateWindow();
        QTRY_VERIFY(q->isActiveWindow());
        QWidget *target = pageKeys(q);
        if (onNext) {
            q->cmd_buttons[0]->setFocus(Qt::TabFocusReason);
            target = q->cmd_buttons[0];
        }
        // Six presses of the key, whether on Next or in the page, move on only one question.
        holdKey(target, Qt::Key(key), 5);
        QCOMPARE(int(f.p().run.position), 2);
        QCOMPARE(f.p().questions[9].status, qint16(2));  // judged once, wrong: nothing chosen
        QCOMPARE(f.p().questions[10].status, qint16(3));
        QCOMPARE(q->score->text(), QStringLiteral(" 0/ 1"));
    }

    // Closing the window while a test runs asks before the answers are lost.
    void closingMidTest_asksFirst()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        f.t.dialogs->answers = {Dialogs::No};
        q->close();
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("End this test? Your answers so far will be lost."));
        // Only the low four bits are compared, so any extra flags beside the Yes/No button set are
        // ignored.
        QCOMPARE(f.t.dialogs->asked[0].buttons & 0x0F, int(Dialogs::YesNo));
        QVERIFY(f.windows.isLoaded(WindowId::quest));
        QVERIFY(q->isVisible());
        QCOMPARE(int(f.p().run.position), 1);
        f.t.dialogs->answers = {Dialogs::Yes};
        q->close();
        QVERIFY(!f.windows.isLoaded(WindowId::quest));
        // Closing after Yes unloads the test without grading it.
        QVERIFY(!f.windows.isLoaded(WindowId::finalscore));  // nothing graded
    }

    // Tab walks the bar, and a ring that shows on the blue stands around the
    // focused button.
    void buttonBar_focusRingShowsOnTheBlue()
    {
        RunFixture f;
        quest *q = f.start({1, 9});
        q->activateWindow();
        QTRY_VERIFY(q->isActiveWindow());
        auto *ring = q->findChild<FocusRing *>();
        QVERIFY(ring);
        // Each of the bar's visible buttons takes the focus by Tab, and the ring must follow it
        // and surround the button.
        for (QPushButton *b : {q->cluebutton, q->exhibitbutton[0], q->diagrambutton[0], q->cmd_buttons[1], q->cmd_buttons[0]}) {
            b->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(ring->target(), static_cast<QWidget *>(b));
            const QRect button(b->mapTo(q->centralWidget(), QPoint(0, 0)), b->size());
            QVERIFY(ring->geometry().contains(button));
            // Drawn: the bright band just outside the button, the dark band outside it.
            const QImage shot = q->centralWidget()->grab().toImage();
            // The pixel 1 above the button lies in the bright band, and the pixel 3 above it in
            // the dark band outside.
            const QColor bright = shot.pixelColor(button.center().x(), button.top() - 1);
            const QColor dark = shot.pixelColor(button.center().x(), button.top() - 3);
            // The bright band must have at least 3:1 contrast against the bar's blue, 0x2E76AB,
            // and the dark band at least 3:1 against the bright one.
            QVERIFY2(contrastRatio(bright, QColor(0x2E, 0x76, 0xAB)) >= 3.0, qPrintable(b->objectName() + QLatin1Char(' ') + bright.name()));
            QVERIFY2(contrastRatio(dark, bright) >= 3.0, qPrintable(b->objectName() + QLatin1Char(' ') + dark.name()));
        }
        // Tab from Next leaves it; the ring follows the focus.
        QTest::keyClick(q->cmd_buttons[0], Qt::Key_Tab);
        // Tab from Next moves the focus elsewhere, and the ring goes with it.
        QTRY_VERIFY(ring->target() != q->cmd_buttons[0]);
    }

    void mnemonics_uniqueInTheTestAndAnswerWindows()
    {
        RunFixture f;
        quest *q = f.start({1, 9}, [](Program &p) { p.options.show_when_wrong = 1; });
        // No two controls in the test window share a mnemonic letter.
        QStringList duplicates = duplicateMnemonics(q);
        QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(QLatin1Char('\n'))));
        // Alt+A to Alt+F belong to the page's answers: the window takes none of them.
        auto takesAnswerLetter = [](const QString &text) {
            // A null letter, as for a text without one, takes nothing.
            const QChar c = mnemonicOf(text);
            return !c.isNull() && c >= QLatin1Char('A') && c <= QLatin1Char('F');
        };
        for (QAbstractButton *b : q->findChildren<QAbstractButton *>())
            QVERIFY2(!takesAnswerLetter(b->text()), qPrintable(b->text()));
        for (QAction *a : q->menuBar()->actions())
            QVERIFY2(!takesAnswerLetter(a->text()), qPrintable(a->text()));
        int runs = 0;
        // The answer window, too, must have no duplicate mnemonics.
        f.whenAnswerShows([&](theanswer *a) { duplicates = duplicateMnemonics(a); }, &runs);
        q->cmd_buttons[0]->click();
        QCOMPARE(runs, 1);
        QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(QLatin1Char('\n'))));
    }

    // A dark desktop keeps the side panel's dark figures on white.
    void darkDesktop_sidePanelAndStatusLineStayReadable()
    {
        DarkDesktop dark;
        RunFixture f;
        quest *q = f.start({9, 10});
        chooseRadio(q, 0);
        q->cmd_buttons[0]->click();
        // After a judged answer, every text in the side panel must keep enough contrast under
        // DarkDesktop: a white background with black figures.
        QStringList low = lowContrastTexts(q->Frame1);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
        QCOMPARE(q->Frame1->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(q->score->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The same check applies to the whole test window.
        low = lowContrastTexts(q);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
    }

    // What a screen reader finds in the test window, and what it hears after
    // each answer.
    void accessibility_namesAndAnnouncedVerdicts()
    {
        RunFixture f;
        quest *q = f.start({9, 10, 11});
        // Every control in the test window has an accessible name.
        QStringList unnamed = unnamedControls(q);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(q->WebBrowser1);
        // The page is named Question, and its description tells of the Alt+A to Alt+F keys.
        QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Question"));
        QVERIFY(view->text(QAccessible::Description).contains(QStringLiteral("Alt+A to Alt+F")));
        QVERIFY(!QAccessible::queryAccessibleInterface(q->cmd_buttons[0])->text(QAccessible::Description).isEmpty());

        chooseRadio(q, 0);  // wrong
        q->cmd_buttons[0]->click();
        // After each Next the window's description announces the question number, the verdict and
        // the score. The score label's accessible name spells out the score.
        QCOMPARE(QAccessible::queryAccessibleInterface(q)->text(QAccessible::Description),
                 QStringLiteral("Question 1 wrong. Score: 0 of 1 right."));
        QCOMPARE(QAccessible::queryAccessibleInterface(q->score)->text(QAccessible::Name), QStringLiteral("Score: 0 of 1 right"));
        chooseRadio(q, 0);  // right
        q->cmd_buttons[0]->click();
        QCOMPARE(q->accessibleDescription(), QStringLiteral("Question 2 right. Score: 1 of 2 right."));
        QCOMPARE(q->score->accessibleName(), QStringLiteral("Score: 1 of 2 right"));
    }

    // The page itself is open to assistive technology: each answer is a radio
    // button named by its letter and words, pictures by their captions.
    void accessibility_pageTreeNamesTheAnswers()
    {
        // Accessibility is switched on so the page builds its tree of answers. The search waits up
        // to 10 seconds, and the setting is switched off again at the end.
        QAccessible::setActive(true);
        RunFixture f;
        quest *q = f.start({1, 9});
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(q->WebBrowser1);
        QAccessibleInterface *found = nullptr;
        // The tab in "B.\tOSPF" reaches the accessible name as a blank.
        QTRY_VERIFY_WITH_TIMEOUT((found = findAccessible(view, QAccessible::RadioButton, QStringLiteral("B. OSPF"))) != nullptr, 10000);
        QCOMPARE(found->text(QAccessible::Name), QStringLiteral("B. OSPF"));
        for (const char *answer : {"A. RIP", "C. IGRP", "D. BGP"})
            QVERIFY2(findAccessible(view, QAccessible::RadioButton, QLatin1String(answer)), answer);
        QVERIFY(findAccessible(view, QAccessible::Graphic, QStringLiteral("Diagram 1")));
        q->cmd_buttons[0]->click();
        // After Next, the tree names the new page's answers.
        QTRY_VERIFY_WITH_TIMEOUT(findAccessible(view, QAccessible::RadioButton, QStringLiteral("C. r9")) != nullptr, 10000);
        QAccessible::setActive(false);
    }

    // After a router task the answer window says what was checked, line by
    // line, and so does its description.
    void answerWindow_routerTaskSaysWhatWasChecked()
    {
        RunFixture f;
        quest *q = f.start({5, 9}, [](Program &p) { p.options.show_when_wrong = 1; });
        QCOMPARE(f.p().run.input_kind, kinds::sim);
        // The out.ini found says Router where R1 is expected, while the mask matches.
        RunFixture::writeFile(f.p().install.program_folder + QStringLiteral("out.ini"), "[general]\r\nhostname=Router\r\ne0_mask=255.255.255.0\r\n");
        int runs = 0;
        QString text, description;
        f.whenAnswerShows(
            [&](theanswer *a) {
                text = js(a->text1, QStringLiteral("document.body.innerText")).toString();
                description = QAccessible::queryAccessibleInterface(a)->text(QAccessible::Description);
            },
            &runs);
        q->cmd_buttons[0]->click();
        QCOMPARE(runs, 1);
        QVERIFY2(text.startsWith(QStringLiteral("E5")), qPrintable(text));  // explanation and reference first, as before
        QVERIFY2(text.contains(QStringLiteral("Your result: wrong")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Wrong: host name is R1 \u2014 found Router")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Right: Ethernet0 subnet mask is 255.255.255.0")), qPrintable(text));
        // The description joins the result and each checked line, each ending in a full stop.
        QCOMPARE(description, QStringLiteral("Your result: wrong. Wrong: host name is R1 \u2014 found Router. Right: Ethernet0 subnet mask is 255.255.255.0."));
    }

    // After a drag-and-drop task it names the misplaced items, also when the
    // answer is opened again from the results.
    void answerWindow_dragAndDropNamesTheMisplacedItems()
    {
        RunFixture f;
        quest *q = f.start({6, 9}, [](Program &p) { p.options.show_when_wrong = 1; });
        q->cmd_buttons[3]->click();
        // The misplaced items are listed in one value, separated by " | ", and each becomes its
        // own line.
        RunFixture::writeFile(f.p().install.program_folder + QStringLiteral("out.ini"), "[Answer]\r\nresult=Failure\r\nmisplaced=IPX | V.35\r\n");
        int runs = 0;
        QString text;
        f.whenAnswerShows([&](theanswer *a) { text = js(a->text1, QStringLiteral("document.body.innerText")).toString(); }, &runs);
        q->cmd_buttons[0]->click();
        QCOMPARE(runs, 1);
        QVERIFY2(text.contains(QStringLiteral("Your result: wrong")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Misplaced: IPX")) && text.contains(QStringLiteral("Misplaced: V.35")), qPrintable(text));
        q->menu_quittest->trigger();
        finalscore *s = f.results();
        QVERIFY(s);
        // Opening the first row of the results again shows the same misplaced items.
        s->List1->setCurrentRow(0);
        text.clear();
        f.whenAnswerShows([&](theanswer *a) { text = js(a->text1, QStringLiteral("document.body.innerText")).toString(); }, &runs);
        s->questionDetail();
        QCOMPARE(runs, 2);
        QVERIFY2(text.contains(QStringLiteral("Misplaced: IPX")), qPrintable(text));
    }

    // A choice question's answer window has no such block.
    void answerWindow_choiceQuestionHasNoChecks()
    {
        RunFixture f;
        quest *q = f.start({9, 10}, [](Program &p) { p.options.show_when_wrong = 1; });
        chooseRadio(q, 0);
        int runs = 0;
        QString text, description;
        f.whenAnswerShows(
            [&](theanswer *a) {
                text = js(a->text1, QStringLiteral("document.body.innerText")).toString();
                description = a->accessibleDescription();
            },
            &runs);
        q->cmd_buttons[0]->click();
        QVERIFY(!text.contains(QStringLiteral("Your result")));
        // For a choice question the description is just the verdict.
        QCOMPARE(description, QStringLiteral("Incorrect."));
    }

    // The answer window without a mouse: the focus starts in the page, which
    // the arrows scroll; Enter or Esc closes it and the test goes on.
    void answerWindow_readAndClosedFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fromPage");
        QTest::newRow("Enter in the page") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc in the page") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter on Close") << int(Qt::Key_Return) << false;
    }
    void answerWindow_readAndClosedFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(bool, fromPage);
        RunFixture f;
        quest *q = f.start({1, 9}, [](Program &p) { p.options.show_when_wrong = 1; });
        chooseRadio(q, 0);
        bool ringOnClose = false, pageFocused = false, fellBack = false;
        // click() does not return while the modal answer window is open, so a timer checks every
        // 20 ms for the window to become active. It then stops.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            theanswer *a = f.answerWindow();
            if (!a || !a->isVisible() || !a->isActiveWindow())
                return;
            poll.stop();
            // Should the keys not close it, the window goes anyway and the test fails.
            QTimer::singleShot(8000, &f.guard, [&] {
                if (theanswer *still = f.answerWindow(); still && still->isVisible()) {
                    fellBack = true;
                    still->Closeb->click();
                }
            });
            // The answer window's focus starts in its page, on the widget that takes the page's
            // keys.
            QWidget *page = a->text1->focusProxy() ? a->text1->focusProxy() : a->text1;
            QTRY_VERIFY(QApplication::focusWidget() == page);
            pageFocused = true;
            QWidget *target = page;
            if (!fromPage) {
                // Tab along the buttons below the page to Close.
                a->Command2->setFocus(Qt::TabFocusReason);
                QTest::keyClick(a->Command2, Qt::Key_Tab);
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(a->Closeb));
                auto *ring = a->findChild<FocusRing *>();
                QTRY_VERIFY(ring && ring->target() == a->Closeb);
                ringOnClose = true;
                target = a->Closeb;
            }
            // The key must close the window, so the click returns and the test goes on to question
            // 2.
            QTest::keyClick(target, Qt::Key(key));
        });
        poll.start();
        q->cmd_buttons[0]->click();
        QVERIFY(!fellBack);
        QVERIFY(pageFocused);
        QCOMPARE(ringOnClose, !fromPage);
        QVERIFY(!f.windows.isLoaded(WindowId::theanswer));
        QCOMPARE(q->question_number->text(), QStringLiteral(" 2"));
        QVERIFY(q->cmd_buttons[0]->isEnabled());
    }

    // The viewers name what they show.
    void viewers_nameTheirPicture()
    {
        RunFixture f;
        quest *q = f.start({1, 9});
        q->diagrambutton[0]->click();
        auto *diagram = qobject_cast<FileViewer *>(f.windows.window(WindowId::Diagram));
        QVERIFY(diagram);
        // The diagram viewer's browser is named by slot, Diagram 1, with the file name as its
        // description. The exhibit viewer is named Exhibit 1.
        QCOMPARE(diagram->browser->accessibleName(), QStringLiteral("Diagram 1"));
        QCOMPARE(diagram->browser->accessibleDescription(), QStringLiteral("net1.gif"));
        q->exhibitbutton[0]->click();
        auto *exhibit = qobject_cast<FileViewer *>(f.windows.window(WindowId::Exhibit));
        QCOMPARE(exhibit->browser->accessibleName(), QStringLiteral("Exhibit 1"));
    }
};

KZ_TEST_MAIN(TestQuest)
#include "tst_quest.moc"
