/*
 * Builds a student's per-test file names and moves a test plan's answer flags between memory and a
 * text file of one CR LF line per record. Reading goes through openStudentFile and writing through
 * replaceWhole, so both pass the same file-name checks. studentNameForFiles hands typed names to
 * cleanStudentName.
 */
#include "studentfiles.h"

#include "setup/testplan.h"
#include "shell/conversions.h"
#include "shell/program.h"
#include "shell/wholefile.h"

#include <QFile>

namespace kz {

QString answerFlagsFileName(const QString &testNumber, const QString &student)
{
    return testNumber + QLatin1Char('.') + student + QStringLiteral(".results");
}

QString historyFileName(const QString &productNumber, const QString &student)
{
    return QStringLiteral("history.") + productNumber + QLatin1Char('.') + vbTrim(student) + QStringLiteral(".htm");
}

void readAnswerFlags(TestPlan &plan, const QString &fileName, QString *refused)
{
    auto &flags = plan.answer_flags;
    // Resetting all 1000 flags first means a missing, refused or short file leaves every unread
    // flag at "0".
    for (int k = 1; k <= kMaxQuestions; ++k)
        flags[k] = QStringLiteral("0");
    QFile f;
    if (!openStudentFile(f, fileName, QIODevice::ReadOnly, refused))
        return;
    int n = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine(4096);
        // Only the start of an overlong line matters; the rest still belongs to this line.
        for (QByteArray rest = line; !rest.endsWith('\n') && !f.atEnd();)
            rest = f.readLine(4096);
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.isEmpty() && f.atEnd())
            break;
        if (++n > kMaxQuestions)
            break;  // a line past the 1000th ends the reading
        const QString first = text.section(QLatin1Char(','), 0, 0);
        const double v = vbVal(vbTrim(first));
        // Only the first comma field counts; it is turned into a number and back, then trimmed, so
        // the flag keeps a normalised numeric text.
        flags[n] = vbTrim(vbStr(v));
    }
}

bool writeAnswerFlags(const TestPlan &plan, const QString &fileName, QString *refused)
{
    QByteArray out;
    out.reserve(12 * kMaxQuestions);
    for (int k = 1; k <= kMaxQuestions; ++k) {
        // The second field is the record number k, written the same way as the flag value.
        out += vbStr(vbVal(plan.answer_flags[k])).toLatin1() + ',' + vbStr(qint64(k)).toLatin1() + "\r\n";
    }
    return replaceWhole(fileName, out, refused) == WriteFault::None;
}

QString studentNameForFiles(const QString &typed)
{
    return cleanStudentName(typed);
}

}  // namespace kz
