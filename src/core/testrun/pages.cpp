/*
 * Builds the HTML text of one question page from a working copy of a question record, plus the
 * small pieces the page needs: the tab picture, the script that blocks right-click and text
 * selection, the embedded media player and the online tutor address. inputKind and displayOrder
 * decide how answers are taken and in which order they appear, and applyImagePaths prefixes
 * picture addresses with the resource folder; build_question_html then assembles the page in
 * numbered steps from a QuestionPage and two records. The working record supplies the texts and
 * the stored record supplies the boxes already checked or the text already typed, so both must
 * hold the answers in the same order.
 */
#include "pages.h"

#include "shell/conversions.h"
#include "shell/seams.h"

#include <QFile>
#include <QRegularExpression>

namespace kz {

namespace {
// A single double quote, used to wrap attribute values while the markup is joined together.
const QString Q = QStringLiteral("\"");

// The number as vbStr writes it, with the surrounding blanks trimmed, for use inside attribute
// values and script lines.
QString trimStr(qint64 n)
{
    return vbTrim(vbStr(n));
}

// Text for an attribute value: the bank's markup read as words, quoted safely.
QString attributeText(const QString &markup)
{
    // Any tag left after markupToLine is removed and runs of whitespace collapse to single blanks,
    // so the attribute carries only the words.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString t = markupToLine(markup).remove(tag).simplified();
    // The ampersand is escaped first; escaping it after the other characters would turn "&quot;"
    // into "&amp;quot;".
    return t.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// What assistive technology reads for an answer, and the tooltip that names
// its key: the name is the letter and the answer as the page shows them.
QString answerAttributes(const QString &label, const QString &answer)
{
    // Only the first character of the label is used, so a label "A.\t" with answer "Blue" gives
    // aria-label "A. Blue" and title "Alt+A".
    const QString letter = label.left(1).toUpper();
    return QStringLiteral(" aria-label=\"") + attributeText(letter + QStringLiteral(". ") + answer) + QStringLiteral("\" title=\"Alt+")
        + letter + QStringLiteral("\"");
}
}  // namespace

// Radio buttons are used only when the radio option is on and the question has a single correct
// answer; otherwise check boxes. A fill-in record overrides both, and a simulator marker in
// diagram slot 1 overrides everything, so a fill-in record that also carries a marker becomes that
// simulator kind.
QString inputKind(const QuestionRecord &r, bool radioOption, bool singleAnswer)
{
    QString kind = (radioOption && singleAnswer) ? kinds::radio : kinds::check;
    if (isFillIn(r))
        kind = kinds::fill;
    // The marker is compared with the whole slot text; a slot holding a picture name matches none
    // and leaves the kind unchanged.
    const QString &m = r.diagrams[1];
    if (m == kMarkerDragDrop)
        kind = kinds::dragDrop;
    else if (m == kMarkerDesktopSim)
        kind = kinds::msSim;
    else if (m == kMarkerDesktopSim2)
        kind = kinds::msSim2;
    else if (m == kMarkerRouterSim)
        kind = kinds::sim;
    else if (m == kMarkerWinSim)
        kind = kinds::winSim;
    return kind;
}

// Index 0 is never moved, so the returned order always maps display position k to source position
// order[k] for k 1..6.
std::array<int, 7> displayOrder(const QuestionRecord &r, int answerCount, bool shuffle, Random &random)
{
    std::array<int, 7> order{0, 1, 2, 3, 4, 5, 6};
    if (shuffle) {
        // One swap per answer: position k trades places with a drawn position. With 4 answers and
        // a draw of 0.6, pick is int(2.4)+1 = 3, so positions k and 3 swap. qBound keeps the pick
        // inside 1..6.
        for (int k = 1; k <= answerCount; ++k) {
            const int pick = int(random.next() * answerCount) + 1;
            std::swap(order[k], order[qBound(1, pick, 6)]);
        }
    }
    // The shuffle is still drawn (and the generator advanced) for these records, but the result is
    // thrown away in favour of the identity order.
    if (isNoReorder(r) || isFillIn(r))
        order = {0, 1, 2, 3, 4, 5, 6};
    return order;
}

QString withImagePath(const QString &text, const QString &resourceFolder)
{
    // Only the first "<img src" is handled; later pictures in the same text keep their addresses
    // as written.
    const qsizetype img = text.indexOf(QLatin1String("<img src"));
    if (img < 0)
        return text;
    // The folder goes right after the opening quote, so `<img src="pic.gif">` with folder "res/"
    // becomes `<img src="res/pic.gif">`. Text with no quote after the tag comes back unchanged.
    const qsizetype quote = text.indexOf(QLatin1Char('"'), img);
    if (quote < 0)
        return text;
    QString out = text;
    out.insert(quote + 1, resourceFolder);
    return out;
}

// Rewrites the question, explanation and each of the answer positions in place; calling it twice
// on the same record would add the folder twice.
void applyImagePaths(QuestionRecord &w, const QString &resourceFolder)
{
    w.question = withImagePath(w.question, resourceFolder);
    w.explanation = withImagePath(w.explanation, resourceFolder);
    for (int i = 1; i <= kAnswerPositions; ++i)
        w.answers[i] = withImagePath(w.answers[i], resourceFolder);
}

// Reads at most 1 MiB of the file as UTF-8; text beyond that is not read.
QString read_page_opening(const QString &programFolder, bool *ok)
{
    QFile f(programFolder + QStringLiteral("q_bottom.ini"));
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    QString out;
    const QString text = QString::fromUtf8(f.read(1 << 20));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A file ending in a newline leaves an empty last piece after the split; dropping it avoids an
    // extra CR LF at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Each line loses a trailing carriage return and gains CR LF in front, so "a\r\nb\r\n" becomes
    // "\r\na\r\nb".
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out += CRLF + line;
    }
    if (ok)
        *ok = true;
    return out;
}

// Only tab 1 exists in the strip; when it is the active tab, ".gif" is cut off and "_active.gif"
// added, giving "Question_active.gif".
QString build_tab_strip(const QString &resourceFolder, int active)
{
    QString picture = QStringLiteral("Question.gif");
    if (active == 1)
        picture = picture.left(picture.size() - 4) + QStringLiteral("_active.gif");
    return QStringLiteral("<tr><td align=top height=2>") + QStringLiteral("<img  align=top onclick=") + Q
        + QStringLiteral("tabclick(") + QStringLiteral("1") + QStringLiteral(")") + Q + QStringLiteral(" src=") + Q
        + resourceFolder + picture + Q + QStringLiteral(" alt=\"Question\"") + QStringLiteral(">") + QStringLiteral("</td></tr>");
}

// Each entry is one script line and the number of CR LF pairs that follow it, so the blank lines
// of the block are kept exactly.
QString build_no_select_script()
{
    struct Line {
        const char *text;
        int ends;
    };
    static const Line lines[] = {
        {"<script language=JavaScript>", 1}, {"<!--", 2}, {"//Disable right mouse click Script", 2},
        {"var message='Function Disabled!';", 2}, {"///////////////////////////////////", 2}, {"function clickIE4(){", 1},
        {"if (event.button==2){", 1}, {"//alert(message);", 1}, {"return false;", 1}, {"}", 1}, {"}", 2},
        {"function clickNS4(e){", 1}, {"if (document.layers||document.getElementById&&!document.all){", 1},
        {"if (e.which==2||e.which==3){", 1}, {"//alert(message);", 1}, {"return false;", 1}, {"}", 1}, {"}", 1}, {"}", 2},
        {"function ErrHandler(){", 1}, {"return true;", 1}, {"}", 1}, {"window.onerror = ErrHandler", 1},
        {"if (document.layers){", 1}, {"document.captureEvents(Event.MOUSEDOWN);", 1}, {"document.onmousedown=clickNS4;", 1},
        {"}", 1}, {"else if (document.all&&!document.getElementById){", 1}, {"document.onmousedown=clickIE4;", 1}, {"}", 2},
        {"document.oncontextmenu=new Function('return false')", 1},
        {"//document.oncontextmenu=new Function('alert(message);return false')", 2}, {"// -->", 1}, {"</script>", 2},
        {"<script language='JavaScript1.2'>", 2}, {"//Disable select-text script (IE4+, NS6+)", 2},
        {"function disableselect(e){", 1}, {"return false", 1}, {"}", 2}, {"function reEnable(){", 1}, {"return true", 1},
        {"}", 2}, {"//if IE4+", 1}, {"document.onselectstart=new Function ('return false')", 2}, {"//if NS6", 1},
        {"if (window.sidebar){", 1}, {"document.onmousedown = disableselect", 1}, {"document.onclick = reEnable", 1}, {"}", 1},
        {"</script>", 2},
    };
    QString out;
    for (const Line &l : lines)
        out += QString::fromLatin1(l.text) + CRLF.repeated(l.ends);
    return out;
}

QString build_media_player_html(const QString &address)
{
    // The object has AutoStart set to 0, so the player waits for the candidate to press Play.
    return QStringLiteral("<center>") + CRLF
        + QStringLiteral("<object classid=\"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95\" id=\"MediaPlayer1\">") + CRLF
        + QStringLiteral("  <param name=\"AutoStart\" value=\"0\">") + CRLF + QStringLiteral("  <param name=\"Filename\" value=")
        + Q + address + Q + QStringLiteral(">") + CRLF + QStringLiteral("</object>") + CRLF + QStringLiteral("</center>") + CRLF;
}

// The tutor name is appended as given, with no extension and no escaping.
QString tutorBase(const QString &tutorSite, const QString &testNumber, const QString &tutor)
{
    return tutorSite + QStringLiteral("/kavexTV/zerud/") + testNumber + QStringLiteral("/") + tutor;
}

QString tutorAddress(const QString &tutorSite, const QString &testNumber, const QString &tutor)
{
    // The extension test is case-insensitive and looks anywhere in the name, so "intro" becomes
    // "intro.wmv" while "Talk.MP3" is left alone.
    QString a = tutorBase(tutorSite, testNumber, tutor);
    const QString up = tutor.toUpper();
    if (!up.contains(QLatin1String(".WMV")) && !up.contains(QLatin1String(".WAV")) && !up.contains(QLatin1String(".MP3")))
        a += QStringLiteral(".wmv");
    return a;
}

QString diagramAlt(int slot)
{
    return QStringLiteral(" alt=\"Diagram ") + trimStr(slot) + QStringLiteral("\"");
}

bool isShownDiagram(const QString &slot)
{
    // A blank slot or one of the listed reserved values is not drawn as a picture; the same check
    // decides both the scroll-down notice and the diagram pictures at the end of the page.
    const QString t = vbTrim(slot);
    if (t.isEmpty())
        return false;
    for (const char *reserved : {"2950", "1900", "xxsim", "xxxdnd", "xxxmssim", "xxxmssim2", "winsim"}) {
        if (t == QLatin1String(reserved))
            return false;
    }
    return true;
}

QString build_question_html(const QuestionPage &pg, const QuestionRecord &w, const QuestionRecord &stored)
{
    QString h;
    // A font size below 1 falls back to 12 points so the style block always holds a usable size.
    const int fontSize = pg.fontSize < 1 ? 12 : pg.fontSize;
    // 1. Style block.
    h += CRLF + QStringLiteral("<style>") + CRLF + QStringLiteral("BODY{font-size:") + vbStr(qint64(fontSize))
        + QStringLiteral(" pt}") + CRLF + QStringLiteral("TABLE{font-size:") + vbStr(qint64(fontSize)) + QStringLiteral(" pt}")
        + CRLF + QStringLiteral("BODY{font-family:") + pg.fontName + QStringLiteral("}") + CRLF + QStringLiteral("</style>") + CRLF;
    // 2. and 3.
    h += QStringLiteral("<table border=0 cellpadding=0 cellspacing=0 width=100% height=100% >");
    h += build_tab_strip(pg.resourceFolder, 1);
    // 4. Question cell.
    h += QStringLiteral("<tr><td valign=top>") + vbStr(qint64(pg.position)) + QStringLiteral(".) ") + w.question + QStringLiteral("<p>");
    // 5. Answer block.
    const QString &kind = pg.inputKind;
    // Checked state comes from the stored record, not the working copy, so an answer given earlier
    // shows again when the candidate returns to the question.
    auto checkedAt = [&](int i) { return stored.chosen[i] == 1 ? QStringLiteral("checked") : QString(); };
    // The access key is the lower-cased first character of the label, matching the "Alt+" letter
    // in the tooltip.
    auto key = [&](int i) { return pg.labels[i].left(1).toLower(); };
    // WinSim questions also get radio buttons, sharing the radio branch and its "radio" question
    // type.
    if (kind == kinds::radio || kind == kinds::winSim || kind == kinds::check) {
        const bool radio = kind != kinds::check;
        // The VBScript variables tell the page's own script how many answers there are and whether
        // they form one radio group or separate boxes.
        h += QStringLiteral("<SCRIPT LANGUAGE=VBScript>") + CRLF + QStringLiteral("varcount=") + trimStr(pg.answerCount) + CRLF
            + (radio ? QStringLiteral(" questiontype=\"radio\" </SCRIPT>") : QStringLiteral(" questiontype=\"multiple\" </SCRIPT>")) + CRLF;
        // Answers beyond kAnswerPositions are never written even if answerCount is larger.
        for (int i = 1; i <= pg.answerCount && i <= kAnswerPositions; ++i) {
            if (radio) {
                // All radio buttons share the name "radio1" so only one can be on; each value is
                // "V" plus its position.
                h += CRLF + QStringLiteral("<input ") + checkedAt(i) + QStringLiteral(" type=radio accesskey=") + Q + key(i) + Q
                    + answerAttributes(pg.labels[i], w.answers[i]) + QStringLiteral(" ") + QStringLiteral(" name=\"radio1\" value=V") + trimStr(i)
                    + QStringLiteral(">") + pg.labels[i]
                    + w.answers[i] + QStringLiteral("</option><br>");
            } else {
                // Each check box gets its own name "ans1", "ans2"... and its position as value, so
                // several can be sent together.
                h += QStringLiteral("<input type=checkbox accesskey=") + Q + key(i) + Q + answerAttributes(pg.labels[i], w.answers[i])
                    + QStringLiteral(" ") + checkedAt(i)
                    + QStringLiteral(" name=ans") + trimStr(i) + QStringLiteral(" value=") + trimStr(i) + QStringLiteral(">")
                    + pg.labels[i] + w.answers[i] + QStringLiteral("</option><br>") + CRLF;
            }
        }
    } else if (kind == kinds::fill) {
        // Quote marks are removed from the stored text because it is placed inside a quoted value
        // attribute.
        QString typed = stored.typed_answer;
        typed.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
        h += QStringLiteral("<SCRIPT LANGUAGE=VBScript>") + CRLF + QStringLiteral("varcount=1 ") + CRLF
            + QStringLiteral(" questiontype=\"fill\" </SCRIPT>") + CRLF + QStringLiteral("<p>&nbsp;</p>");
        h += QStringLiteral("<p align=center><input type=text name=txt_fill aria-label=\"Type the answer\" size=40 value=") + Q + typed + Q
            + QStringLiteral("></p onblur=alert(\"hi\")>") + QStringLiteral("<p align=center><b>Please Type Answer In Box Above</b></p>")
            + QStringLiteral("<br>");
    }
    // 6.
    h += QStringLiteral("</td></tr>");
    // 7. Instruction and notices.
    QString instruction;
    // With the number hint off, the instruction does not say how many answers to choose.
    const QString radioInstruction = pg.numberHint ? QStringLiteral("Select the 1 Best Answer.") : QStringLiteral("Select the correct answer.");
    if (kind == kinds::radio)
        instruction = radioInstruction;
    else if (kind == kinds::check)
        instruction = pg.numberHint ? QStringLiteral("Select the ") + trimStr(pg.correctCount) + QStringLiteral(" best answers.")
                                    : QStringLiteral("Select the correct answers.");
    else if (kind == kinds::fill)
        instruction = QStringLiteral("Type the answer into the box");
    else if (kind == kinds::dragDrop)
        instruction = QStringLiteral("Click the Next button when finished");
    else if (kind == kinds::winSim)
        instruction = QStringLiteral("Complete the Task Using the Simulator") + radioInstruction;
    else
        instruction = QStringLiteral("Complete the Task Using the Simulator");
    // Any shown diagram in any slot, or a non-blank first exhibit, adds the scroll-down notice.
    bool anyDiagram = false;
    for (int i = 1; i <= kSlots; ++i)
        anyDiagram = anyDiagram || isShownDiagram(w.diagrams[i]);
    QString notices;
    if (!vbTrim(w.exhibits[1]).isEmpty() || anyDiagram)
        notices += QStringLiteral("<br><center><b>Please Scroll Down to See Exhibits and/or Diagrams");
    if (!vbTrim(w.tutor).isEmpty())
        notices += QStringLiteral("<br><center><b>Please Scroll Down to See Online Tutor");
    h += QStringLiteral("<tr><td ><p align=center>") + instruction + notices + QStringLiteral("<zzexplanation>") + QStringLiteral("</td></tr>");
    // 8.
    h += QStringLiteral("</td></tr></table>") + CRLF;
    // 9. Focus script.
    h += QStringLiteral("<script language=vbscript>");
    // On load, focus goes to the Next button when the form's first element is a button, otherwise
    // to that first element; errors are ignored.
    for (const char *l : {"On Error Resume Next", "dim myDoc", "myDoc = document.frm.elements(0).type", "if myDoc = \"button\" then ",
                          "document.frm.NEXT.focus", "else", "document.frm.elements(0).focus", "end if"})
        h += QString::fromLatin1(l) + CRLF;
    h += QStringLiteral("</script>");
    // 10. Click script.
    h += QStringLiteral("<script language=javascript>") + CRLF + QStringLiteral("Function myfunction()") + CRLF + QStringLiteral("{") + CRLF
        + QStringLiteral("return 0;") + CRLF + QStringLiteral("};") + CRLF + QStringLiteral("</script>") + CRLF;
    // 11. Extras.
    h += CRLF;
    // Only the first exhibit slot is looked at; the page offers at most one exhibit link.
    if (!vbTrim(w.exhibits[1]).isEmpty()) {
        h += QStringLiteral("<hr>") + QStringLiteral("<a href=") + Q + QStringLiteral("javascript:; void(' ');") + Q + QStringLiteral("id=") + Q
            + QStringLiteral("Exhibit1") + Q + QStringLiteral("onclick=myfunction()>") + QStringLiteral("Exhibit # ") + vbStr(qint64(1))
            + QStringLiteral(" Click Here</a>") + QStringLiteral("<br>");
    }
    for (int i = 1; i <= kSlots; ++i) {
        // Each shown slot gets its own numbered heading and a picture whose address is the
        // resource folder followed by the slot text.
        if (isShownDiagram(w.diagrams[i]))
            h += QStringLiteral("<hr>Diagram ") + vbStr(qint64(i)) + QStringLiteral("<br>") + QStringLiteral("<img src=") + Q + pg.resourceFolder
                + w.diagrams[i] + Q + diagramAlt(i) + QStringLiteral("><p>");
    }
    // Embedded mode shows the media player and a link to the player download page; otherwise a
    // plain link opens the tutor address in a new window.
    if (!vbTrim(w.tutor).isEmpty()) {
        const QString address = tutorAddress(pg.tutorSite, pg.testNumber, w.tutor);
        if (pg.embed) {
            h += QStringLiteral("<hr>Click the Play Button to Start the Online Tutor<br><br>") + CRLF + build_media_player_html(address) + CRLF
                + QStringLiteral("<br><p align=\"center\">") + CRLF + QStringLiteral("<a target=\"_blank\" href=\"") + pg.playerDownloadPage
                + QStringLiteral("\">") + CRLF + QStringLiteral("Click Here</a> If You Cannot See the Online Tutor</p>") + CRLF;
        } else {
            h += QStringLiteral("<hr>") + CRLF + QStringLiteral("<a target=\"_blank\" href=\"") + address + QStringLiteral("\"> ") + CRLF
                + QStringLiteral("Click Here to View the Online Tutor</a>") + CRLF;
        }
    }
    // 12.
    h += QStringLiteral("</BODY>");
    return h;
}

}  // namespace kz
