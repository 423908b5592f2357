// The results window, "testing.log" and the score history, in real windows.

#include "accesscheck.h"
#include "runfixture.h"

#include <unistd.h>
#include "results/history.h"
#include "results/studentfiles.h"
#include "shell/conversions.h"
#include "shell/settingsstore.h"

using namespace kz;
using kz::test::RunFixture;
using namespace kz::test;

namespace {
// A finished test of N asked positions: position i asks record i; `right`
// and `wrong` name the positions judged so; the rest were never reached.
void finishedTest(RunFixture &f, int n, const QList<int> &right, const QList<int> &wrong, int quizOption = 1)
{
    QList<int> records;
    for (int i = 1; i <= n; ++i)
        records << i;
    f.plan(records, quizOption);
    for (int r : right)
        f.p().questions[r].status = 1;
    for (int r : wrong)
        f.p().questions[r].status = 2;
    f.p().run.right_count = qint16(right.size());
}

finalscore *showResults(RunFixture &f)
{
    f.windows.unload(WindowId::finalscore);
    return qobject_cast<finalscore *>(f.windows.show(WindowId::finalscore));
}

QStringList lines(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList fileLines(const QString &path)
{
    QString text = QString::fromLatin1(RunFixture::readFile(path));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

void setCategory(Program &p, int index, const QString &name, int asked, int right)
{
    p.cats.cat_names[index] = name;
    p.cats.cat_asked[index] = qint16(asked);
    p.cats.cat_right[index] = qint16(right);
}
}  // namespace

class TestResults : public QObject {
    Q_OBJECT
private slots:
    void scoreValues_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("rig");
        QTest::addColumn<QString>("tot");
        QTest::addColumn<QString>("per");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<bool>("retake");
        const QString again = QStringLiteral("Take this test until you get 100%");
        QTest::newRow("17 of 20") << 20 << 17 << 3 << " 17" << " 20" << " 85%" << 510 << again << true;
        QTest::newRow("perfect") << 3 << 3 << 0 << " 3" << " 3" << " 100%" << 601 << "Congratulations, you scored perfect!" << false;
        QTest::newRow("5 of 20 answered, all right") << 20 << 5 << 0 << " 5" << " 20" << " 25%" << 150 << again << false;
        QTest::newRow("two thirds truncated") << 3 << 2 << 1 << " 2" << " 3" << " 66%" << 396 << again << true;
        QTest::newRow("none right") << 4 << 0 << 4 << " 0" << " 4" << " 0%" << 0 << again << true;
    }
    void scoreValues()
    {
        QFETCH(int, n);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, rig);
        QFETCH(QString, tot);
        QFETCH(QString, per);
        QFETCH(int, bar);
        QFETCH(QString, verdict);
        QFETCH(bool, retake);
        RunFixture f;
        QVERIFY(f.ready);
        QList<int> r, w;
        for (int i = 1; i <= right; ++i)
            r << i;
        for (int i = right + 1; i <= right + wrong; ++i)
            w << i;
        finishedTest(f, n, r, w);
        f.p().options.timed_test = 1;
        finalscore *s = showResults(f);
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->windowTitle(), QStringLiteral("Practice Test Results for: Run Test #7"));
        QCOMPARE(s->size(), QSize(611, 432));
        QCOMPARE(s->rig->text(), rig);
        QCOMPARE(s->tot->text(), tot);
        QCOMPARE(s->per->text(), per);
        QCOMPARE(s->total_score->geometry(), QRect(8, 0, 601, 33));
        QCOMPARE(s->right_score->geometry(), QRect(0, 0, bar, 33));
        QCOMPARE(s->Label4->text(), verdict);
        QCOMPARE(s->cmd_retake->isVisible(), retake);
        QCOMPARE(f.p().options.timed_test, qint16(99));  // the clock is stopped
        QVERIFY(s->whichq[1]->isChecked());
        QCOMPARE(s->List1->count(), n);
        s->whichq[0]->click();
        QCOMPARE(s->List1->count(), wrong);
        QCOMPARE(f.p().header.missed_count, qint16(wrong));
        for (int k = 1; k <= wrong; ++k)
            QCOMPARE(f.p().header.missed_qids[k], qint16(right + k));
    }

    void categoryBreakdown()
    {
        RunFixture f;
        finishedTest(f, 4, {1}, {2});
        Program &p = f.p();
        p.cats.cat_count = 42;
        setCategory(p, 1, QStringLiteral("Routing"), 20, 1);
        setCategory(p, 2, QStringLiteral("Switching"), 20, 17);
        setCategory(p, 3, QString(), 5, 5);  // no name: not listed
        setCategory(p, 4, QStringLiteral("WAN"), 3, 3);
        setCategory(p, 5, QStringLiteral("Unasked"), 0, 0);
        setCategory(p, 40, QStringLiteral("Fortieth"), 3, 1);
        setCategory(p, 41, QStringLiteral("Past forty"), 1, 1);
        finalscore *s = showResults(f);
        QVERIFY(s->list_cat->isVisible());
        QCOMPARE(lines(s->list_cat), (QStringList{"  5% (1/20) Routing", " 85% (17/20) Switching", "100% (3/3) WAN", "  0% (0/0) Unasked",
                                                  " 33% (1/3) Fortieth"}));
        QCOMPARE(s->scoreTexts, (QStringList{"  5% (1/20)", " 85% (17/20)", "100% (3/3)", "  0% (0/0)", " 33% (1/3)"}));
        QCOMPARE(s->categoryNames, (QStringList{"Routing", "Switching", "WAN", "Unasked", "Fortieth"}));
        QCOMPARE(s->list_cat->font().family(), QStringLiteral("Courier New"));
    }

    void bankWithoutCategories_hidesTheBreakdown()
    {
        RunFixture f;
        finishedTest(f, 4, {1, 2}, {3});
        f.p().cats.has_categories = 0;
        finalscore *s = showResults(f);
        QVERIFY(!s->list_cat->isVisible());
        QVERIFY(s->scoreTexts.isEmpty());
        QVERIFY(s->categoryNames.isEmpty());
        s->save_history();
        const QStringList history = fileLines(QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm")));
        QCOMPARE(history.size(), 2);
        QVERIFY(history[1].endsWith(QStringLiteral("<hr align=left width=50% size=15 NOSHADE COLOR=NAVY>")));
        QVERIFY(!history[1].contains(QStringLiteral("Module Results:")));
    }

    // The list is plain text: the inline markup of our banks reads as words.
    void questionList_showsMarkupAsText()
    {
        RunFixture f;
        finishedTest(f, 2, {1}, {2});
        f.p().questions[1].question = QStringLiteral("What does <code>show ospf neighbor</code> list?<br>Pick one.");
        f.p().questions[2].question = QStringLiteral("Is 10 &lt; 20 &amp;&amp; 30 &gt; 20 in <b>bold</b>?");
        finalscore *s = showResults(f);
        QCOMPARE(lines(s->List1), (QStringList{QStringLiteral(" 1.) [1]  What does show ospf neighbor list? Pick one."),
                                               QStringLiteral(" 2.) [2]  Is 10 < 20 && 30 > 20 in bold?")}));
    }

    // Esc is not a way out of the results: the window and the program stay.
    void escape_doesNothing()
    {
        RunFixture f;
        finishedTest(f, 2, {1}, {2});
        finalscore *s = showResults(f);
        s->activateWindow();
        QTRY_VERIFY(s->isActiveWindow());
        QTest::keyClick(s, Qt::Key_Escape);
        QTest::keyClick(s->List1, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.windows.isLoaded(WindowId::finalscore));
        QVERIFY(s->isVisible());
        QVERIFY(f.t.app->ends.isEmpty());
    }

    void questionFilters()
    {
        RunFixture f;
        finishedTest(f, 5, {1, 4}, {2, 3});  // position 5 never reached
        finalscore *s = showResults(f);
        const QString q1 = QStringLiteral(" 1.) [1]  Which protocol is link-state?");
        const QString q2 = QStringLiteral(" 2.) [2]  Pick two");
        const QString q3 = QStringLiteral(" 3.) [3]  Which protocol uses areas?");
        const QString q4 = QStringLiteral(" 4.) [4]  Is STP on by default?");
        const QString q5 = QStringLiteral(" 5.) [5]  Configure R1");
        QCOMPARE(lines(s->List1), (QStringList{q1, q2, q3, q4, q5}));
        QCOMPARE(s->whichq[0]->text(), QStringLiteral("Show &Missed Questions"));
        s->whichq[0]->click();
        QCOMPARE(lines(s->List1), (QStringList{q2, q3}));
        s->whichq[2]->click();
        QCOMPARE(lines(s->List1), (QStringList{q1, q4}));
        s->whichq[1]->click();
        QCOMPARE(s->List1->count(), 5);
        // The filters never touch the missed-question list.
        QCOMPARE(f.p().header.missed_count, qint16(2));
        QCOMPARE(f.p().header.missed_qids[1], qint16(2));
        QCOMPARE(f.p().header.missed_qids[2], qint16(3));
        QVERIFY(s->cmd_retake->isVisible());
    }

    void questionList_followsTheAskedOrder()
    {
        RunFixture f;
        f.plan({9, 2, 12});
        f.p().questions[2].status = 2;
        finalscore *s = showResults(f);
        QCOMPARE(lines(s->List1), (QStringList{" 1.) [9]  Q9", " 2.) [2]  Pick two", " 3.) [12]  Q12"}));
        QCOMPARE(f.p().header.missed_count, qint16(1));
        QCOMPARE(f.p().header.missed_qids[1], qint16(2));
    }

    void doubleClickWithNothingSelected()
    {
        RunFixture f;
        finishedTest(f, 2, {1}, {2});
        finalscore *s = showResults(f);
        QVERIFY(!s->List1->currentItem() || !s->List1->currentItem()->isSelected());
        // Below the two lines: no line is hit and none is selected.
        QTest::mouseDClick(s->List1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, s->List1->viewport()->height() - 5));
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QCOMPARE(f.t.dialogs->asked[0].text, QStringLiteral("You must select a question"));
        QCOMPARE(f.t.dialogs->asked[0].buttons, int(Dialogs::OkOnly));
        QVERIFY(!f.windows.isLoaded(WindowId::theanswer));
    }

    void doubleClickOpensTheAnswerOfThatQuestion()
    {
        RunFixture f;
        QList<int> records{9, 2, 12};
        f.plan(records);
        f.p().questions[9].status = 1;
        f.p().questions[2].status = 2;
        f.p().run.answer_text[2] = QStringLiteral(" C");
        f.p().run.right_count = 1;
        finalscore *s = showResults(f);
        const QRect second = s->List1->visualItemRect(s->List1->item(1));
        int runs = 0;
        QString body;
        bool testWindowVisible = true;
        f.whenAnswerShows(
            [&](theanswer *a) {
                body = js(a);
                testWindowVisible = f.windows.window(WindowId::quest) && f.windows.window(WindowId::quest)->isVisible();
            },
            &runs);
        QTest::mouseClick(s->List1->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QTest::mouseDClick(s->List1->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QCOMPARE(runs, 1);
        QVERIFY(f.t.dialogs->asked.isEmpty());
        QCOMPARE(f.p().run.current_record, qint16(2));
        QVERIFY2(body.startsWith(QStringLiteral("Incorrect.  Your answer was:  C<br>The correct answer(s): A F <br><br>Pick two")), qPrintable(body.left(200)));
        QVERIFY(!testWindowVisible);
        QVERIFY(s->isVisible());
        // Closing the results window afterwards ends the program: nothing is left loaded.
        s->close();
        QCOMPARE(f.t.app->ends, QList<int>{0});
        QVERIFY(f.windows.loadedWindows().isEmpty());
    }

    void retake_startsTheMissedQuestions()
    {
        RunFixture f;
        quest *q = f.start({9, 10, 11, 12});
        js(q->WebBrowser1, QStringLiteral("document.forms['frm'].elements['radio1'][0].checked = true"));  // p9: wrong
        q->cmd_buttons[0]->click();
        js(q->WebBrowser1, QStringLiteral("document.forms['frm'].elements['radio1'][0].checked = true"));  // a10: right
        q->cmd_buttons[0]->click();
        q->menu_quittest->trigger();
        finalscore *s = f.results();
        QVERIFY(s && s->cmd_retake->isVisible());
        QCOMPARE(f.p().header.missed_count, qint16(1));
        QCOMPARE(f.p().header.missed_qids[1], qint16(9));

        s->cmd_retake->click();
        QVERIFY(!f.windows.isLoaded(WindowId::finalscore));
        auto *again = qobject_cast<quest *>(f.windows.window(WindowId::quest));
        QVERIFY(again && again->isVisible());
        QCOMPARE(f.p().plan.N, qint16(1));
        QCOMPARE(f.p().run.current_record, qint16(9));
        QCOMPARE(again->qid->text(), QStringLiteral(" 9"));
        QVERIFY(again->windowTitle().endsWith(QStringLiteral(" - Question  1 of 1")));
        QCOMPARE(f.p().plan.retake_request, qint16(0));
        QVERIFY(f.t.app->ends.isEmpty());
    }

    void quitToMenu_showsTheWelcomeWindow()
    {
        RunFixture f;
        finishedTest(f, 2, {1}, {2});
        QPointer<finalscore> s = showResults(f);
        QCOMPARE(s->Command1->text(), QStringLiteral("&Quit to Menu"));
        QVERIFY(s->Command1->isDefault());
        s->Command1->click();
        QVERIFY(!f.windows.window(WindowId::finalscore) || !f.windows.window(WindowId::finalscore)->isVisible());
        QWidget *welcome = f.windows.window(WindowId::Welcome);
        QVERIFY(welcome && welcome->isVisible());
    }

    void viewHistory_opensTheFileMaximised()
    {
        RunFixture f;
        finishedTest(f, 2, {1}, {2});
        finalscore *s = showResults(f);
        s->save_history();
        s->Command2->click();
        QCOMPARE(f.t.shell->calls.size(), 1);
        QCOMPARE(QFileInfo(f.t.shell->calls[0].target).canonicalFilePath(),
                 QFileInfo(QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm"))).canonicalFilePath());
        QCOMPARE(f.t.shell->calls[0].showMode, 3);
    }

    void testingLog()
    {
        RunFixture f;
        f.plan({9, 2, 12});
        Program &p = f.p();
        p.questions[9].status = 1;
        p.questions[2].status = 2;
        p.questions[700].status = 3;
        p.run.right_count = 1;
        p.cats.cat_asked[1] = 1;
        p.cats.cat_asked[2] = 2;
        p.header.missed_qids[2] = 77;  // left by an earlier test beyond the count
        showResults(f);
        const QStringList log = fileLines(QDir(f.cwd).filePath(QStringLiteral("testing.log")));
        QStringList expected{"Category Information", "Routing:  1 ", "Switching:  2 ", "Question History"};
        for (int r = 0; r <= 1000; ++r)
            expected << QStringLiteral(" %1 ").arg(p.questions[r].status);
        expected << "NUMBER WRONG: 1" << "Wrong Questions: ";
        for (int k = 0; k <= 1000; ++k)
            expected << QStringLiteral(" %1 ").arg(k == 1 ? 2 : k == 2 ? 77 : 0);
        expected << "Correct Questions" << " 9 ";
        QCOMPARE(log.size(), expected.size());
        QCOMPARE(log, expected);
        QCOMPARE(log[4 + 9], QStringLiteral(" 1 "));
        QCOMPARE(log[4 + 700], QStringLiteral(" 3 "));
    }

    void saveHistory_firstAndSecondTest()
    {
        RunFixture f;
        finishedTest(f, 20, {}, {});
        Program &p = f.p();
        p.run.right_count = 17;
        p.cats.cat_count = 2;
        setCategory(p, 1, QStringLiteral("Routing"), 3, 0);
        setCategory(p, 2, QStringLiteral("Switching"), 20, 17);
        finalscore *s = showResults(f);
        s->save_history();
        const QString file = QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm"));
        const QString header = QStringLiteral("<html><center><h2> History Report for JOHN </h2><h3> Run Test #7 </h3></center>Best Possible Result 100%"
                                              "<hr align=left width=100% size=15 NOSHADE COLOR=RED><hr><p>&nbsp;</p></html>");
        const QDateTime when = f.t.clock->now();
        const QString date = weekdayName(when.date()) + QLatin1Char(' ') + generalDateTime(when);
        const QString first = QStringLiteral("<p><b> Quiz A - Results:</b><br> 85%&nbsp;&nbsp;(17/20)&nbsp;&nbsp;-&nbsp;&nbsp;Date: ") + date
            + QStringLiteral("<hr align=left width=85% size=15 NOSHADE COLOR=NAVY>")
            + QStringLiteral("<b> Module Results:</b><table border=0 cellpadding=0 cellspacing=0 style=\"border-collapse: collapse\" bordercolor=#111111 "
                             "width=50% id=AutoNumber1> <tr> <td width=50 align=center><u>&nbsp;% </u></td>   <td><u>&nbsp;Exam Module </u></td></tr>")
            + QStringLiteral("<tr><td  align=center>  0% (0/3)</td><td>Routing</td></tr>")
            + QStringLiteral("<tr><td  align=center> 85% (17/20)</td><td>Switching</td></tr>") + QStringLiteral("</table><p>&nbsp;</p>");
        QCOMPARE(fileLines(file), (QStringList{header, first}));
        QVERIFY(RunFixture::readFile(file).endsWith("</p>\r\n"));
        QCOMPARE(fileLines(QDir(f.cwd).filePath(QStringLiteral("temp.hist"))), QStringList{header});

        // A second test of the same student: its record is line 2; the header stays as written first.
        f.t.clock->advanceSeconds(3600);
        p.header.test_name = QStringLiteral("Renamed Test");
        p.cats.has_categories = 0;
        finishedTest(f, 4, {1, 2, 3, 4}, {}, 6);
        s = showResults(f);
        s->save_history();
        const QDateTime later = f.t.clock->now();
        const QString second = QStringLiteral("<p><b> Final Exam - Results:</b><br> 100%&nbsp;&nbsp;(4/4)&nbsp;&nbsp;-&nbsp;&nbsp;Date: ")
            + weekdayName(later.date()) + QLatin1Char(' ') + generalDateTime(later) + QStringLiteral("<hr align=left width=100% size=15 NOSHADE COLOR=NAVY>");
        QCOMPARE(fileLines(file), (QStringList{header, second, first}));
        // The scratch copy holds the history as it was before the append.
        QCOMPARE(fileLines(QDir(f.cwd).filePath(QStringLiteral("temp.hist"))), (QStringList{header, first}));
    }

    // A history that exists but cannot be read is never replaced by a new one
    // holding only this test: it stays as it was, the candidate is told, the
    // failure is logged.
    void saveHistory_unreadableHistoryIsLeftAlone_data()
    {
        QTest::addColumn<bool>("folder");  // a folder in the file's place, else a file without read permission
        QTest::newRow("no read permission") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void saveHistory_unreadableHistoryIsLeftAlone()
    {
        QFETCH(bool, folder);
        if (!folder && geteuid() == 0)
            QSKIP("the superuser reads every file; the folder row covers this run");
        RunFixture f;
        finishedTest(f, 4, {1, 2}, {3, 4});
        const QString file = QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm"));
        const QByteArray earlier = "<html>JOHN</html>\r\n<p>earlier score</p>\r\n";
        if (folder) {
            QVERIFY(QDir().mkpath(file));
        } else {
            RunFixture::writeFile(file, earlier);
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        finalscore *s = showResults(f);
        s->save_history();
        QCOMPARE(f.t.dialogs->asked.size(), 1);
        QVERIFY2(f.t.dialogs->asked[0].text.contains(QStringLiteral("history.90002.JOHN.htm")), qPrintable(f.t.dialogs->asked[0].text));
        QVERIFY(f.t.dialogs->asked[0].text.contains(QStringLiteral("could not be read")));
        if (folder) {
            QVERIFY(QFileInfo(file).isDir());
        } else {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(RunFixture::readFile(file), earlier);
        }
        const QByteArray log = RunFixture::readFile(QDir(f.cwd).filePath(QStringLiteral("error.log")));
        QVERIFY2(log.contains("finalscore"), log.constData());
    }

    // The append copies the old history in pieces of 64 KiB: line ends on the
    // pieces' seams, and a first line longer than a piece, come out byte for byte.
    void appendHistory_bigHistoryByteForByte_data()
    {
        QTest::addColumn<QByteArray>("old");
        const int piece = 64 * 1024;
        QTest::newRow("first line longer than a piece") << QByteArray(3 * piece + 17, 'h') + "\r\nrest\r\n";
        QTest::newRow("CR LF across the seam") << QByteArray(piece - 1, 'h') + "\r\n" + QByteArray(piece, 'r');
        QTest::newRow("CR ending a piece, no LF after it") << QByteArray(piece - 1, 'h') + "\rstill the first line\r\nrest";
        QTest::newRow("LF starting a piece") << QByteArray(piece, 'h') + "\nrest";
        QTest::newRow("no line end, CR at the very end") << QByteArray(2 * piece, 'h') + "\r";
        QTest::newRow("many lines over many pieces") << QByteArray("head\r\n") + QByteArray("<p>line</p>\r\n").repeated(40000);
    }
    void appendHistory_bigHistoryByteForByte()
    {
        QFETCH(QByteArray, old);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("history.90002.JOHN.htm"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        f.close();
        const QString record = QStringLiteral("<p>record</p>");
        QVERIFY(appendHistory(file, dir.filePath(QStringLiteral("temp.hist")), QStringLiteral("unused header"), record));
        const qsizetype end = old.indexOf('\n');
        QByteArray first = end < 0 ? old : old.left(end);
        if (first.endsWith('\r'))
            first.chop(1);
        const QByteArray rest = end < 0 ? QByteArray() : old.mid(end + 1);
        QCOMPARE(RunFixture::readFile(file), first + "\r\n" + record.toLatin1() + "\r\n" + rest);
        QCOMPARE(RunFixture::readFile(dir.filePath(QStringLiteral("temp.hist"))), old);
    }

    // A student name beyond Latin-1 keeps its letters in the Latin-1 history.
    void historyHeader_keepsLettersBeyondLatin1()
    {
        const QString header = historyHeader(QStringLiteral("\u0416\u041e\u0420\u0410 \u00c9"), QStringLiteral("T"));
        QVERIFY2(header.contains(QStringLiteral("History Report for &#1046;&#1054;&#1056;&#1040; \u00c9 </h2>")), qPrintable(header));
        for (const QChar c : header)
            QVERIFY(c.unicode() <= 0xFF);
    }

    void historyHeading_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("heading");
        QTest::newRow("quiz A") << 1 << "<p><b> Quiz A - Results:</b><br>";
        QTest::newRow("quiz B") << 2 << "<p><b> Quiz B - Results:</b><br>";
        QTest::newRow("quiz D") << 4 << "<p><b> Quiz D - Results:</b><br>";
        QTest::newRow("ask all") << 5 << "<p><b> Final Exam - Results:</b><br>";
        QTest::newRow("final exam") << 6 << "<p><b> Final Exam - Results:</b><br>";
    }
    void historyHeading()
    {
        QFETCH(int, option);
        QFETCH(QString, heading);
        HistoryRecord r;
        r.quizOption = option;
        r.percent = 7;
        r.right = 1;
        r.asked = 14;
        r.when = QDateTime(QDate(2003, 12, 11), QTime(15, 45, 12));
        const QString line = historyRecordLine(r);
        QVERIFY2(line.startsWith(heading + QStringLiteral(" 7%&nbsp;&nbsp;(1/14)&nbsp;&nbsp;-&nbsp;&nbsp;Date: ")), qPrintable(line));
        QVERIFY(line.endsWith(QStringLiteral("<hr align=left width=7% size=15 NOSHADE COLOR=NAVY>")));
    }

    void studentWithTrailingBlanks()
    {
        RunFixture f;
        quest *q = f.start({9, 10});
        f.p().plan.student_name = QStringLiteral("JOHN  ");
        js(q->WebBrowser1, QStringLiteral("document.forms['frm'].elements['radio1'][2].checked = true"));
        q->cmd_buttons[0]->click();
        q->menu_quittest->trigger();
        const QString history = QDir(f.cwd).filePath(QStringLiteral("history.90002.JOHN.htm"));
        QVERIFY(QFile::exists(history));
        QVERIFY(fileLines(history).value(0).startsWith(QStringLiteral("<html><center><h2> History Report for JOHN   </h2>")));
        QVERIFY(QFile::exists(QDir(f.cwd).filePath(QStringLiteral("90002.JOHN  .results"))));
        QVERIFY(!QFile::exists(QDir(f.cwd).filePath(QStringLiteral("90002.JOHN.results"))));
        QVERIFY(QFile::exists(QDir(f.cwd).filePath(QStringLiteral("temp.hist"))));
        QCOMPARE(fileLines(history).size(), 2);
        QVERIFY(fileLines(history)[1].startsWith(QStringLiteral("<p><b> Final Exam - Results:</b><br> 50%&nbsp;&nbsp;(1/2)")));
    }

    // ---- Used by everyone ----

    // Each line says right or wrong: a tick or a cross to the eye, the word to
    // a screen reader, the whole question on hover; the line's text is as before.
    void questionList_saysRightOrWrong()
    {
        RunFixture f;
        finishedTest(f, 3, {1}, {2});  // position 3 never reached
        finalscore *s = showResults(f);
        const QString q1 = QStringLiteral(" 1.) [1]  Which protocol is link-state?");
        const QString q2 = QStringLiteral(" 2.) [2]  Pick two");
        const QString q3 = QStringLiteral(" 3.) [3]  Which protocol uses areas?");
        QCOMPARE(lines(s->List1), (QStringList{q1, q2, q3}));
        QCOMPARE(s->List1->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Right: ") + q1);
        QCOMPARE(s->List1->item(1)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Wrong: ") + q2);
        QCOMPARE(s->List1->item(2)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Not answered: ") + q3);
        QCOMPARE(s->List1->item(1)->toolTip(), QStringLiteral("Wrong: Pick two"));
        // The screen reader reads the words from the list's accessible cells.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(s->List1);
        QVERIFY(findAccessible(list, QAccessible::ListItem, QStringLiteral("Wrong:  2.) [2]  Pick two")));
        // The marks: green for right, red for wrong, nothing for a question not reached.
        auto colours = [&](int row) {
            const QImage mark = s->List1->item(row)->icon().pixmap(16, 16).toImage();
            int green = 0, red = 0, drawn = 0;
            for (int y = 0; y < mark.height(); ++y) {
                for (int x = 0; x < mark.width(); ++x) {
                    const QColor c = mark.pixelColor(x, y);
                    if (c.alpha() < 128)
                        continue;
                    ++drawn;
                    green += c.green() > 2 * c.red() ? 1 : 0;
                    red += c.red() > 2 * c.green() ? 1 : 0;
                }
            }
            return std::tuple{drawn, green, red};
        };
        const auto [drawn1, green1, red1] = colours(0);
        QVERIFY(drawn1 > 10 && green1 == drawn1 && red1 == 0);
        const auto [drawn2, green2, red2] = colours(1);
        QVERIFY(drawn2 > 10 && red2 == drawn2 && green2 == 0);
        QCOMPARE(std::get<0>(colours(2)), 0);
        s->whichq[0]->click();
        QCOMPARE(s->List1->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Wrong: ") + q2);
    }

    // Enter on a line opens its answer, as a double-click does; the results stay.
    void enterOnALine_opensItsAnswer()
    {
        RunFixture f;
        f.plan({9, 2, 12});
        f.p().questions[9].status = 1;
        f.p().questions[2].status = 2;
        f.p().run.answer_text[2] = QStringLiteral(" C");
        f.p().run.right_count = 1;
        finalscore *s = showResults(f);
        s->activateWindow();
        QTRY_VERIFY(s->isActiveWindow());
        s->List1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s->List1, Qt::Key_Home);
        QTest::keyClick(s->List1, Qt::Key_Down);
        QCOMPARE(s->List1->currentRow(), 1);
        int runs = 0;
        QString body;
        f.whenAnswerShows([&](theanswer *a) { body = js(a); }, &runs);
        QTest::keyClick(s->List1, Qt::Key_Return);
        QCOMPARE(runs, 1);
        QCOMPARE(f.p().run.current_record, qint16(2));
        QVERIFY2(body.startsWith(QStringLiteral("Incorrect.  Your answer was:  C")), qPrintable(body.left(100)));
        QVERIFY(s->isVisible());
        QVERIFY(f.windows.isLoaded(WindowId::finalscore));
        QVERIFY(!f.windows.window(WindowId::Welcome) || !f.windows.window(WindowId::Welcome)->isVisible());
        QVERIFY(f.t.dialogs->asked.isEmpty());
        // Enter elsewhere still means "Quit to Menu".
        s->whichq[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s->whichq[1], Qt::Key_Return);
        QVERIFY(f.windows.window(WindowId::Welcome) && f.windows.window(WindowId::Welcome)->isVisible());
    }

    // The window grows, and the question list with it.
    void window_growsWithTheQuestionList()
    {
        RunFixture f;
        finishedTest(f, 2, {1}, {2});
        finalscore *s = showResults(f);
        QCOMPARE(s->size(), QSize(611, 432));
        QCOMPARE(s->List1->geometry(), QRect(8, 296, 601, 95));
        QCOMPARE(s->Label5->geometry(), QRect(184, 392, 281, 25));
        s->resize(1000, 700);
        QCOMPARE(s->size(), QSize(1000, 700));
        QCOMPARE(s->List1->geometry(), QRect(8, 296, 990, 363));
        QCOMPARE(s->Label5->y(), 296 + 363 + 1);
        QVERIFY(s->Label5->geometry().bottom() < s->height());
        s->resize(300, 200);
        QCOMPARE(s->size(), QSize(611, 432));
        QCOMPARE(s->List1->geometry(), QRect(8, 296, 601, 95));
    }

    void darkDesktop_keepsTheFiguresReadable()
    {
        DarkDesktop dark;
        RunFixture f;
        finishedTest(f, 4, {1, 2}, {3});
        finalscore *s = showResults(f);
        const QStringList low = lowContrastTexts(s);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
        QCOMPARE(s->per->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(s->List1->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(s->List1->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(contrastRatio(s->whichq[0]->palette().color(QPalette::WindowText), s->palette().color(QPalette::Window)) >= 7);
    }

    void accessibility_namesAndTheScoreSaid()
    {
        RunFixture f;
        finishedTest(f, 3, {1, 2}, {3});
        finalscore *s = showResults(f);
        const QStringList unnamed = unnamedControls(s);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QCOMPARE(s->accessibleDescription(), QStringLiteral("Your score: 66%, 2 of 3 right. Take this test until you get 100%"));
        QCOMPARE(s->total_score->accessibleDescription(), QStringLiteral("66% right"));
        QVERIFY(duplicateMnemonics(s).isEmpty());
    }

private:
    static QString js(theanswer *a)
    {
        return a->text1->evaluate(QStringLiteral("document.body ? document.body.innerHTML : ''")).toString();
    }
    static void js(WebBrowser *b, const QString &script) { b->evaluate(script); }
};

KZ_TEST_MAIN(TestResults)
#include "tst_results.moc"
