#include "history.h"

#include "shell/conversions.h"
#include "shell/wholefile.h"

#include <QFile>
#include <QFileInfo>

namespace kz {

QString historyHeader(const QString &student, const QString &testName)
{
    return QStringLiteral("<html><center><h2> History Report for ") + student + QStringLiteral(" </h2><h3> ") + testName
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
                   QString *failure)
{
    // 2. The old history, or a new one holding only the header, goes to the scratch copy.
    QByteArray old;
    {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            old = f.readAll();
            if (f.error() != QFileDevice::NoError) {
                if (failure)
                    *failure = QStringLiteral("could not be read");
                return false;
            }
        } else if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
            // Starting afresh would replace every earlier score with this one.
            if (failure)
                *failure = QStringLiteral("could not be read");
            return false;
        } else {
            old = header.toLatin1() + "\r\n";
        }
    }
    replaceWhole(scratch, old);
    // 3. to 7. Header, the new record, then every older line; the file is replaced whole.
    qsizetype firstEnd = old.indexOf('\n');
    QByteArray first = firstEnd < 0 ? old : old.left(firstEnd);
    QByteArray rest = firstEnd < 0 ? QByteArray() : old.mid(firstEnd + 1);
    if (first.endsWith('\r'))
        first.chop(1);
    if (replaceWhole(file, first + "\r\n" + recordLine.toLatin1() + "\r\n" + rest) == WriteFault::None)
        return true;
    if (failure)
        *failure = QStringLiteral("could not be written");
    return false;
}

}  // namespace kz
