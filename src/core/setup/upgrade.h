#pragma once

#include <QByteArray>
#include <QString>

// The upgrade check's file handling: "Version.txt" holds the fetched reply
// as a quoted string; the offered version is its last line without quotes.

namespace kz {

QByteArray versionFileContent(const QString &reply);
QString offeredVersion(const QByteArray &fileContent);
// Versions compare as numbers: "5.2" is newer than "5.12".
bool versionIsNewer(const QString &offered, const QString &current);

// Writes the reply to the version file at `path` (whole or not at all) and
// reads the offer back from it. A name the file rules (shell/safefile.h)
// refuse is neither written nor read: no offer, and the reason in `refused`.
QString storeAndReadOffer(const QString &path, const QString &reply, QString *refused = nullptr);

}  // namespace kz
