// The question page text, piece by piece, and the rules that shape it.

#include "coredoubles.h"
#include "testrun/pages.h"

using namespace kz;
using kz::test::ScriptedRandom;

namespace {
// Resource folder every page in these tests is built with. The trailing slash matters: expected
// texts join it straight to a file name, as in R + "net1.gif".
const QString R = QStringLiteral("/res/juniper/");
// Pages use CR LF line ends, so expected texts are built from this pair rather than a bare "\n".
const QString CR = QStringLiteral("\r\n");

QuestionPage basePage(const QString &kind, int answers, int correct)
{
    QuestionPage pg;
    pg.resourceFolder = R;
    pg.position = 7;
    pg.inputKind = kind;
    pg.answerCount = answers;
    pg.correctCount = correct;
    // Labels are kept one-based: i = 1 gives "A.\t" and i = 6 gives "F.\t". Slot 0 stays empty.
    for (int i = 1; i <= 6; ++i)
        pg.labels[i] = QString(QChar(u'A' + i - 1)) + QStringLiteral(".\t");
    pg.fontSize = 14;
    pg.fontName = QStringLiteral("Arial");
    pg.numberHint = true;
    pg.tutorSite = QStringLiteral("http://tutor.example");
    pg.playerDownloadPage = QStringLiteral("http://player.example/get");
    pg.testNumber = QStringLiteral("90002");
    return pg;
}

// A single-answer record with answers in slots 1 to 3 and only answer 2 flagged correct. Tests use
// it both as the working record and, copied, as the stored record.
QuestionRecord threeAnswers()
{
    QuestionRecord r;
    r.qtype = QStringLiteral("single_answer");
    r.question = QStringLiteral("What?");
    r.answers[1] = QStringLiteral("x");
    r.answers[2] = QStringLiteral("y");
    r.answers[3] = QStringLiteral("z");
    r.correct[2] = 1;
    return r;
}

// The fixed tail of every page: end of table, focus script, click script.
QString tail()
{
    // The tail ends with "</script>\r\n" plus CR, so its last part is the
    // "};\r\n</script>\r\n\r\n" marker that extrasOf looks for. When the page has no extras,
    // "</BODY>" follows right after it.
    return QStringLiteral("</td></tr></table>\r\n") + QStringLiteral("<script language=vbscript>On Error Resume Next\r\ndim myDoc\r\n"
                                                                     "myDoc = document.frm.elements(0).type\r\nif myDoc = \"button\" then \r\n"
                                                                     "document.frm.NEXT.focus\r\nelse\r\ndocument.frm.elements(0).focus\r\nend if\r\n</script>")
        + QStringLiteral("<script language=javascript>\r\nFunction myfunction()\r\n{\r\nreturn 0;\r\n};\r\n</script>\r\n") + CR;
}

// The text between the instruction cell's opening and "<zzexplanation>".
QString instructionOf(const QString &page)
{
    // Opening of the instruction cell. Only its first occurrence counts.
    const QString open = QStringLiteral("<tr><td ><p align=center>");
    const qsizetype a = page.indexOf(open);
    const qsizetype b = page.indexOf(QStringLiteral("<zzexplanation>"));
    // Returns "<missing>" if either mark is absent: a missing "<zzexplanation>" gives -1, which is
    // below a. It also returns "<missing>" if the marks come in the wrong order, so a broken page
    // fails the compare instead of yielding a wrong slice.
    if (a < 0 || b < a)
        return QStringLiteral("<missing>");
    // For "...<p align=center>Select the 1 Best Answer.<zzexplanation>" this returns "Select the 1
    // Best Answer.".
    return page.mid(a + open.size(), b - a - open.size());
}

// The extras between the click script and "</BODY>".
QString extrasOf(const QString &page)
{
    const QString click = QStringLiteral("};\r\n</script>\r\n\r\n");
    const qsizetype a = page.indexOf(click);
    // The page must end in "</BODY>", and the 7 subtracted below is that tag's length. So the
    // slice runs from just after the click script up to the closing tag.
    if (a < 0 || !page.endsWith(QStringLiteral("</BODY>")))
        return QStringLiteral("<missing>");
    return page.mid(a + click.size(), page.size() - a - click.size() - 7);
}
}  // namespace

class TestPages : public QObject {
    Q_OBJECT
private slots:
    // Compares the whole page character by character, so any change of spacing, attribute order or
    // line end in the builder breaks this test.
    void radioPage_wholeText()
    {
        QuestionRecord w = threeAnswers();
        QuestionRecord stored = w;
        // Only the stored record carries the choice. The page takes the checked state from it and
        // the answers from the working record, so "checked" appears on the second input alone.
        stored.chosen[2] = 1;
        // Arguments are the page settings, the working record, then the stored record with the
        // earlier choices.
        const QString page = build_question_html(basePage(kinds::radio, 3, 1), w, stored);
        const QString expected = QStringLiteral("\r\n<style>\r\nBODY{font-size: 14 pt}\r\nTABLE{font-size: 14 pt}\r\nBODY{font-family:Arial}\r\n</style>\r\n")
            + QStringLiteral("<table border=0 cellpadding=0 cellspacing=0 width=100% height=100% >")
            + QStringLiteral("<tr><td align=top height=2><img  align=top onclick=\"tabclick(1)\" src=\"") + R
            + QStringLiteral("Question_active.gif\" alt=\"Question\"></td></tr>") + QStringLiteral("<tr><td valign=top> 7.) What?<p>")
            + QStringLiteral("<SCRIPT LANGUAGE=VBScript>\r\nvarcount=3\r\n questiontype=\"radio\" </SCRIPT>\r\n")
            + QStringLiteral("\r\n<input  type=radio accesskey=\"a\" aria-label=\"A. x\" title=\"Alt+A\"  name=\"radio1\" value=V1>A.\tx</option><br>")
            + QStringLiteral("\r\n<input checked type=radio accesskey=\"b\" aria-label=\"B. y\" title=\"Alt+B\"  name=\"radio1\" value=V2>B.\ty</option><br>")
            + QStringLiteral("\r\n<input  type=radio accesskey=\"c\" aria-label=\"C. z\" title=\"Alt+C\"  name=\"radio1\" value=V3>C.\tz</option><br>") + QStringLiteral("</td></tr>")
            + QStringLiteral("<tr><td ><p align=center>Select the 1 Best Answer.<zzexplanation></td></tr>") + tail() + QStringLiteral("</BODY>");
        QCOMPARE(page, expected);
    }

    // Answers 2 and 3 are flagged correct, so the page is given a correct count of 2. Answers 1
    // and 3 are chosen, so ans1 and ans3 carry "checked". Check boxes are named ans1..ans3 with
    // values 1..3, unlike the radio buttons' shared "radio1" with V1..V3.
    void checkBoxRows()
    {
        QuestionRecord w = threeAnswers();
        w.correct[3] = 1;
        QuestionRecord stored = w;
        stored.chosen[1] = 1;
        stored.chosen[3] = 1;
        const QString page = build_question_html(basePage(kinds::check, 3, 2), w, stored);
        const QString block = QStringLiteral("<tr><td valign=top> 7.) What?<p>")
            + QStringLiteral("<SCRIPT LANGUAGE=VBScript>\r\nvarcount=3\r\n questiontype=\"multiple\" </SCRIPT>\r\n")
            + QStringLiteral("<input type=checkbox accesskey=\"a\" aria-label=\"A. x\" title=\"Alt+A\" checked name=ans1 value=1>A.\tx</option><br>\r\n")
            + QStringLiteral("<input type=checkbox accesskey=\"b\" aria-label=\"B. y\" title=\"Alt+B\"  name=ans2 value=2>B.\ty</option><br>\r\n")
            + QStringLiteral("<input type=checkbox accesskey=\"c\" aria-label=\"C. z\" title=\"Alt+C\" checked name=ans3 value=3>C.\tz</option><br>\r\n") + QStringLiteral("</td></tr>");
        QVERIFY2(page.contains(block), qPrintable(page));
        // Check boxes say "best answers" in lower case with the count. Radio buttons say "Best
        // Answer" in capitals.
        QCOMPARE(instructionOf(page), QStringLiteral("Select the 2 best answers."));
    }

    // The typed answer reaches the box's value attribute with both the double quotes and the
    // apostrophe dropped: "say \"it's\" ospf" shows as "say its ospf". Note "varcount=1 " keeps a
    // trailing space that the radio page does not have.
    void fillInBox_showsTheTypedAnswerWithoutQuotes()
    {
        QuestionRecord w;
        w.qtype = QStringLiteral("fill_in_the_blank");
        w.question = QStringLiteral("Name it");
        w.answers[1] = QStringLiteral("OSPF");
        QuestionRecord stored = w;
        stored.typed_answer = QStringLiteral("say \"it's\" ospf");
        const QString page = build_question_html(basePage(kinds::fill, 1, 0), w, stored);
        const QString block = QStringLiteral("<tr><td valign=top> 7.) Name it<p>")
            + QStringLiteral("<SCRIPT LANGUAGE=VBScript>\r\nvarcount=1 \r\n questiontype=\"fill\" </SCRIPT>\r\n<p>&nbsp;</p>")
            + QStringLiteral("<p align=center><input type=text name=txt_fill aria-label=\"Type the answer\" size=40 value=\"say its ospf\"></p onblur=alert(\"hi\")>")
            + QStringLiteral("<p align=center><b>Please Type Answer In Box Above</b></p><br>") + QStringLiteral("</td></tr>");
        QVERIFY2(page.contains(block), qPrintable(page));
        QCOMPARE(instructionOf(page), QStringLiteral("Type the answer into the box"));
    }

    // The first three kinds after drag and drop all share one instruction text. Drag and drop has
    // its own.
    void simulatorKinds_haveNoControls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("drag and drop") << kinds::dragDrop << "Click the Next button when finished";
        QTest::newRow("desktop simulator") << kinds::msSim << "Complete the Task Using the Simulator";
        QTest::newRow("second desktop simulator") << kinds::msSim2 << "Complete the Task Using the Simulator";
        QTest::newRow("router simulator") << kinds::sim << "Complete the Task Using the Simulator";
    }
    void simulatorKinds_haveNoControls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, instruction);
        QuestionRecord w = threeAnswers();
        const QString page = build_question_html(basePage(kind, 3, 1), w, w);
        // For these kinds the question cell closes right after the question, with no answer list.
        // The checks below show no input and no VBScript block are made either.
        QVERIFY2(page.contains(QStringLiteral("<tr><td valign=top> 7.) What?<p></td></tr>")), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("<input")));
        QVERIFY(!page.contains(QStringLiteral("VBScript")));
        QCOMPARE(instructionOf(page), instruction);
    }

    // The windowed simulator is the one simulator kind with answer controls. It gets radio buttons
    // and both instructions joined with no space between them.
    void windowedSimulator_hasRadioButtonsAndBothInstructions()
    {
        QuestionRecord w = threeAnswers();
        QuestionPage pg = basePage(kinds::winSim, 3, 1);
        QString page = build_question_html(pg, w, w);
        QVERIFY(page.contains(QStringLiteral(" questiontype=\"radio\" </SCRIPT>")));
        // One radio button per answer of the three.
        QCOMPARE(page.count(QStringLiteral("name=\"radio1\"")), 3);
        QCOMPARE(instructionOf(page), QStringLiteral("Complete the Task Using the SimulatorSelect the 1 Best Answer."));
        // Turning the number hint off changes only the second half of the instruction.
        pg.numberHint = false;
        page = build_question_html(pg, w, w);
        QCOMPARE(instructionOf(page), QStringLiteral("Complete the Task Using the SimulatorSelect the correct answer."));
    }

    // The correct count here goes into the page settings only. The record's own flags stay those
    // of threeAnswers.
    void instructions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("correct");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("instruction");
        QTest::newRow("radio with hint") << kinds::radio << 1 << true << "Select the 1 Best Answer.";
        QTest::newRow("radio without hint") << kinds::radio << 1 << false << "Select the correct answer.";
        // A radio page still asks for "1 Best Answer" when its correct count is 0.
        QTest::newRow("radio with no correct flag") << kinds::radio << 0 << true << "Select the 1 Best Answer.";
        QTest::newRow("two check boxes with hint") << kinds::check << 2 << true << "Select the 2 best answers.";
        QTest::newRow("three check boxes with hint") << kinds::check << 3 << true << "Select the 3 best answers.";
        QTest::newRow("check boxes without hint") << kinds::check << 2 << false << "Select the correct answers.";
        // Fill-in pages show the same text whether or not the hint is on.
        QTest::newRow("fill-in ignores the hint") << kinds::fill << 0 << true << "Type the answer into the box";
    }
    void instructions()
    {
        QFETCH(QString, kind);
        QFETCH(int, correct);
        QFETCH(bool, hint);
        QFETCH(QString, instruction);
        QuestionPage pg = basePage(kind, 3, correct);
        pg.numberHint = hint;
        QuestionRecord w = threeAnswers();
        QCOMPARE(instructionOf(build_question_html(pg, w, w)), instruction);
    }

    // The notice shows for a non-blank exhibit in slot 1 or any diagram that would be displayed.
    // An exhibit in slot 2 alone, a slot of spaces and the placeholders 1900, 2950 and xxsim give
    // no notice. A tutor of " vid " counts as set. With both notices, the exhibit notice comes
    // first.
    void notices_data()
    {
        QTest::addColumn<QStringList>("exhibits");
        QTest::addColumn<QStringList>("diagrams");
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<QString>("notices");
        const QString ex = QStringLiteral("<br><center><b>Please Scroll Down to See Exhibits and/or Diagrams");
        const QString tu = QStringLiteral("<br><center><b>Please Scroll Down to See Online Tutor");
        QTest::newRow("nothing") << QStringList{"", "", ""} << QStringList{"", "", ""} << "" << "";
        QTest::newRow("exhibit 1") << QStringList{"e.txt", "", ""} << QStringList{"", "", ""} << "" << ex;
        QTest::newRow("only exhibit 2") << QStringList{"", "e.txt", ""} << QStringList{"", "", ""} << "" << "";
        QTest::newRow("blank exhibit 1") << QStringList{"   ", "", ""} << QStringList{"", "", ""} << "" << "";
        QTest::newRow("diagram 3") << QStringList{"", "", ""} << QStringList{"", "", "d.gif"} << "" << ex;
        QTest::newRow("only placeholders") << QStringList{"", "", ""} << QStringList{"xxsim", "1900", "2950"} << "" << "";
        QTest::newRow("tutor") << QStringList{"", "", ""} << QStringList{"", "", ""} << " vid " << tu;
        QTest::newRow("both") << QStringList{"e.txt", "", ""} << QStringList{"d.gif", "", ""} << "vid" << ex + tu;
    }
    void notices()
    {
        QFETCH(QStringList, exhibits);
        QFETCH(QStringList, diagrams);
        QFETCH(QString, tutor);
        QFETCH(QString, notices);
        QuestionRecord w = threeAnswers();
        // The data lists are zero-based while record slots start at 1, hence i - 1.
        for (int i = 1; i <= 3; ++i) {
            w.exhibits[i] = exhibits[i - 1];
            w.diagrams[i] = diagrams[i - 1];
        }
        w.tutor = tutor;
        QCOMPARE(instructionOf(build_question_html(basePage(kinds::radio, 3, 1), w, w)), QStringLiteral("Select the 1 Best Answer.") + notices);
    }

    // Only exhibit 1 gets a link, and it comes before the diagrams. Diagram 2 holds the
    // placeholder 1900 and is skipped, so the headings read "Diagram  1" and "Diagram  3", each
    // with two spaces.
    void extras_exhibitLinkAndDiagrams()
    {
        QuestionRecord w = threeAnswers();
        w.exhibits[1] = QStringLiteral("ex1.txt");
        w.exhibits[2] = QStringLiteral("ex2.txt");  // exhibits 2 and 3 get no link on the question page
        w.diagrams[1] = QStringLiteral("net1.gif");
        w.diagrams[2] = QStringLiteral("1900");
        w.diagrams[3] = QStringLiteral("net3.gif");
        const QString extras = extrasOf(build_question_html(basePage(kinds::radio, 3, 1), w, w));
        QCOMPARE(extras, QStringLiteral("<hr><a href=\"javascript:; void(' ');\"id=\"Exhibit1\"onclick=myfunction()>Exhibit #  1 Click Here</a><br>")
                             + QStringLiteral("<hr>Diagram  1<br><img src=\"") + R + QStringLiteral("net1.gif\" alt=\"Diagram 1\"><p>")
                             + QStringLiteral("<hr>Diagram  3<br><img src=\"") + R + QStringLiteral("net3.gif\" alt=\"Diagram 3\"><p>"));
    }

    // Markers are matched exactly. Empty and all-space slots are hidden too, while "XXSIM" in
    // capitals counts as a file name and is shown.
    void diagramsSkipPlaceholdersAndMarkers_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("shown");
        // A row needs a name, so the empty string gets "empty". The all-space slot is named by its
        // spaces.
        for (const char *s : {"1900", "2950", "xxsim", "xxxdnd", "xxxmssim", "xxxmssim2", "winsim", "", "   "})
            QTest::newRow(*s ? s : "empty") << QString::fromLatin1(s) << false;
        QTest::newRow("picture") << "d.gif" << true;
        QTest::newRow("marker in capitals is a file name") << "XXSIM" << true;
    }
    void diagramsSkipPlaceholdersAndMarkers()
    {
        QFETCH(QString, slot);
        QFETCH(bool, shown);
        // Checks the predicate on its own and then the page built from it, so the two must agree.
        QCOMPARE(isShownDiagram(slot), shown);
        QuestionRecord w = threeAnswers();
        w.diagrams[2] = slot;
        const QString extras = extrasOf(build_question_html(basePage(kinds::radio, 3, 1), w, w));
        // The other diagram slots of threeAnswers are empty. The extras are therefore either
        // exactly this one diagram or nothing.
        QCOMPARE(extras, shown ? QStringLiteral("<hr>Diagram  2<br><img src=\"") + R + slot + QStringLiteral("\" alt=\"Diagram 2\"><p>") : QString());
    }

    // The name is kept when it ends in .wmv, .wav or .mp3 in any case; anything else gets ".wmv"
    // appended. For example, "a.avi" becomes "a.avi.wmv".
    void tutorBlock_data()
    {
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<QString>("address");
        const QString base = QStringLiteral("http://tutor.example/kavexTV/zerud/90002/");
        QTest::newRow("plain name gets .wmv") << "ospf_intro" << base + "ospf_intro.wmv";
        QTest::newRow(".wmv kept") << "a.wmv" << base + "a.wmv";
        QTest::newRow(".WMV any case") << "a.WMV" << base + "a.WMV";
        QTest::newRow(".wav") << "a.Wav" << base + "a.Wav";
        QTest::newRow(".mp3") << "a.mp3" << base + "a.mp3";
        QTest::newRow("other extension") << "a.avi" << base + "a.avi.wmv";
    }
    void tutorBlock()
    {
        QFETCH(QString, tutor);
        QFETCH(QString, address);
        QCOMPARE(tutorAddress(QStringLiteral("http://tutor.example"), QStringLiteral("90002"), tutor), address);
        QuestionRecord w = threeAnswers();
        w.tutor = tutor;
        QuestionPage pg = basePage(kinds::radio, 3, 1);
        // By default the tutor is a link that asks for a new window (target "_blank") and points
        // at the computed address.
        QCOMPARE(extrasOf(build_question_html(pg, w, w)),
                 QStringLiteral("<hr>\r\n<a target=\"_blank\" href=\"") + address + QStringLiteral("\"> \r\nClick Here to View the Online Tutor</a>\r\n"));
        // With embed on, the page holds a player object that does not start by itself. A link to
        // the player download page follows for when the tutor cannot be seen.
        pg.embed = true;
        QCOMPARE(extrasOf(build_question_html(pg, w, w)),
                 QStringLiteral("<hr>Click the Play Button to Start the Online Tutor<br><br>\r\n") + QStringLiteral("<center>\r\n")
                     + QStringLiteral("<object classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" id=\"MediaPlayer1\">\r\n")
                     + QStringLiteral("  <param name=\"AutoStart\" value=\"0\">\r\n") + QStringLiteral("  <param name=\"Filename\" value=\"") + address
                     + QStringLiteral("\">\r\n</object>\r\n</center>\r\n") + QStringLiteral("\r\n<br><p align=\"center\">\r\n")
                     + QStringLiteral("<a target=\"_blank\" href=\"http://player.example/get\">\r\nClick Here</a> If You Cannot See the Online Tutor</p>\r\n"));
    }

    // A font size of 0 is written as 12 pt. The font name goes into the style block as given,
    // spaces included.
    void styleBlock_smallFontBecomes12()
    {
        QuestionPage pg = basePage(kinds::radio, 3, 1);
        pg.fontSize = 0;
        pg.fontName = QStringLiteral("Times New Roman");
        QuestionRecord w = threeAnswers();
        QVERIFY(build_question_html(pg, w, w).startsWith(
            QStringLiteral("\r\n<style>\r\nBODY{font-size: 12 pt}\r\nTABLE{font-size: 12 pt}\r\nBODY{font-family:Times New Roman}\r\n</style>\r\n<table ")));
    }

    // Tab 1 is the question tab. Its picture is the "_active" one only when tab 1 is the active
    // tab.
    void tabStrip_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("picture");
        QTest::newRow("active tab") << 1 << "Question_active.gif";
        QTest::newRow("other tab active") << 2 << "Question.gif";
    }
    void tabStrip()
    {
        QFETCH(int, active);
        QFETCH(QString, picture);
        QCOMPARE(build_tab_strip(R, active), QStringLiteral("<tr><td align=top height=2><img  align=top onclick=\"tabclick(1)\" src=\"") + R + picture
                                                 + QStringLiteral("\" alt=\"Question\"></td></tr>"));
    }

    // A screen reader names each answer by its letter and its words, read from
    // the bank's markup; the visible text of the page is untouched.
    void answerLabels_data()
    {
        // The label strips tags, turns a line break or a picture into a single space between
        // words, and leaves "&gt;" as written. Bare quotes and ampersands are escaped, for example
        // "say \"yes\" & go" becomes "say &quot;yes&quot; &amp; go".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("radio, plain") << kinds::radio << "OSPF" << " aria-label=\"B. OSPF\" title=\"Alt+B\"";
        QTest::newRow("check box, inline markup") << kinds::check << "<code>show ip route</code> &gt; <b>all</b>"
                                                  << " aria-label=\"B. show ip route &gt; all\" title=\"Alt+B\"";
        QTest::newRow("quotes and ampersands") << kinds::radio << "say \"yes\" & go" << " aria-label=\"B. say &quot;yes&quot; &amp; go\" title=\"Alt+B\"";
        QTest::newRow("a picture in the answer") << kinds::check << "See <img src=\"a.gif\"> here" << " aria-label=\"B. See here\" title=\"Alt+B\"";
        QTest::newRow("line break") << kinds::radio << "one<br>two" << " aria-label=\"B. one two\" title=\"Alt+B\"";
    }
    void answerLabels()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, attributes);
        QuestionRecord w = threeAnswers();
        w.answers[2] = answer;
        const QString page = build_question_html(basePage(kind, 3, 1), w, w);
        const QString key = QStringLiteral("accesskey=\"b\"");
        // The label and title must follow the access key directly and end in a space, which fixes
        // where they sit in the input tag.
        QVERIFY2(page.contains(key + attributes + QStringLiteral(" ")), qPrintable(page));
        // The visible text after the label letter keeps the answer's markup unchanged.
        QVERIFY(page.contains(QStringLiteral(">B.\t") + answer + QStringLiteral("</option><br>")));
        // Every answer control of the page carries a label.
        QCOMPARE(page.count(QStringLiteral("<input")), page.count(QStringLiteral(" aria-label=\"")));
    }

    // The script is fixed text, so the test rebuilds it line by line and compares it exactly.
    void noSelectScript_lineEnds()
    {
        // Each line with the number of CR LF pairs that follow it.
        const QList<QPair<const char *, int>> lines = {
            {"<script language=JavaScript>", 1}, {"<!--", 2}, {"//Disable right mouse click Script", 2},
            {"var message='Function Disabled!';", 2}, {"///////////////////////////////////", 2}, {"function clickIE4(){", 1},
            {"if (event.button==2){", 1}, {"//alert(message);", 1}, {"return false;", 1}, {"}", 1}, {"}", 2}, {"function clickNS4(e){", 1},
            {"if (document.layers||document.getElementById&&!document.all){", 1}, {"if (e.which==2||e.which==3){", 1}, {"//alert(message);", 1},
            {"return false;", 1}, {"}", 1}, {"}", 1}, {"}", 2}, {"function ErrHandler(){", 1}, {"return true;", 1}, {"}", 1},
            {"window.onerror = ErrHandler", 1}, {"if (document.layers){", 1}, {"document.captureEvents(Event.MOUSEDOWN);", 1},
            {"document.onmousedown=clickNS4;", 1}, {"}", 1}, {"else if (document.all&&!document.getElementById){", 1},
            {"document.onmousedown=clickIE4;", 1}, {"}", 2}, {"document.oncontextmenu=new Function('return false')", 1},
            {"//document.oncontextmenu=new Function('alert(message);return false')", 2}, {"// -->", 1}, {"</script>", 2},
            {"<script language='JavaScript1.2'>", 2}, {"//Disable select-text script (IE4+, NS6+)", 2}, {"function disableselect(e){", 1},
            {"return false", 1}, {"}", 2}, {"function reEnable(){", 1}, {"return true", 1}, {"}", 2}, {"//if IE4+", 1},
            {"document.onselectstart=new Function ('return false')", 2}, {"//if NS6", 1}, {"if (window.sidebar){", 1},
            {"document.onmousedown = disableselect", 1}, {"document.onclick = reEnable", 1}, {"}", 1}, {"</script>", 2},
        };
        // Guards the table itself: a dropped or doubled line would otherwise change the expected
        // text without notice.
        QCOMPARE(lines.size(), 50);
        QString expected;
        for (const auto &l : lines)
            expected += QString::fromLatin1(l.first) + CR.repeated(l.second);
        const QString script = build_no_select_script();
        QCOMPARE(script, expected);
        // 65 line ends: 50 lines, 15 of which are followed by an empty line.
        QCOMPARE(script.count(CR), 65);
    }

    // Each line of the file is prefixed with CR LF and its own line end is dropped, so LF files
    // come out with CR LF too. Spaces and empty lines are kept: "a", "" and " b " give
    // "\r\na\r\n\r\n b ". An empty file gives an empty opening, while a file of one empty line
    // gives a single CR LF.
    void pageOpening_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("opening");
        QTest::newRow("CR LF lines") << QByteArray("<html>\r\n<body>\r\n<form name=\"frm\">\r\n") << "\r\n<html>\r\n<body>\r\n<form name=\"frm\">";
        QTest::newRow("LF lines") << QByteArray("<html>\n<body>\n") << "\r\n<html>\r\n<body>";
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << "\r\na\r\nb";
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n b \r\n") << "\r\na\r\n\r\n b ";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("one empty line") << QByteArray("\r\n") << "\r\n";
    }
    void pageOpening()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, opening);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("q_bottom.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        bool ok = false;
        // The folder is passed with its trailing slash, and the function reads q_bottom.ini from
        // it. ok is set true for every row, including the empty file.
        QCOMPARE(read_page_opening(dir.path() + QStringLiteral("/"), &ok), opening);
        QVERIFY(ok);
    }

    // A missing file also gives an empty text, but with ok false. This is how it differs from an
    // empty file.
    void pageOpening_missingFileGivesNothing()
    {
        QTemporaryDir dir;
        bool ok = true;
        QCOMPARE(read_page_opening(dir.path() + QStringLiteral("/"), &ok), QString());
        QVERIFY(!ok);
    }

    // The installed opening starts the form "frm" and leaves it open, and it ends without a line
    // end.
    void pageOpening_installedFileOpensTheForm()
    {
        bool ok = false;
        const QString opening = read_page_opening(QStringLiteral(KZ_SOURCE_DIR "/data/install/"), &ok);
        QVERIFY(ok);
        QVERIFY(opening.startsWith(CR));
        QVERIFY(!opening.endsWith(CR));
        QVERIFY(opening.contains(QStringLiteral("<form name=\"frm\"")));
        QVERIFY(!opening.contains(QStringLiteral("</form>")));
    }

    // Only the first picture is changed. The folder is inserted after the first double quote that
    // follows it, even one far later in the text. If no quote follows the picture, or there is no
    // picture at all, the text is unchanged.
    void imagePaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("changed");
        QTest::newRow("one picture") << "See <img src=\"a.gif\">." << "See <img src=\"" + R + "a.gif\">.";
        QTest::newRow("first picture only") << "<img src=\"a.gif\"> and <img src=\"b.gif\">"
                                            << "<img src=\"" + R + "a.gif\"> and <img src=\"b.gif\">";
        QTest::newRow("quote later in the text") << "<img src=a.gif> then \"x\"" << "<img src=a.gif> then \"" + R + "x\"";
        QTest::newRow("no quote after it") << "\"q\" <img src=a.gif>" << "\"q\" <img src=a.gif>";
        QTest::newRow("no picture") << "plain \"text\"" << "plain \"text\"";
    }
    void imagePaths()
    {
        QFETCH(QString, text);
        QFETCH(QString, changed);
        QCOMPARE(withImagePath(text, R), changed);
    }

    // Question, explanation and all six answers get the folder. Clue and reference keep their
    // pictures as written.
    void imagePaths_questionExplanationAndAnswersOnly()
    {
        QuestionRecord w;
        const QString pic = QStringLiteral("<img src=\"p.gif\">");
        const QString moved = QStringLiteral("<img src=\"") + R + QStringLiteral("p.gif\">");
        w.question = w.explanation = w.clue = w.reference = pic;
        for (int i = 1; i <= 6; ++i)
            w.answers[i] = pic;
        applyImagePaths(w, R);
        QCOMPARE(w.question, moved);
        QCOMPARE(w.explanation, moved);
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(w.answers[i], moved);
        QCOMPARE(w.clue, pic);
        QCOMPARE(w.reference, pic);
    }

    // A marker in diagram slot 1 decides first, even over a fill-in type. A type containing "fill"
    // in any case gives fill-in. Otherwise the page uses radio buttons only when the radio option
    // is on and at most one answer is correct; if not, it uses check boxes.
    void inputKind_data()
    {
        QTest::addColumn<QString>("qtype");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("radio");
        QTest::addColumn<QString>("kind");
        QTest::newRow("one correct") << "single_answer" << 1 << "" << true << kinds::radio;
        QTest::newRow("one correct, radio option off") << "single_answer" << 1 << "" << false << kinds::check;
        QTest::newRow("two correct") << "multi_answer" << 2 << "" << true << kinds::check;
        QTest::newRow("no correct flag") << "single_answer" << 0 << "" << true << kinds::radio;
        QTest::newRow("fill-in") << "Fill_in_the_blank" << 0 << "" << true << kinds::fill;
        QTest::newRow("fill-in with two flags") << "FILL" << 2 << "" << false << kinds::fill;
        QTest::newRow("drag and drop") << "single_answer" << 1 << "xxxdnd" << true << kinds::dragDrop;
        QTest::newRow("desktop simulator") << "multi_answer" << 2 << "xxxmssim" << true << kinds::msSim;
        QTest::newRow("second desktop simulator") << "single_answer" << 0 << "xxxmssim2" << true << kinds::msSim2;
        QTest::newRow("router simulator over fill-in") << "fill_in" << 0 << "xxsim" << true << kinds::sim;
        QTest::newRow("windowed simulator") << "single_answer" << 1 << "winsim" << false << kinds::winSim;
        QTest::newRow("marker compared exactly") << "single_answer" << 1 << "XXSIM" << true << kinds::radio;
    }
    void inputKind()
    {
        QFETCH(QString, qtype);
        QFETCH(int, correct);
        QFETCH(QString, marker);
        QFETCH(bool, radio);
        QFETCH(QString, kind);
        QuestionRecord r = threeAnswers();
        r.qtype = qtype;
        // Clears threeAnswers' flag on answer 2 before setting the first `correct` flags.
        // Otherwise that flag would add to the count.
        r.correct = {};
        for (int i = 1; i <= correct; ++i)
            r.correct[i] = 1;
        r.diagrams[1] = marker;
        // The third argument treats 0 correct as single, so "no correct flag" still gives radio
        // buttons.
        QCOMPARE(kz::inputKind(r, radio, correctCount(r) <= 1), kind);
    }

    // Each draw takes one scripted number. Not shuffling takes none, so all 5 are left.
    // "No_Reorder" and fill-in still make their four draws, leaving 1, and then return the plain
    // order.
    void displayOrder_data()
    {
        QTest::addColumn<QString>("qtype");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<int>("drawsLeft");  // of the five scripted numbers
        QTest::newRow("swap draw") << "single_answer" << true << QList<int>{2, 1, 3, 4, 5, 6} << 1;
        QTest::newRow("not shuffled") << "single_answer" << false << QList<int>{1, 2, 3, 4, 5, 6} << 5;
        QTest::newRow("no_reorder drawn, then reset") << "No_Reorder" << true << QList<int>{1, 2, 3, 4, 5, 6} << 1;
        QTest::newRow("fill-in drawn, then reset") << "fill_in" << true << QList<int>{1, 2, 3, 4, 5, 6} << 1;
    }
    void displayOrder()
    {
        QFETCH(QString, qtype);
        QFETCH(bool, shuffle);
        QFETCH(QList<int>, order);
        QFETCH(int, drawsLeft);
        QuestionRecord r = threeAnswers();
        r.answers[4] = QStringLiteral("w");
        r.qtype = qtype;
        ScriptedRandom random;
        // Four answers: draws 4, 1, 3 and 2 swap 1<->4, 2<->1, 3<->3, 4<->2.
        random.values = {0.9, 0.0, 0.5, 0.3, 0.7};
        const auto got = kz::displayOrder(r, 4, shuffle, random);
        // Slot 0 of the result is unused; positions 1 to 6 are compared.
        QCOMPARE(QList<int>(got.begin() + 1, got.end()), order);
        QCOMPARE(int(random.values.size()), drawsLeft);
    }

    void displayOrder_drawnOverTheAnswerCountOnly()
    {
        QuestionRecord r = threeAnswers();
        ScriptedRandom random;
        // With three answers, 0.99 gives 3 each time. Swaps 1<->3, 2<->3 and 3<->3 turn 1,2,3 into
        // 3,1,2. Only three numbers are drawn, and 0.1 is not reached.
        random.values = {0.99, 0.99, 0.99, 0.1};  // r = 3, 3, 3: positions 4..6 never move
        const auto got = kz::displayOrder(r, 3, true, random);
        QCOMPARE(QList<int>(got.begin() + 1, got.end()), (QList<int>{3, 1, 2, 4, 5, 6}));
    }
};

// Every test here works on strings and files, so no windows are needed.
QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
