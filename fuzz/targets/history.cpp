#include "fuzzsupport.h"
#include "targets.h"

#include "results/history.h"

#include <QFile>

// The score-history append over any earlier history file (fields: the file,
// or nothing for no file; the header; the new record line). The new file is
// the old first line, the record, then the old rest, byte for byte, and the
// scratch copy holds the old file. The file is copied in pieces, so the same
// content is also stretched past a piece's size, which puts its line ends and
// carriage returns on every side of the pieces' seams.

namespace {
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
}  // namespace

namespace {
void checkAppend(const QString &file, const QString &scratch, const QByteArray &old, const QString &header, const QString &record)
{
    KZ_FUZZ_CHECK(kz::appendHistory(file, scratch, header, record));
    const qsizetype firstEnd = old.indexOf('\n');
    QByteArray first = firstEnd < 0 ? old : old.left(firstEnd);
    if (first.endsWith('\r'))
        first.chop(1);
    const QByteArray rest = firstEnd < 0 ? QByteArray() : old.mid(firstEnd + 1);
    KZ_FUZZ_CHECK(contentOf(file) == first + "\r\n" + record.toLatin1() + "\r\n" + rest);
    KZ_FUZZ_CHECK(contentOf(scratch) == old);
}
}  // namespace

int kzFuzz_history(const uint8_t *data, size_t size)
{
    static const char *const kTarget = "history";
    const QList<QByteArray> f = kzfuzz::split(data, size, 3);
    const QString header = QString::fromUtf8(f[1]);
    const QString record = QString::fromUtf8(f[2]);
    const QString name = QStringLiteral("history.50011.FUZZ.htm");
    const QString scratch = kzfuzz::scratchFolder(kTarget) + QStringLiteral("/temp.hist");
    QString file;
    QByteArray old;
    if (f[0].isEmpty()) {
        kzfuzz::removeScratch(kTarget, name);
        file = kzfuzz::scratchFolder(kTarget) + QLatin1Char('/') + name;
        old = header.toLatin1() + "\r\n";
    } else {
        file = kzfuzz::writeScratch(kTarget, name, f[0]);
        old = f[0];
    }

    checkAppend(file, scratch, old, header, record);

    if (!f[0].isEmpty()) {
        const QByteArray stretched = f[0].repeated(int(70000 / f[0].size()) + 1);
        const QString big = kzfuzz::writeScratch(kTarget, QStringLiteral("history.50011.BIG.htm"), stretched);
        checkAppend(big, scratch, stretched, header, record);
    }
    return 0;
}
