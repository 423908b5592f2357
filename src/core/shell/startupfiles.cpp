#include "startupfiles.h"

#include "conversions.h"
#include "errorlog.h"
#include "maker.h"
#include "program.h"
#include "safefile.h"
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
    // A FIFO, a device or another user's link in its place is no edition: it
    // is left alone (a FIFO would block the start for good).
    const FileCheck check = checkStudentFile(path);
    if (!check.exists)
        return e;
    QFile f;
    QStringList lines;
    if (!openStudentFile(f, path, QIODevice::ReadOnly, &e.refused)) {
        if (!e.refused.isEmpty())
            return e;
        e.errors << errPathFileAccess;
    } else {
        lines = readLines(f);
    }
    e.exists = true;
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
    QFile f;
    if (!openStudentFile(f, path, QIODevice::ReadOnly, &p.refused)) {
        if (!p.refused.isEmpty() || QFileInfo::exists(path))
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

QString surveyAddress(const TestHeader &header, const QString &email)
{
    // Each value is encoded whole: an address or a name holding "&", "#", "="
    // or "+" must not add, cut or change fields of the query.
    const auto encoded = [](const QString &value, const QByteArray &keep = {}) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
    };
    return maker::surveyPage() + QStringLiteral("?prodid=") + encoded(header.product_number) + QStringLiteral("&email=")
        + encoded(email, "@") + QStringLiteral("&name=") + encoded(header.test_name);
}

QString supportMailTarget(const Edition &edition, const TestHeader &header)
{
    QString recipient = maker::supportAddress;
    // The address may come from a file anyone can drop in the current folder;
    // mailtoTarget encodes it so it cannot add fields (such as an attachment).
    if (edition.foreign_edition && !vbTrim(edition.edition_support).isEmpty())
        recipient = vbTrim(edition.edition_support);
    const QString crlf = QStringLiteral("\r\n");
    const QString body = QStringLiteral("Place question or comment here:") + crlf.repeated(6) + QStringLiteral("Test_Name=")
        + header.title_name + crlf + QStringLiteral("Version:   ") + header.version
        + QStringLiteral("   Check for new versions regularly.") + crlf + QStringLiteral("Part_Number=") + header.test_number + crlf;
    return mailtoTarget(recipient, {{QStringLiteral("subject"), QStringLiteral("Assistance Requested")}, {QStringLiteral("BODY"), body}});
}

bool probeWritePermission(const QString &folder, int *error, QString *refused)
{
    const QString path = QDir(folder).filePath(QStringLiteral("file.wrt"));
    QString why;
    const FileCheck check = checkStudentFile(path);
    if (check.refusal == FileRefusal::None && check.exists && !check.regular)
        why = reportRefusal(path, FileRefusal::NotRegular);
    else if (check.refusal != FileRefusal::None)
        why = reportRefusal(path, check.refusal);
    if (!why.isEmpty()) {
        // Nothing is created through a link or in place of a special file.
        if (error)
            *error = errPathFileAccess;
        if (refused)
            *refused = why;
        return false;
    }
    if (!check.exists) {
        QFile f;
        if (createScratchFile(f, path, refused)) {
            f.write("TEST\r\n");
            f.close();
        } else if (error) {
            *error = errPermissionDenied;
        }
    }
    return checkStudentFile(path).regular;
}

}  // namespace kz
