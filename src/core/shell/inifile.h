#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Our INI reader and writer. The reader answers like the platform's INI
// routine (sections and keys matched without regard to case, the value
// trimmed and limited to the caller's buffer, the default for a missing key
// or file). The writer puts sections and keys exactly as given, one plain
// key=value line each, so other programs find "general" and "Answer" as named.

namespace kz {

// The file at `path`, or a file in the same folder whose name differs only in
// case ("OUT.ini" for "out.ini"). Returns `path` itself when none exists.
QString findFileIgnoringCase(const QString &path);

// How much of a file the reader looks at: result files are a few lines, and a
// huge file must not be taken into memory whole.
constexpr qint64 kIniReadLimit = 4 << 20;

// The platform reader: copies at most bufferSize - 1 characters of the value
// of key in section, or of `defaultValue` when the key or the file is missing.
QString readIniString(const QString &section, const QString &key, const QString &defaultValue,
                      const QString &fileName, int bufferSize);

// The judging rules' INI value reader: a buffer of 60 characters with the file
// name as default, the result cut before a NUL and then trimmed of blanks.
QString iniValue(const QString &section, const QString &key, const QString &fileName);

using IniSection = QPair<QString, QList<QPair<QString, QString>>>;

// Writes the whole file at once (a temporary file renamed over the old one), so
// a reader never sees half of it. Returns false when it could not be written;
// when the file rules (safefile.h) refused the name, `refused` says why.
bool writeIniFile(const QString &path, const QList<IniSection> &sections, QString *refused = nullptr);

}  // namespace kz
