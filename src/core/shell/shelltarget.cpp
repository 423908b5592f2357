/*
 * Turns a target text into what the desktop's open operation receives. shellTargetUrl sorts web
 * and mail addresses, "file:" addresses, other schemes and plain paths, and resolves local names
 * against a folder. documentTarget swaps a bare help file name for the HTML guide's address.
 * mailtoTarget builds a "mailto:" text whose values are percent-encoded. The three functions share
 * no state.
 */
#include "shelltarget.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kz {

QUrl shellTargetUrl(const QString &target, const QString &currentDir)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return {};
    const QString lower = t.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("mailto:"))) {
        QUrl u(t, QUrl::TolerantMode);
        return u.isValid() ? u : QUrl();
    }

    QString path = t;
    if (lower.startsWith(QLatin1String("file:"))) {
        // "file:///" + a folder that itself starts with "/" gives four slashes;
        // keep one, and turn %20 and friends back into characters.
        path = QUrl::fromPercentEncoding(t.mid(5).toUtf8());
        path.remove(QRegularExpression(QStringLiteral("^[/\\\\]+")));
#ifndef Q_OS_WIN
        path.prepend(QLatin1Char('/'));
#endif
    } else if (QRegularExpression(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]+:")).match(t).hasMatch()
               && !QRegularExpression(QStringLiteral("^[a-zA-Z]:[/\\\\]")).match(t).hasMatch()) {
        // The pattern needs two or more characters before the colon, so "ftp:" counts as a scheme
        // while a drive letter such as "C:" does not.
        return {};  // some other scheme: not ours to hand over
    }
    path = QDir::fromNativeSeparators(path);
    // A relative path is taken against currentDir; an absolute one ignores it.
    const QFileInfo fi(QDir(currentDir), path);
    if (!fi.exists())
        return {};
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

QString documentTarget(const QString &target, const QString &programFolder)
{
    // Only a plain help file name, as the windows name it; addresses and paths stay.
    const QString name = target.trimmed();
    // The untrimmed original is returned for any name that is not a bare ".chm" file.
    if (!name.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive) || name.contains(QLatin1Char(':'))
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return target;
    QString folder = QDir::fromNativeSeparators(programFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QStringLiteral("file:///") + folder + QStringLiteral("docs/guide/index.html");
}

QString mailtoTarget(const QString &recipient, const QList<QPair<QString, QString>> &fields)
{
    // "@" and "+" stay readable in the recipient; "?", "&" and "#" are encoded so they cannot
    // start fields.
    QString target = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@+"));
    QChar separator = QLatin1Char('?');
    for (const auto &[key, value] : fields) {
        // The first field follows "?" and later ones follow "&", as in
        // "mailto:a@b?subject=x&BODY=y".
        target += separator + key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
        separator = QLatin1Char('&');
    }
    return target;
}

}  // namespace kz
