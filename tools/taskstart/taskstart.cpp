#include "taskstart.h"

#include "shell/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace kz::taskstart {

namespace {
// Definitions are a few kilobytes; anything far larger is not ours.
constexpr qint64 kMaxDefinitionBytes = 256 * 1024;
}  // namespace

QString taskCodeFromArguments(const QStringList &argumentsAfterProgram)
{
    return argumentsAfterProgram.join(QLatin1Char(' ')).trimmed();
}

bool isValidTaskCode(const QString &code)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return allowed.match(code).hasMatch();
}

QString codeForMessage(const QString &code)
{
    QString shown = code;
    for (QChar &c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return shown.size() > 40 ? shown.left(40) + QStringLiteral("...") : shown;
}

Located locateDefinition(const QString &folder, const QString &subfolder, const QString &code,
                         const QString &what)
{
    if (code.isEmpty())
        return {{}, QStringLiteral("No %1 was named when this program was started.").arg(what)};
    if (!isValidTaskCode(code))
        return {{}, QStringLiteral("\"%1\" is not a valid %2 code.").arg(codeForMessage(code), what)};
    const QString wanted = QDir(folder).filePath(subfolder + QLatin1Char('/') + code + QStringLiteral(".json"));
    const QString found = findFileIgnoringCase(wanted);
    if (!QFileInfo(found).isFile())
        return {{}, QStringLiteral("The %1 \"%2\" is not installed: %3 was not found.")
                        .arg(what, code, QDir::toNativeSeparators(wanted))};
    return {found, {}};
}

JsonRead readJsonObject(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("the file could not be opened (%1)").arg(f.errorString())};
    if (f.size() > kMaxDefinitionBytes)
        return {{}, QStringLiteral("the file is larger than %1 KB").arg(kMaxDefinitionBytes / 1024)};
    const QByteArray bytes = f.read(kMaxDefinitionBytes + 1);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        return {{}, QStringLiteral("the file is not valid JSON (%1 at character %2)").arg(err.errorString()).arg(err.offset)};
    if (!doc.isObject())
        return {{}, QStringLiteral("the file does not hold a JSON object")};
    return {doc.object(), {}};
}

QString resultPath(const QString &folder, const QString &fileName)
{
    return findFileIgnoringCase(QDir(folder).filePath(fileName));
}

bool writeResult(const QString &folder, const QString &fileName, bool success, QString *refused, const QStringList &misplaced)
{
    const QString value = success ? QStringLiteral("Success") : QStringLiteral("Failure");
    QList<QPair<QString, QString>> keys{{QStringLiteral("result"), value}};
    if (!misplaced.isEmpty()) {
        QStringList items;
        for (QString item : misplaced)
            items << item.replace(QLatin1Char('|'), QLatin1Char('/')).simplified();
        keys.append({QStringLiteral("misplaced"), items.join(QStringLiteral(" | "))});
    }
    return writeIniFile(resultPath(folder, fileName), {{QStringLiteral("Answer"), keys}}, refused);
}

}  // namespace kz::taskstart
