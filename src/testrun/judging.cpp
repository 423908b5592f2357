#include "judging.h"

#include "shell/conversions.h"
#include "shell/inifile.h"

#include <QDir>

namespace kz {

QString outIniPath(const QString &programFolder)
{
    QString folder = programFolder;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QDir::separator() + QStringLiteral("out.ini");
}

bool parseGradingLine(const QString &line, QString *key, QString *expected)
{
    const qsizetype bracket = line.indexOf(QLatin1Char(']'));
    if (bracket >= 0) {
        *key = line.mid(1, bracket - 1);
        *expected = line.mid(bracket + 1);
        return true;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        // The cut is made in the trimmed text, so blanks before the key cannot shift it.
        const QString t = vbTrim(line);
        const qsizetype p = t.indexOf(QLatin1Char('=')) + 1;
        *key = t.left(p - 1);
        *expected = t.right(qMax<qsizetype>(0, t.size() - p));
        return true;
    }
    return false;
}

bool routerSimIsRight(const QuestionRecord &working, const QString &outIni)
{
    bool right = true;
    for (int i = 1; i <= kAnswerPositions; ++i) {
        const QString &line = working.answers[i];
        if (line.isEmpty())
            continue;
        QString key, expected;
        if (!parseGradingLine(line, &key, &expected))
            continue;
        const QString got = iniValue(QStringLiteral("general"), key, outIni);
        if (vbTrim(got).toLower() != vbTrim(expected).toLower())
            right = false;
    }
    return right;
}

bool fillInIsRight(const QuestionRecord &working, const QString &typed)
{
    const QString want = vbTrim(typed).toUpper();
    for (int i = 1; i <= kAnswerPositions; ++i) {
        QString a = working.answers[i];
        a.replace(QChar(0x2013), QLatin1Char('-'));
        a = vbTrim(a).toUpper();
        if (!a.isEmpty() && a == want)
            return true;
    }
    return false;
}

bool resultFileSaysSuccess(const QString &file)
{
    return iniValue(QStringLiteral("Answer"), QStringLiteral("result"), file) == QLatin1String("Success");
}

QString taskResultFile(const QString &programFolder, const QuestionRecord &working)
{
    const QString &marker = working.diagrams[1];
    if (marker == kMarkerDragDrop)
        return outIniPath(programFolder);
    if (marker == kMarkerDesktopSim)
        return programFolder + QStringLiteral("Sims") + QDir::separator() + QStringLiteral("OUT.ini");
    if (marker == kMarkerDesktopSim2)
        return programFolder + QStringLiteral("OUT.ini");
    return {};
}

}  // namespace kz
