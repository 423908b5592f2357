#include "inifile.h"

#include "conversions.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kz {

QString findFileIgnoringCase(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
    const QDir dir = fi.dir();
    const QStringList matches = dir.entryList({fi.fileName()}, QDir::Files | QDir::Hidden | QDir::System,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QString &m : matches) {
        if (m.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(m);
    }
    return path;
}

namespace {
// The value of key in section, or nothing when either is missing.
std::optional<QString> lookUp(const QString &section, const QString &key, const QString &fileName)
{
    // A result file planted as a FIFO, a device or another user's link reads as no file.
    QFile f;
    if (!openStudentFile(f, findFileIgnoringCase(fileName), QIODevice::ReadOnly))
        return std::nullopt;
    // Result files are small; a huge or endless file is read only in part. The
    // read asks for no more than the file holds (a buffer of the whole limit
    // for every lookup of a few-line file would be waste), and the lines are
    // looked at in place: a file of millions of empty lines must not become
    // millions of strings.
    const qint64 want = qBound<qint64>(0, f.size(), kIniReadLimit);
    const QString text = QString::fromUtf8(f.read(want));
    bool inSection = false;
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        // trimmed() also drops the '\r' of a CR LF ending.
        const QStringView t = line.trimmed();
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            const QStringView name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || t.startsWith(u';'))
            continue;
        const qsizetype eq = t.indexOf(u'=');
        if (eq < 0)
            continue;
        if (t.left(eq).trimmed().compare(wantKey, Qt::CaseInsensitive) != 0)
            continue;
        QString value = t.mid(eq + 1).trimmed().toString();
        // A value in matching quotes loses them, as the platform reader does.
        if (value.size() >= 2 && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                                  || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}
}  // namespace

QString readIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName, int bufferSize)
{
    const QString value = lookUp(section, key, fileName).value_or(defaultValue);
    return value.left(qMax(0, bufferSize - 1));
}

QString iniValue(const QString &section, const QString &key, const QString &fileName)
{
    const QString raw = readIniString(section, key, fileName, fileName, 60);
    // The value ends at a NUL; blanks before it are trimmed only then, so
    // "Success \0" reads as "Success".
    const qsizetype nul = raw.indexOf(QChar(0));
    return vbTrim(nul < 0 ? raw : raw.left(nul));
}

bool writeIniFile(const QString &path, const QList<IniSection> &sections, QString *refused)
{
    QByteArray out;
    for (const auto &s : sections) {
        out += '[' + s.first.toUtf8() + "]\r\n";
        for (const auto &kv : s.second) {
            // A line end inside a value would start a new line; keep it on one line.
            QString value = kv.second;
            value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            out += kv.first.toUtf8() + '=' + value.toUtf8() + "\r\n";
        }
    }
    return replaceWhole(path, out, refused) == WriteFault::None;
}

}  // namespace kz
