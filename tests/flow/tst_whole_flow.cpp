// The windows working together the way a candidate uses them: the program is
// started as Main starts it, in real windows with the real embedded browser,
// and driven only through controls found by their names and the dialog seam.

#include "doubles.h"
#include "guitools.h"
#include "shell/conversions.h"
#include "shell/settingsstore.h"
#include "testrun/webbrowser.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QCheckBox>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

using namespace kz;
using kz::test::TestProgram;
using namespace kz::test;

namespace {
// The test's title as it shows in the welcome, setup, test and results windows, in the answer page
// trailer and in the history header, so every title check builds on this one value.
const QString kTitle = QStringLiteral("Juniper JNCIS Test #1");
// Install data in the source tree; the Started constructor copies from here into its own program
// folder, so the flows never write into the source tree.
const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");

// Returns the page's body markup by running script in the embedded browser; a page with no body
// yet gives an empty string rather than a null value, so callers can always search the result.
QString body(WebBrowser *b)
{
    return b->evaluate(QStringLiteral("document.body ? document.body.innerHTML : ''")).toString();
}

// Lines of a student file, without their CR LF ends.
QStringList fileLines(const QString &path)
{
    // A missing or unreadable file gives an empty list, so the size comparisons in the tests fail
    // instead of reading past the end.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    // Lines are split on CR LF and decoded as Latin-1; the empty element after the final CR LF is
    // dropped below, so "a\r\nb\r\n" gives two lines, not three.
    QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The program as Main starts it, in its own current directory, with a program
// folder holding the page opening and the Juniper resource folder.
struct Started {
    // Member order matters: windows is constructed from *t and is declared after t, so the program
    // object exists before the registry binds to it.
    TestProgram t;
    // Captured before the constructor body changes the current directory, and put back by the
    // destructor so the next test starts where this one did.
    QString oldDir = QDir::currentPath();
    QString cwd;
    WindowRegistry windows{*t};

    Started()
    {
        // The student files are written relative to the current directory, which is set to this
        // folder below; inCwd looks for them here.
        cwd = t.dir.filePath(QStringLiteral("cwd"));
        const QString folder = t.dir.filePath(QStringLiteral("program"));
        QDir().mkpath(cwd);
        // mkpath creates the program folder and its juniper subfolder in one call.
        QDir().mkpath(folder + QStringLiteral("/juniper"));
        QFile::copy(kInstall + QStringLiteral("q_bottom.ini"), folder + QStringLiteral("/q_bottom.ini"));
        // Without the Subdirectories flag the iterator copies only the files directly inside
        // juniper, not anything in folders below it.
        QDirIterator it(kInstall + QStringLiteral("juniper"), QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), folder + QStringLiteral("/juniper/") + it.fileName());
        }
        // Done after the copies, which use absolute paths, and before the windows are registered,
        // so the program's relative file names resolve to cwd.
        QDir::setCurrent(cwd);
        // Given without a trailing slash; the welcome test checks that the program's own
        // program_folder is this path plus "/".
        t->install.executable_folder = folder;
        registerWindows(*t, windows);
    }
    ~Started()
    {
        QDir::setCurrent(oldDir);
        // restoreOverrideCursor pops one cursor per call, so the loop empties the whole stack and
        // a busy cursor left behind by a failed flow does not carry into the next test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Main: load the welcome window, then show it.
    QWidget *startProgram()
    {
        // Load first, then show, as Main does; the welcome check then asserts that the loading
        // window was never loaded on this path.
        windows.load(WindowId::Welcome);
        return windows.show(WindowId::Welcome);
    }
    Program &p() { return *t; }
    QString inCwd(const QString &name) const { return QDir(cwd).filePath(name); }
    // Counts messages recorded by the dialog double whose text matches exactly; the timed test
    // uses it to prove the expiry message appears once and only once.
    int messagesSaying(const QString &text) const
    {
        int n = 0;
        for (const auto &a : t.dialogs->asked)
            n += a.text == text ? 1 : 0;
        return n;
    }
};

// Handles the modal answer window while a click runs: armed before the click,
// it waits for the window, keeps its page and title, notes whether the test
// window's Next was disabled meanwhile, and presses "&Close".
struct AnswerWatch {
    // A click on Next that opens the modal answer window does not return until that window closes,
    // so this timer does the checking from inside the modal event loop, every 20 ms.
    QTimer poll;
    // One entry is appended to each of the four lists per window seen, so index k in every list
    // describes the same answer window.
    int seen = 0;
    QStringList pages;
    QStringList titles;
    QList<bool> nextDisabled;
    QList<bool> modal;

    AnswerWatch()
    {
        poll.setInterval(20);
        // The timer is the connection's context object, so the lambda cannot run after the watch
        // and its timer are destroyed.
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
            QWidget *a = shown(QStringLiteral("theanswer"));
            if (!a)
                return;
            // Stopped before anything else so a later tick, while the window is still closing,
            // cannot record the same window twice.
            poll.stop();
            ++seen;
            titles << a->windowTitle();
            modal << (QApplication::activeModalWidget() == a);
            // Next is looked up in the test window at the moment the answer window is up; if
            // either control is missing the entry is false, which the disabled-Next check then
            // rejects.
            auto *next = control<QPushButton>(shown(QStringLiteral("quest")), "cmd_buttons_0");
            nextDisabled << (next && !next->isEnabled());
            auto *page = control<WebBrowser>(a, "text1");
            pages << (page ? body(page) : QString());
            // Pressing Close ends the modal loop, which lets the pending click on Next return to
            // the test.
            if (auto *close = control<QPushButton>(a, "Closeb"))
                QTest::mouseClick(close, Qt::LeftButton);
        });
    }
    // Arm just before the click and disarm right after it; a timer left running would also catch
    // an answer window from a later step.
    void arm() { poll.start(); }
    void disarm() { poll.stop(); }
};

// The record on screen, the radio index of its correct answer and of a wrong one
// (answers in bank order: answer shuffling is off in these flows).
int correctIndex(const Program &p)
{
    // Correct flags are 1-based over kAnswerPositions, while radio indices are 0-based; a record
    // whose first correct flag is at position 3 gives index 2, and no correct flag gives -1, which
    // the callers reject.
    const QuestionRecord &w = p.run.working;
    for (int k = 1; k <= kAnswerPositions; ++k) {
        if (w.correct[k] == 1)
            return k - 1;
    }
    return -1;
}
int wrongIndex(const Program &p)
{
    // Any index other than the correct one is wrong: correct at 0 gives 1, and correct at 2 gives
    // 0. This needs at least two radios.
    return correctIndex(p) == 0 ? 1 : 0;
}
void chooseRadio(QWidget *test, int index)
{
    // The choice is set straight in the page's form named frm; the index counts from 0 within the
    // radio1 group, as in correctIndex.
    auto *page = control<WebBrowser>(test, "WebBrowser1");
    QVERIFY(page);
    page->evaluate(QStringLiteral("document.forms['frm'].elements['radio1'][%1].checked = true").arg(index));
}
// Ticks exactly the check boxes of the right answers.
void checkCorrectBoxes(QWidget *test, const Program &p)
{
    auto *page = control<WebBrowser>(test, "WebBrowser1");
    QVERIFY(page);
    // Only positions with non-blank answer text have a box. Each box is set to true or false
    // explicitly, so a tick left on a wrong answer is cleared.
    for (int k = 1; k <= kAnswerPositions; ++k) {
        if (!p.run.working.answers[k].trimmed().isEmpty())
            page->evaluate(QStringLiteral("document.forms['frm'].elements['ans%1'].checked = %2").arg(k).arg(p.run.working.correct[k] == 1 ? "true" : "false"));
    }
}
int checkedRadio(QWidget *test)
{
    auto *page = control<WebBrowser>(test, "WebBrowser1");
    // findIndex gives -1 when no radio is checked, and a missing browser gives -2, so the two
    // failures stay apart when compared with a saved choice.
    return page ? page->evaluate(QStringLiteral("Array.from(document.getElementsByName('radio1')).findIndex(e => e.checked)")).toInt() : -2;
}
QString testCaption(int position, int n)
{
    // vbStr puts a space before a positive number, so testCaption(2, 5) ends "- Question  2 of 5",
    // with two spaces after Question and one after of.
    return QStringLiteral("Kavex Practice Test for ") + kTitle + QStringLiteral(" - Question ") + vbStr(qint64(position))
        + QStringLiteral(" of") + vbStr(qint64(n));
}
// The spinner's arrows: the up arrow lowers the scroll value and raises the count.
void spin(QScrollBar *bar, int steps)
{
    // A positive count lowers the scroll value, which raises the question count; from the default
    // 57, spin(-53) gives 4 and spin(1) then gives 5.
    for (int i = 0; i < qAbs(steps); ++i)
        bar->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}
}  // namespace

class TestWholeFlow : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any slot, so the embedded browser is prepared before the first window page
    // loads.
    void initTestCase() { WebBrowser::warmUp(); }

    // Welcome, setup, a test of Quiz B with right and wrong answers, Back, the
    // results, the student files, a retake, the menu, flash cards and the exit.
    void candidateTakesQuizB_thenRetake_flashCards_andExit()
    {
        Started s;
        Program &p = s.p();
        // Declared after s, so the watch and its timer are destroyed before the program and its
        // windows.
        AnswerWatch watch;

        // The welcome window.
        QPointer<QWidget> welcome = s.startProgram();
        QVERIFY(welcome && welcome->isVisible());
        QCOMPARE(welcome->windowTitle(), QStringLiteral(" Practice Test for: ") + kTitle);
        QCOMPARE(label(welcome, "test_name"), kTitle);
        QCOMPARE(p.install.program_folder, s.t->install.executable_folder + QStringLiteral("/"));
        QVERIFY(!s.windows.isLoaded(WindowId::loading));
        QCOMPARE(shownWindows(), QStringList{QStringLiteral("Welcome")});

        // START: the setup window appears, the welcome window hides.
        click(control<QAbstractButton>(welcome, "cmd_start_real"));
        QWidget *setup = shown(QStringLiteral("pick_a_quiz"));
        QVERIFY(setup);
        QVERIFY(!welcome->isVisible());
        QCOMPARE(setup->windowTitle(), QStringLiteral("Start the QUIZ"));
        // 228 records and 57 per quiz, a quarter of the bank; Quiz B's records 2, 6, 10, 14 and 18
        // step by four.
        QCOMPARE(label(setup, "howmany"), QStringLiteral("228"));
        QCOMPARE(label(setup, "howmanyq"), QStringLiteral("57"));

        // Name, Quiz B, five questions with the count spinner.
        auto *name = control<QLineEdit>(setup, "txtstudentname");
        QVERIFY(name);
        // Selecting first makes the typed name replace whatever the field held; the plan stores it
        // in capitals as ANN.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Ann"));
        click(control<QRadioButton>(setup, "which_quiz_2"));
        auto *start = control<QPushButton>(setup, "Command1");
        QVERIFY(start);
        QCOMPARE(start->text(), QStringLiteral("Start Quiz -B-"));
        auto *count = control<QScrollBar>(setup, "VScroll2");
        QVERIFY(count);
        // Both arrow directions are exercised: 53 steps down from 57 gives 4, then one step up
        // gives 5.
        spin(count, -53);  // down to 4
        QCOMPARE(label(setup, "howmanyq"), QStringLiteral("4"));
        spin(count, 1);
        QCOMPARE(label(setup, "howmanyq"), QStringLiteral("5"));

        // Advanced Options: answers in bank order, questions in quiz order.
        auto *tabs = control<QTabWidget>(setup, "SSTab1");
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        auto *randomQuestions = control<QCheckBox>(setup, "random_questions");
        auto *randomAnswers = control<QCheckBox>(setup, "random_answers");
        QVERIFY(randomQuestions && randomAnswers);
        QVERIFY(!randomQuestions->isChecked());
        QVERIFY(randomAnswers->isChecked());
        // Answer shuffling is on by default and is turned off here, so the radio order on screen
        // is the bank order that correctIndex reads.
        click(randomAnswers);
        QVERIFY(!randomAnswers->isChecked());
        // Left on, which is why each wrong answer below opens an answer window.
        QVERIFY(control<QCheckBox>(setup, "answer_when_wrong")->isChecked());
        tabs->setCurrentIndex(0);

        // Start: the test window with the first question of Quiz B.
        click(start);
        QWidget *test = shown(QStringLiteral("quest"));
        QVERIFY(test);
        QVERIFY(!setup->isVisible());
        QCOMPARE(p.plan.quiz_option, qint16(2));
        QCOMPARE(p.plan.N, qint16(5));
        QCOMPARE(p.plan.student_name, QStringLiteral("ANN"));
        QCOMPARE(shownWindows(), QStringList{QStringLiteral("quest")});
        auto *next = control<QPushButton>(test, "cmd_buttons_0");
        auto *back = control<QPushButton>(test, "cmd_buttons_1");
        QVERIFY(next && back);

        // Quiz B asks records 2, 6, 10, 14, 18. Plan: 2 right, 6 wrong (then
        // Back and Next again: judged wrong again), 10 wrong, 14 right, 18 right.
        const QList<int> records{2, 6, 10, 14, 18};
        const QList<bool> answerRight{true, false, false, true, true};
        // Incremented for every wrong judgement, including record 6 judged a second time after
        // Back, and compared with watch.seen after each Next.
        int expectedAnswerWindows = 0;
        // Both are kept to check that Back restores the earlier choice and that the answer page
        // shows both letters.
        int wrongChoiceOn6 = -1, correctOn6 = -1;
        for (int i = 0; i < records.size(); ++i) {
            QCOMPARE(test->windowTitle(), testCaption(i + 1, 5));
            QCOMPARE(label(test, "qid"), vbStr(qint64(records[i])));
            QCOMPARE(label(test, "question_number"), vbStr(qint64(i + 1)));
            QCOMPARE(p.run.current_record, qint16(records[i]));
            // Record 18 has several right answers: check boxes.
            const bool boxes = records[i] == 18;
            QCOMPARE(p.run.input_kind, boxes ? QStringLiteral("Check_Box") : QStringLiteral("Radio_Button"));
            const QString page = body(control<WebBrowser>(test, "WebBrowser1"));
            // Each page numbers its question as "1.) ", "2.) " and so on, with the position
            // formatted by vbStr.
            QVERIFY2(page.contains(vbStr(qint64(i + 1)) + QStringLiteral(".) ")), qPrintable(page.left(400)));
            if (!boxes)
                QVERIFY(page.contains(QStringLiteral("Select the 1 Best Answer.")));

            // On question 3, before answering: Back shows record 6 again with its saved choice,
            // Next judges it wrong a second time and returns to question 3, and the loop then
            // answers record 10 as planned.
            if (i == 2) {
                // Back on question 3: question 2 again, with the earlier choice.
                click(back);
                QCOMPARE(test->windowTitle(), testCaption(2, 5));
                QCOMPARE(label(test, "qid"), QStringLiteral(" 6"));
                QCOMPARE(checkedRadio(test), wrongChoiceOn6);
                watch.arm();
                click(next);
                watch.disarm();
                ++expectedAnswerWindows;
                QCOMPARE(watch.seen, expectedAnswerWindows);
                QCOMPARE(p.questions[6].status, qint16(2));
                QCOMPARE(test->windowTitle(), testCaption(3, 5));
            }

            // Record 18 is the last question and is answered right, so no answer window opens and
            // the click ends the test.
            if (boxes) {
                checkCorrectBoxes(test, p);
                watch.arm();
                click(next);
                watch.disarm();
                QCOMPARE(p.questions[18].status, qint16(1));
                continue;
            }
            const int choice = answerRight[i] ? correctIndex(p) : wrongIndex(p);
            QVERIFY(choice >= 0);
            if (records[i] == 6) {
                wrongChoiceOn6 = choice;
                correctOn6 = correctIndex(p);
            }
            chooseRadio(test, choice);
            watch.arm();
            click(next);
            watch.disarm();
            if (!answerRight[i])
                ++expectedAnswerWindows;
            QCOMPARE(watch.seen, expectedAnswerWindows);
            // After record 14: records 2 and 14 right, 6 and 10 wrong, so the score is 2 of 4 and
            // 50%.
            if (i == 3) {
                // Before the last question: 2 right of 4 judged.
                QCOMPARE(label(test, "score"), QStringLiteral(" 2/ 4"));
                QCOMPARE(label(test, "Percent_Right"), QStringLiteral(" 50%"));
            }
            // The Next that judges the last question ends the test, so only the earlier questions
            // are checked here.
            if (i < records.size() - 1) {
                QVERIFY(next->isEnabled());
                QCOMPARE(p.questions[records[i]].status, qint16(answerRight[i] ? 1 : 2));
            }
        }

        // The answer window of each wrong answer: modal, over a disabled Next,
        // with the candidate's letter and the correct one.
        QCOMPARE(watch.seen, 3);
        for (int k = 0; k < watch.seen; ++k) {
            QCOMPARE(watch.titles[k], QStringLiteral("The Answer"));
            QVERIFY(watch.modal[k]);
            QVERIFY(watch.nextDisabled[k]);
        }
        // Maps a 0-based radio index to its letter: 0 gives A and 2 gives C.
        const auto letter = [](int index) { return QString(QChar(u'A' + index)); };
        const QString firstPage = watch.pages.value(0);
        QVERIFY2(firstPage.contains(QStringLiteral("Incorrect.  Your answer was:  ") + letter(wrongChoiceOn6) + QStringLiteral("<br>")
                                    + QStringLiteral("The correct answer(s): ") + letter(correctOn6) + QStringLiteral(" ")),
                 qPrintable(firstPage.left(300)));
        QVERIFY2(firstPage.contains(QStringLiteral(" QID: 6 ") + kTitle + QStringLiteral(" v5.12")), qPrintable(firstPage.right(300)));
        // The second window comes from record 6 judged again after Back; the third from record 10.
        QVERIFY(watch.pages.value(1).contains(QStringLiteral(" QID: 6 ")));
        QVERIFY(watch.pages.value(2).contains(QStringLiteral(" QID: 10 ")));
        QVERIFY(!shown(QStringLiteral("theanswer")));

        // The results window.
        QVERIFY2(shown(QStringLiteral("finalscore")) && s.t.app->ends.isEmpty(), qPrintable(shownWindows().join(QLatin1Char(','))));
        QWidget *results = shown(QStringLiteral("finalscore"));
        QCOMPARE(results->windowTitle(), QStringLiteral("Practice Test Results for: ") + kTitle);
        // Right were 2, 14 and 18 of 5 asked: 3 of 5, which is 60%.
        QCOMPARE(label(results, "rig"), QStringLiteral(" 3"));
        QCOMPARE(label(results, "tot"), QStringLiteral(" 5"));
        QCOMPARE(label(results, "per"), QStringLiteral(" 60%"));
        QCOMPARE(label(results, "Label4"), QStringLiteral("Take this test until you get 100%"));
        QVERIFY(control<QPushButton>(results, "cmd_retake")->isVisible());
        auto *list = control<QListWidget>(results, "List1");
        QVERIFY(list);
        QCOMPARE(list->count(), 5);
        // Item 1 is the second question asked, record 6, shown in brackets after its position.
        QVERIFY(list->item(1)->text().startsWith(QStringLiteral(" 2.) [6]  ")));
        auto *cats = control<QListWidget>(results, "list_cat");
        QVERIFY(cats && cats->isVisible());
        QStringList catLines;
        for (int i = 0; i < cats->count(); ++i)
            catLines << cats->item(i)->text();
        // The percentage is padded to three characters, so 0% gets two leading spaces.
        QVERIFY2(catLines.contains(QStringLiteral("100% (1/1) OSPF")), qPrintable(catLines.join(QLatin1Char('|'))));
        QVERIFY(catLines.contains(QStringLiteral("  0% (0/1) Hardware")));
        QVERIFY(catLines.contains(QStringLiteral("  0% (0/1) General")));
        QVERIFY(catLines.contains(QStringLiteral("100% (1/1) BGP")));
        // Missed records are kept from index 1, in the order they were asked.
        QCOMPARE(p.header.missed_count, qint16(2));
        QCOMPARE(p.header.missed_qids[1], qint16(6));
        QCOMPARE(p.header.missed_qids[2], qint16(10));
        QVERIFY(!shown(QStringLiteral("quest")) && !shown(QStringLiteral("pick_a_quiz")));
        QCOMPARE(s.t.app->ends, QList<int>());

        // The student files.
        const QString history = s.inCwd(QStringLiteral("history.70042.ANN.htm"));
        const QString flags = s.inCwd(QStringLiteral("70042.ANN.results"));
        QStringList lines = fileLines(history);
        // A header line and one result line for the first completed test.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("<html><center><h2> History Report for ANN </h2><h3> ") + kTitle
                               + QStringLiteral(" </h3></center>Best Possible Result 100%<hr align=left width=100% size=15 NOSHADE COLOR=RED>"
                                                "<hr><p>&nbsp;</p></html>"));
        // The date in the result line comes from the clock double, so it is built here from the
        // same value.
        const QDateTime when = s.t.clock->now();
        QVERIFY2(lines[1].startsWith(QStringLiteral("<p><b> Quiz B - Results:</b><br> 60%&nbsp;&nbsp;(3/5)&nbsp;&nbsp;-&nbsp;&nbsp;Date: ")
                                     + weekdayName(when.date()) + QStringLiteral(" ") + generalDateTime(when)
                                     + QStringLiteral("<hr align=left width=60% size=15 NOSHADE COLOR=NAVY><b> Module Results:</b>")),
                 qPrintable(lines[1]));
        QVERIFY(lines[1].contains(QStringLiteral("<tr><td  align=center>100% (1/1)</td><td>OSPF</td></tr>")));
        QVERIFY(lines[1].contains(QStringLiteral("<tr><td  align=center>  0% (0/1)</td><td>Hardware</td></tr>")));
        QVERIFY(lines[1].endsWith(QStringLiteral("</table><p>&nbsp;</p>")));
        QStringList flagLines = fileLines(flags);
        // One line per record number from 1 to 1000, more than the bank's 228; only the missed
        // records 6 and 10 are flagged 1, as in " 1, 6".
        QCOMPARE(flagLines.size(), 1000);
        for (int k = 1; k <= 1000; ++k) {
            const int flag = (k == 6 || k == 10) ? 1 : 0;
            QCOMPARE(flagLines[k - 1], vbStr(qint64(flag)) + QStringLiteral(",") + vbStr(qint64(k)));
        }
        // The count of completed tests for this product goes to 1.
        QCOMPARE(readSetting(s.t.settings(), keys::num_times(QStringLiteral("70042"))), QStringLiteral("1"));

        // Retake: exactly the two questions missed, in the order asked.
        click(control<QPushButton>(results, "cmd_retake"));
        test = shown(QStringLiteral("quest"));
        QVERIFY2(test, qPrintable(shownWindows().join(QLatin1Char(','))));
        QVERIFY(!shown(QStringLiteral("finalscore")));
        QVERIFY(!shown(QStringLiteral("pick_a_quiz")));
        QCOMPARE(p.plan.selection_mode, QStringLiteral("IMMEDIATE_WRONG"));
        QCOMPARE(p.plan.quiz_option, qint16(2));
        QCOMPARE(p.plan.N, qint16(2));
        QCOMPARE(p.plan.quiz_base, qint16(1));
        QCOMPARE(p.plan.quiz_stride, qint16(1));
        QCOMPARE(p.plan.asked[1], qint16(6));
        QCOMPARE(p.plan.asked[2], qint16(10));
        QCOMPARE(p.plan.retake_request, qint16(0));
        QCOMPARE(test->windowTitle(), testCaption(1, 2));
        QCOMPARE(label(test, "qid"), QStringLiteral(" 6"));
        next = control<QPushButton>(test, "cmd_buttons_0");
        QVERIFY(next);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(label(test, "qid"), vbStr(qint64(i == 0 ? 6 : 10)));
            // Both are answered right, so no answer window opens and seen stays at 3.
            chooseRadio(test, correctIndex(p));
            watch.arm();
            click(next);
            watch.disarm();
        }
        QCOMPARE(watch.seen, 3);  // right answers show no answer window

        results = shown(QStringLiteral("finalscore"));
        QVERIFY2(results, qPrintable(shownWindows().join(QLatin1Char(','))));
        QCOMPARE(label(results, "rig"), QStringLiteral(" 2"));
        QCOMPARE(label(results, "tot"), QStringLiteral(" 2"));
        QCOMPARE(label(results, "per"), QStringLiteral(" 100%"));
        QCOMPARE(label(results, "Label4"), QStringLiteral("Congratulations, you scored perfect!"));
        QVERIFY(!control<QPushButton>(results, "cmd_retake")->isVisible());
        lines = fileLines(history);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[1].startsWith(QStringLiteral("<p><b> Quiz B - Results:</b><br> 100%&nbsp;&nbsp;(2/2)")), qPrintable(lines[1]));
        QVERIFY(lines[2].startsWith(QStringLiteral("<p><b> Quiz B - Results:</b><br> 60%&nbsp;&nbsp;(3/5)")));
        flagLines = fileLines(flags);
        QCOMPARE(flagLines.value(5), QStringLiteral(" 0, 6"));
        QCOMPARE(flagLines.value(9), QStringLiteral(" 0, 10"));
        QCOMPARE(readSetting(s.t.settings(), keys::num_times(QStringLiteral("70042"))), QStringLiteral("2"));
        QCOMPARE(s.t.app->ends, QList<int>());

        // Quit to Menu: the welcome window again, loaded anew.
        auto *quit = control<QPushButton>(results, "Command1");
        QVERIFY(quit);
        QCOMPARE(quit->text(), QStringLiteral("&Quit to Menu"));
        click(quit);
        // Delivers pending deleteLater calls, so a deleted welcome window shows up as a null
        // QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(!welcome, "the first welcome window is gone: the next one ran its load step anew");
        QWidget *welcome2 = shown(QStringLiteral("Welcome"));
        QVERIFY2(welcome2, qPrintable(shownWindows().join(QLatin1Char(','))));
        QCOMPARE(welcome2->windowTitle(), QStringLiteral(" Practice Test for: ") + kTitle);
        QVERIFY(!s.windows.isLoaded(WindowId::finalscore));
        QCOMPARE(shownWindows(), QStringList{QStringLiteral("Welcome")});
        QCOMPARE(s.t.app->ends, QList<int>());

        // Flash cards from the Advanced Options tab.
        click(control<QAbstractButton>(welcome2, "cmd_start_real"));
        setup = shown(QStringLiteral("pick_a_quiz"));
        QVERIFY(setup);
        tabs = control<QTabWidget>(setup, "SSTab1");
        tabs->setCurrentIndex(1);
        click(control<QPushButton>(setup, "cmd_flashcards"));
        // The dialog double recorded a message with this title on the way into the flash cards.
        QCOMPARE(s.t.dialogs->asked.last().title, QStringLiteral("Kavex Flash Cards"));
        QVERIFY2(shown(QStringLiteral("Security")) && s.t.app->ends.isEmpty(), qPrintable(shownWindows().join(QLatin1Char(','))));
        QWidget *cards = shown(QStringLiteral("Security"));
        QVERIFY(!shown(QStringLiteral("pick_a_quiz")));
        QVERIFY(!shown(QStringLiteral("Welcome")));
        auto *text = control<QPlainTextEdit>(cards, "Text1");
        auto *main = control<QPushButton>(cards, "cmd_main");
        QVERIFY(text && main);
        QList<int> cardRecords;
        for (int card = 0; card < 2; ++card) {
            QCOMPARE(main->text(), QStringLiteral("Show Answer"));
            const QString q = text->toPlainText();
            QVERIFY2(q.startsWith(QStringLiteral("Question # ")), qPrintable(q));
            // The number follows the 11 characters of "Question # ": "Question #  42" gives 42.
            const int n = q.mid(11).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
            QVERIFY(n >= 1 && n <= 228);
            QCOMPARE(q.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Question # ") + vbStr(qint64(n)));
            QString question = p.questions[n].question;
            // The card shows plain text, so the bank's markup is converted the same way before
            // comparing: line breaks become newlines and the two entities are unescaped.
            question.replace(QStringLiteral("<br>"), QStringLiteral("\n")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            QCOMPARE(q.section(QLatin1Char('\n'), 1), question);
            cardRecords << n;
            click(main);
            QCOMPARE(main->text(), QStringLiteral("Show Next Question"));
            QVERIFY(text->toPlainText().startsWith(q));
            QVERIFY(text->toPlainText().contains(QStringLiteral("Correct answer(s): ")));
            click(main);
        }
        // The two cards must be different records.
        QVERIFY(cardRecords[0] != cardRecords[1]);
        QCOMPARE(main->text(), QStringLiteral("Show Answer"));
        // "Exit" goes back to the welcome window.
        click(control<QPushButton>(cards, "Command3"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!s.windows.isLoaded(WindowId::Security));
        QWidget *welcome3 = shown(QStringLiteral("Welcome"));
        QVERIFY2(welcome3, qPrintable(shownWindows().join(QLatin1Char(','))));
        QCOMPARE(shownWindows(), QStringList{QStringLiteral("Welcome")});

        // Prints the lines of error.log, tagged DIAGLOG, in the test output.
        qDebug() << "DIAGLOG" << fileLines(s.inCwd(QStringLiteral("error.log")));
        // The exit button: every window unloaded, the process ended once.
        const QList<int> endsBefore = s.t.app->ends;
        click(control<QAbstractButton>(welcome3, "Command1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.windows.loadedWindows(), QStringList());
        QCOMPARE(shownWindows(), QStringList());
        QCOMPARE(s.t.app->ends, endsBefore + QList<int>{0});
        QCOMPARE(s.t.app->ends.size(), 1);
    }

    void timedTest_expires_oneMessage_results_noHistory_data()
    {
        QTest::addColumn<bool>("welcomeGoneFirst");
        QTest::newRow("as the candidate goes") << false;
        // The hidden welcome window goes, without its unload step, before the time runs out.
        QTest::newRow("welcome window gone before the expiry") << true;
    }

    // A one-minute timed test run out: one message, the results, no history.
    void timedTest_expires_oneMessage_results_noHistory()
    {
        QFETCH(bool, welcomeGoneFirst);
        Started s;
        Program &p = s.p();
        AnswerWatch watch;
        QPointer<QWidget> welcome = s.startProgram();
        QVERIFY(welcome);
        click(control<QAbstractButton>(welcome, "cmd_start_real"));
        QWidget *setup = shown(QStringLiteral("pick_a_quiz"));
        QVERIFY(setup);
        auto *tabs = control<QTabWidget>(setup, "SSTab1");
        tabs->setCurrentIndex(1);
        auto *timer = control<QCheckBox>(setup, "timeron");
        auto *minutes = control<QLineEdit>(setup, "timeamount");
        QVERIFY(timer && minutes);
        // The minutes field is hidden until the timer box is ticked.
        QVERIFY(!minutes->isVisible());
        click(timer);
        QVERIFY(minutes->isVisible());
        minutes->selectAll();
        QTest::keyClicks(minutes, QStringLiteral("1"));
        QCOMPARE(minutes->text(), QStringLiteral("1"));
        // Turns answer shuffling off, which is on by default, so correctIndex matches the screen.
        click(control<QCheckBox>(setup, "random_answers"));
        tabs->setCurrentIndex(0);
        click(control<QPushButton>(setup, "Command1"));

        QWidget *test = shown(QStringLiteral("quest"));
        QVERIFY(test);
        QCOMPARE(p.options.timed_test, qint16(1));
        QCOMPARE(p.options.time_limit, qint16(1));
        // The count was left at its default, so all 57 questions of the quiz are planned.
        QCOMPARE(p.plan.N, qint16(57));
        // One question answered right, then the clock runs out.
        chooseRadio(test, correctIndex(p));
        watch.arm();
        click(control<QPushButton>(test, "cmd_buttons_0"));
        watch.disarm();
        QCOMPARE(watch.seen, 0);
        QCOMPARE(test->windowTitle(), testCaption(2, 57));

        auto *clock = test->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(clock && clock->isActive());
        QCOMPARE(clock->interval(), 2000);
        // The manual clock says what time it is; the ticks need not wait two
        // real seconds each.
        clock->setInterval(1);
        // Exactly the one-minute limit: the tick shows 0 minutes left but no expiry message yet.
        // The second added below is what makes the time run out.
        s.t.clock->advanceSeconds(60);
        QSignalSpy ticks(clock, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        QVERIFY2(test->windowTitle().endsWith(QStringLiteral(" ---  Time Left: 0 min.")), qPrintable(test->windowTitle()));
        QVERIFY(test->windowTitle().contains(QStringLiteral("Practice Test for ") + kTitle + QStringLiteral(" - Question  2 of 57")));
        QCOMPARE(s.messagesSaying(QStringLiteral("Time has expired")), 0);

        // Deleted directly, bypassing its unload step, so the expiry path is shown not to depend
        // on the welcome window still existing.
        if (welcomeGoneFirst)
            delete welcome.data();
        s.t.clock->advanceSeconds(1);
        QTRY_VERIFY_WITH_TIMEOUT(s.messagesSaying(QStringLiteral("Time has expired")) > 0, 10000);
        QCOMPARE(s.messagesSaying(QStringLiteral("Time has expired")), 1);
        QVERIFY2(shown(QStringLiteral("finalscore")) && s.t.app->ends.isEmpty(), qPrintable(shownWindows().join(QLatin1Char(','))));
        QWidget *results = shown(QStringLiteral("finalscore"));
        QCOMPARE(label(results, "rig"), QStringLiteral(" 1"));
        QCOMPARE(label(results, "tot"), QStringLiteral(" 57"));
        // 1 of 57 is about 1.75%, and the label shows 1%, not 2%.
        QCOMPARE(label(results, "per"), QStringLiteral(" 1%"));
        QCOMPARE(p.options.timed_test, qint16(99));
        QVERIFY(!shown(QStringLiteral("quest")));
        // No second message from a later tick, no files, no completed test counted.
        s.t.clock->advanceSeconds(30);
        QTest::qWait(20);  // time for ticks, were the clock still running
        QCOMPARE(s.messagesSaying(QStringLiteral("Time has expired")), 1);
        // The names these files would have with the name field left untouched; none may exist
        // after an expired test.
        QVERIFY(!QFile::exists(s.inCwd(QStringLiteral("history.70042.STUDENT.htm"))));
        QVERIFY(!QFile::exists(s.inCwd(QStringLiteral("temp.hist"))));
        QVERIFY(!QFile::exists(s.inCwd(QStringLiteral("70042.STUDENT.results"))));
        // An expired test is not counted as completed: the counter stays at 0.
        QCOMPARE(readSettingNumber(s.t.settings(), keys::num_times(QStringLiteral("70042"))), 0.0);
        QCOMPARE(s.t.app->ends, QList<int>());

        // Back to the menu and out.
        click(control<QPushButton>(results, "Command1"));
        QWidget *welcome2 = shown(QStringLiteral("Welcome"));
        QVERIFY2(welcome2, qPrintable(shownWindows().join(QLatin1Char(','))));
        click(control<QAbstractButton>(welcome2, "Command1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.windows.loadedWindows(), QStringList());
        QCOMPARE(shownWindows(), QStringList());
        // Leaving from the new welcome window ends the process once, with code 0.
        QCOMPARE(s.t.app->ends, QList<int>{0});
    }
};

KZ_TEST_MAIN(TestWholeFlow)
#include "tst_whole_flow.moc"
