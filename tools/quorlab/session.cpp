#include "session.h"

#include "shell/inifile.h"
#include "shell/safefile.h"
#include "testrun/judging.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace quorlab {

namespace {
constexpr qint64 kMaxTaskBytes = 64 * 1024;

QString shownName(const QString &name)
{
    QString s = name.left(40);
    if (name.size() > 40)
        s += QStringLiteral("...");
    return s;
}

QString decodeText(const QByteArray &bytes)
{
    // The exam engine may write UTF-8 or the Western code page; the latter is read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}
}  // namespace

Session openSession(const QString &programFolder, const QString &labName)
{
    Session s;
    const QString name = labName.trimmed();
    QString reason;
    if (name.isEmpty()) {
        reason = QStringLiteral("No lab was named: this is a default router.");
    } else {
        const LabFile file = readLab(programFolder, name);
        if (!file.found) {
            reason = QStringLiteral("Lab \"%1\" is unknown: this is a default router.").arg(shownName(name));
        } else if (!file.valid) {
            reason = QStringLiteral("Lab \"%1\" could not be read (%2): this is a default router.").arg(shownName(name), file.error);
        } else {
            auto engine = std::make_unique<RouterEngine>(file.lab);
            QString error;
            if (engine->loadStartupConfig(&error)) {
                s.engine = std::move(engine);
                s.labUsed = true;
                s.notice = file.lab.title.isEmpty() ? QStringLiteral("Lab \"%1\"").arg(name)
                                                    : QStringLiteral("Lab \"%1\": %2").arg(name, file.lab.title);
                return s;
            }
            reason = QStringLiteral("Lab \"%1\" could not be read (%2): this is a default router.").arg(shownName(name), error);
        }
    }
    s.engine = std::make_unique<RouterEngine>(defaultLab());
    s.notice = reason;
    return s;
}

TaskText readTaskFile(const QString &folder, const QString &fileName)
{
    TaskText t;
    const QString path = kz::findFileIgnoringCase(QDir(folder).filePath(fileName));
    if (!QFile::exists(path) && !kz::checkStudentFile(path).exists) {
        t.problem = QStringLiteral("The task file %1 was not found.").arg(fileName);
        return t;
    }
    // A FIFO, a device or another user's link in the task file's place is not read.
    QFile f;
    QString refused;
    if (!kz::openStudentFile(f, path, QIODevice::ReadOnly, &refused)) {
        t.problem = refused.isEmpty() ? QStringLiteral("The task file %1 could not be read.").arg(fileName)
                                      : QStringLiteral("The task file %1 was not read: %2").arg(fileName, refused);
        return t;
    }
    t.present = true;
    QByteArray bytes = f.read(kMaxTaskBytes + 1);
    const bool tooLong = bytes.size() > kMaxTaskBytes;
    bytes.truncate(kMaxTaskBytes);
    if (bytes.contains('\0')) {
        t.problem = QStringLiteral("The task file %1 is not text.").arg(fileName);
        return t;
    }
    QString text = decodeText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.text = text.trimmed();
    if (t.text.isEmpty())
        t.problem = QStringLiteral("The task file %1 is empty.").arg(fileName);
    else if (tooLong)
        t.problem = QStringLiteral("The task file %1 is longer than 64 KB; only its start is shown.").arg(fileName);
    return t;
}

int countGradingLines(const QString &folder)
{
    QFile f;
    if (!kz::openStudentFile(f, kz::findFileIgnoringCase(QDir(folder).filePath(QStringLiteral("answers.txt"))), QIODevice::ReadOnly))
        return -1;
    int n = 0;
    const QString text = decodeText(f.read(kMaxTaskBytes));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString key, expected;
        if (!line.trimmed().isEmpty() && kz::parseGradingLine(line.trimmed(), &key, &expected))
            ++n;
    }
    return n;
}

}  // namespace quorlab
