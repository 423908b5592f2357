/*
 * Stores the upgrade check's reply as one quoted Latin-1 line, reads the offered version back as
 * the file's last line with the quotes removed, and compares versions by numeric value.
 * storeAndReadOffer chains the write and the read through the same path.
 */
#include "upgrade.h"

#include "shell/conversions.h"
#include "shell/wholefile.h"

#include <QRegularExpression>
#include <QStringList>

namespace kz {

QByteArray versionFileContent(const QString &reply)
{
    return (QStringLiteral("\"") + reply + QStringLiteral("\"\r\n")).toLatin1();
}

QString offeredVersion(const QByteArray &fileContent)
{
    // Example: the content written for reply 5.2 splits into the quoted 5.2 and an empty line; the
    // empty line is dropped and the quotes are removed, giving 5.2.
    QStringList lines = QString::fromLatin1(fileContent).split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString last = lines.isEmpty() ? QString() : lines.last();
    last.remove(QLatin1Char('"'));
    return last;
}

bool versionIsNewer(const QString &offered, const QString &current)
{
    return vbVal(offered) > vbVal(current);
}

QString storeAndReadOffer(const QString &path, const QString &reply, QString *refused)
{
    // Only a refused name stops here; other write results still go on to read the file, up to 64
    // KiB.
    if (replaceWhole(path, versionFileContent(reply), refused) == WriteFault::Refused)
        return {};
    QFile f;
    if (!openStudentFile(f, path, QIODevice::ReadOnly, refused))
        return {};
    return offeredVersion(f.read(1 << 16));
}

}  // namespace kz
