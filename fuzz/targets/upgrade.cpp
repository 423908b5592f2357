#include "fuzzsupport.h"
#include "targets.h"

#include "setup/upgrade.h"

#include <QDir>

// The "Version.txt" read-back over any file content and any current version
// (fields: file, current version, a server reply). The offer is one line
// without quotes; what the check writes reads back as the reply; "newer" is
// never true both ways.

int kzFuzz_upgrade(const uint8_t *data, size_t size)
{
    const QList<QByteArray> f = kzfuzz::split(data, size, 3);
    const QString offered = kz::offeredVersion(f[0]);
    KZ_FUZZ_CHECK(!offered.contains(QLatin1Char('"')) && !offered.contains(QLatin1Char('\r'))
                  && !offered.contains(QLatin1Char('\n')));
    const QString current = QString::fromUtf8(f[1]);
    KZ_FUZZ_CHECK(!(kz::versionIsNewer(offered, current) && kz::versionIsNewer(current, offered)));
    KZ_FUZZ_CHECK(!kz::versionIsNewer(offered, offered));

    QString reply = QString::fromLatin1(f[2]);
    reply.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    KZ_FUZZ_CHECK(kz::offeredVersion(kz::versionFileContent(reply)) == reply);
    // Written to "Version.txt" and read back through the file rules, the reply is the offer.
    const QString versionFile = QDir(kzfuzz::scratchFolder("upgrade")).filePath(QStringLiteral("Version.txt"));
    QString refused;
    KZ_FUZZ_CHECK(kz::storeAndReadOffer(versionFile, reply, &refused) == reply.left(1 << 16));
    KZ_FUZZ_CHECK(refused.isEmpty());
    return 0;
}
