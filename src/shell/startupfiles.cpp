#include "startupfiles.h"

#include "conversions.h"
#include "errorlog.h"
#include "maker.h"
#include "program.h"
#include "shelltarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace kz {

namespace {
// Text files of the installation are in the system's 8-bit code page; Latin-1
// reads any bytes without failing. Reading stops at 1 MB: these files hold a few lines.
QStringList readLines(QFile &f)
{
    const QByteArray bytes = f.read(1 << 20);
    QString text = QString::fromLatin1(bytes);
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    // A final line end does not start another line.
    if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        lines.removeLast();
    return lines;
}
}  // namespace

EditionInfo readEditionFile(const QString &path)
{
    EditionInfo e;
    QFileInfo fi(path);
    if (!fi.exists())
        return e;
    e.exists = true;
    QFile f(path);
    QStringList lines;
    if (fi.isDir() || !f.open(QIODevice::ReadOnly))
        e.errors << errPathFileAccess;
    else
        lines = readLines(f);
    if (lines.size() >= 1)
        e.code = lines[0];
    else
        e.errors << errInputPastEnd;
    if (lines.size() >= 2)
        e.support = lines[1];
    else
        e.errors << errInputPastEnd;
    e.foreign = vbTrim(e.support).toUpper() != QLatin1String("KAVEX");
    return e;
}

PartnerInfo readPartnerTagFile(const QString &path)
{
    PartnerInfo p;
    QFileInfo fi(path);
    if (!fi.exists())
        return p;
    QFile f(path);
    if (fi.isDir() || !f.open(QIODevice::ReadOnly)) {
        p.error = errPathFileAccess;
        return p;
    }
    for (const QString &line : readLines(f)) {
        if (line.contains(QLatin1String("_plw"), Qt::CaseInsensitive)) {
            p.found = true;
            p.code = QStringLiteral("plw");
            break;
        }
    }
    return p;
}

QString surveyAddress(const Program &p, const QString &email)
{
    QString name = p.header.test_name;
    name.replace(QLatin1Char('#'), QLatin1String("%23"));
    return maker::surveyPage() + QStringLiteral("?prodid=") + p.header.product_number + QStringLiteral("&email=")
        + email + QStringLiteral("&name=") + name;
}

QString supportMailTarget(const Program &p)
{
    QString recipient = maker::supportAddress;
    // The address may come from a file anyone can drop in the current folder;
    // mailtoTarget encodes it so it cannot add fields (such as an attachment).
    if (p.foreign_edition && !vbTrim(p.edition_support).isEmpty())
        recipient = vbTrim(p.edition_support);
    const QString crlf = QStringLiteral("\r\n");
    const QString body = QStringLiteral("Place question or comment here:") + crlf.repeated(6) + QStringLiteral("Test_Name=")
        + p.header.title_name + crlf + QStringLiteral("Version:   ") + p.header.version
        + QStringLiteral("   Check for new versions regularly.") + crlf + QStringLiteral("Part_Number=") + p.header.test_number + crlf;
    return mailtoTarget(recipient, {{QStringLiteral("subject"), QStringLiteral("Assistance Requested")}, {QStringLiteral("BODY"), body}});
}

bool probeWritePermission(const QString &folder, int *error)
{
    const QString path = QDir(folder).filePath(QStringLiteral("file.wrt"));
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("TEST\r\n");
            f.close();
        } else if (error) {
            *error = errPermissionDenied;
        }
    }
    return QFileInfo::exists(path);
}

}  // namespace kz
