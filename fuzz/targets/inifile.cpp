#include "fuzzsupport.h"
#include "targets.h"

#include "shell/conversions.h"
#include "shell/inifile.h"
#include "testrun/judging.h"

#include <QDir>
#include <QRegularExpression>

// The INI value reader over any section, key, default, buffer size and file
// content (the fields in that order). Whatever the file holds, the answer
// fits the caller's buffer, the file is found under any case of its name, and
// what our writer puts is what the reader gives back.

namespace {
const char *const kTarget = "inifile";

QString text(const QByteArray &b)
{
    return QString::fromUtf8(b);
}

// A section or key our writer and reader agree on without quoting.
bool plainName(const QString &s)
{
    // Anchored on the whole text: "$" alone would also accept a name ending in a line feed.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.-]{1,40}")));
    return plain.match(s).hasMatch();
}
}  // namespace

int kzFuzz_inifile(const uint8_t *data, size_t size)
{
    const QList<QByteArray> f = kzfuzz::split(data, size, 5);
    const QString section = text(f[0]);
    const QString key = text(f[1]);
    const QString defaultValue = text(f[2]);
    bool sizeOk = false;
    int bufferSize = f[3].trimmed().toInt(&sizeOk);
    if (!sizeOk)
        bufferSize = 60;
    const QString file = kzfuzz::writeScratch(kTarget, QStringLiteral("fuzz.ini"), f[4]);

    const QString raw = kz::readIniString(section, key, defaultValue, file, bufferSize);
    KZ_FUZZ_CHECK(raw.size() <= qMax(0, bufferSize - 1));

    const QString value = kz::iniValue(section, key, file);
    KZ_FUZZ_CHECK(value.size() <= 59);
    KZ_FUZZ_CHECK(!value.contains(QChar(0)));
    KZ_FUZZ_CHECK(kz::vbTrim(value) == value);
    // The value ends at a NUL first and is trimmed after: "Success \0" is "Success".
    const QString inBuffer = kz::readIniString(section, key, file, file, 60);
    const qsizetype nul = inBuffer.indexOf(QChar(0));
    KZ_FUZZ_CHECK(value == kz::vbTrim(nul < 0 ? inBuffer : inBuffer.left(nul)));

    // The same file under another case of its name gives the same value.
    const QString upper = QDir(kzfuzz::scratchFolder(kTarget)).filePath(QStringLiteral("FUZZ.INI"));
    KZ_FUZZ_CHECK(kz::readIniString(section, key, QString(), upper, 1 << 20)
                  == kz::readIniString(section, key, QString(), file, 1 << 20));

    // The companion programs' verdict files go through the same reader.
    KZ_FUZZ_CHECK(kz::resultFileSaysSuccess(file)
                  == (kz::iniValue(QStringLiteral("Answer"), QStringLiteral("result"), file) == QLatin1String("Success")));
    kz::QuestionRecord task;
    task.answers[1] = key + QLatin1Char('=') + defaultValue;
    task.answers[2] = QLatin1Char('[') + section + QLatin1Char(']') + defaultValue;
    (void)kz::routerSimIsRight(task, file);

    // Our writer's file reads back as written: one line per value, trimmed, matching quotes dropped.
    if (plainName(section) && plainName(key)) {
        const QString written = kzfuzz::scratchFolder(kTarget) + QStringLiteral("/written.ini");
        KZ_FUZZ_CHECK(kz::writeIniFile(written, {{section, {{key, defaultValue}}}}));
        QString want = defaultValue;
        want.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        want = want.trimmed();
        if (want.size() >= 2 && ((want.startsWith(QLatin1Char('"')) && want.endsWith(QLatin1Char('"')))
                                 || (want.startsWith(QLatin1Char('\'')) && want.endsWith(QLatin1Char('\'')))))
            want = want.mid(1, want.size() - 2);
        KZ_FUZZ_CHECK(kz::readIniString(section, key, QStringLiteral("<missing>"), written, 1 << 20) == want);
    }
    return 0;
}
