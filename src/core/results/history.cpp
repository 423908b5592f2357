#include "history.h"

#include "shell/conversions.h"
#include "shell/safefile.h"

#include <QFile>
#include <QFileInfo>

namespace kz {

namespace {
// The history is a Latin-1 file: a letter beyond Latin-1 in a student's name
// becomes a character reference, so the page still shows it.
QString latin1Html(const QString &text)
{
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c > 0xFF)
            out += QStringLiteral("&#") + QString::number(quint32(c)) + QLatin1Char(';');
        else
            out += QChar(c);
    }
    return out;
}
}  // namespace

QString historyHeader(const QString &student, const QString &testName)
{
    return QStringLiteral("<html><center><h2> History Report for ") + latin1Html(student) + QStringLiteral(" </h2><h3> ") + testName
        + QStringLiteral(" </h3></center>Best Possible Result 100%<hr align=left width=100% size=15 NOSHADE COLOR=RED><hr><p>&nbsp;</p></html>");
}

QString historyRecordLine(const HistoryRecord &r)
{
    QString line;
    if (r.quizOption >= 1 && r.quizOption <= 4)
        line += QStringLiteral("<p><b> Quiz ") + QChar(u'A' + r.quizOption - 1) + QStringLiteral(" - Results:</b><br>");
    else
        line += QStringLiteral("<p><b> ") + QStringLiteral("Final Exam") + QStringLiteral(" - Results:</b><br>");
    line += vbStr(qint64(r.percent)) + QStringLiteral("%&nbsp;&nbsp;");
    line += QStringLiteral("(") + QString::number(r.right) + QStringLiteral("/") + QString::number(r.asked) + QStringLiteral(")");
    line += QStringLiteral("&nbsp;&nbsp;-&nbsp;&nbsp;Date: ") + weekdayName(r.when.date()) + QStringLiteral(" ") + generalDateTime(r.when);
    line += QStringLiteral("<hr align=left width=") + QString::number(r.percent) + QStringLiteral("% size=15 NOSHADE COLOR=NAVY>");
    if (!r.scoreTexts.isEmpty()) {
        line += QStringLiteral("<b>") + QStringLiteral(" Module Results:</b><table border=0 cellpadding=0 cellspacing=0 style=\"border-collapse: collapse\" "
                                                     "bordercolor=#111111 width=50% id=AutoNumber1> <tr> <td width=50 align=center><u>&nbsp;% </u></td>   "
                                                     "<td><u>&nbsp;Exam Module </u></td></tr>");
        for (int i = 0; i < r.scoreTexts.size() && i < r.categoryNames.size(); ++i)
            line += QStringLiteral("<tr>") + QStringLiteral("<td  align=center>") + r.scoreTexts[i] + QStringLiteral("</td>") + QStringLiteral("<td>")
                + r.categoryNames[i] + QStringLiteral("</td>") + QStringLiteral("</tr>");
        line += QStringLiteral("</table><p>&nbsp;</p>");
    }
    return line;
}

bool appendHistory(const QString &file, const QString &scratch, const QString &header, const QString &recordLine,
                   QString *failure, QString *refused)
{
    const auto fail = [&](const QString &why) {
        if (failure)
            *failure = why;
        return false;
    };
    // 1. A planted name leaves both files alone.
    const FileCheck check = checkStudentFile(file);
    const FileRefusal planted = check.refusal != FileRefusal::None ? check.refusal
        : check.exists && !check.regular                          ? FileRefusal::NotRegular
                                                                  : FileRefusal::None;
    if (planted != FileRefusal::None) {
        const QString text = reportRefusal(file, planted);
        if (refused)
            *refused = text;
        return fail(QStringLiteral("could not be read"));
    }
    QFile old;
    QString why;
    const bool hadOld = openStudentFile(old, file, QIODevice::ReadOnly, &why);
    // Starting afresh would replace every earlier score with this one.
    if (!hadOld && (check.exists || !why.isEmpty()))
        return fail(QStringLiteral("could not be read"));
    WholeFileWriter out(file);
    if (out.open(&why) != WholeFileWriter::Ok) {
        if (refused)
            *refused = why;
        return fail(QStringLiteral("could not be written"));
    }
    // 2. The old history, or a new one holding only the header, goes to the
    // scratch copy; a scratch name held by something else is noted and skipped.
    QFile copy;
    QString scratchWhy;
    bool copying = createScratchFile(copy, scratch, &scratchWhy);
    // 3. to 7. Header, the new record, then every older line. The old file is
    // read once in pieces, so even a huge history costs little memory.
    const QByteArray record = recordLine.toLatin1();
    bool firstLineDone = false;
    bool heldCR = false;  // a CR at the end of a piece may end the first line
    auto take = [&](QByteArray piece) {
        if (copying && copy.write(piece) != piece.size())
            copying = false;
        if (firstLineDone) {
            out.write(piece);
            return;
        }
        if (heldCR)
            piece.prepend('\r');
        heldCR = false;
        const qsizetype end = piece.indexOf('\n');
        if (end < 0) {
            heldCR = piece.endsWith('\r');
            out.write(heldCR ? piece.chopped(1) : piece);
            return;
        }
        QByteArray first = piece.left(end);
        if (first.endsWith('\r'))
            first.chop(1);
        out.write(first + "\r\n" + record + "\r\n");
        out.write(piece.mid(end + 1));
        firstLineDone = true;
    };
    bool readOk = true;
    if (hadOld) {
        constexpr qint64 kPiece = 64 * 1024;
        for (;;) {
            const QByteArray piece = old.read(kPiece);
            if (piece.isEmpty()) {
                readOk = old.error() == QFileDevice::NoError;
                break;
            }
            take(piece);
        }
    } else {
        take(header.toLatin1() + "\r\n");
    }
    if (!firstLineDone)
        out.write("\r\n" + record + "\r\n");
    if (!copying && copy.isOpen()) {
        copy.close();
        QFile::remove(scratch);  // half a copy is no copy
    }
    if (refused)
        *refused = scratchWhy;
    if (!readOk) {
        out.cancel();
        return fail(QStringLiteral("could not be read"));
    }
    if (out.commit() != WholeFileWriter::Ok)
        return fail(QStringLiteral("could not be written"));
    return true;
}

}  // namespace kz
