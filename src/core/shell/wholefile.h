#pragma once

#include "safefile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Writing a file whole or not at all, under the rules of safefile.h. A full
// disk shows as a write that falls short or a sync that fails; both are
// checked before the new file takes the old one's name, so a short write never
// reaches the file's name.

namespace kz {

enum class WriteFault {
    None,
    NotOpened,   // no file could be made or opened: a read-only folder or file
    NotWritten,  // opened, but the bytes did not all reach the disk
    Refused,     // a link or a special file stands at the name: left alone
};

// Replaces the file at `path` with `bytes`. Unless the new file was written in
// full, the old one stays as it was and nothing else is left behind. A
// refusal's reason goes to `refused`.
inline WriteFault replaceWhole(const QString &path, const QByteArray &bytes, QString *refused = nullptr)
{
    WholeFileWriter f(path);
    switch (f.open(refused)) {
    case WholeFileWriter::Refused:
        return WriteFault::Refused;
    case WholeFileWriter::Ok:
        break;
    default:
        return WriteFault::NotOpened;
    }
    f.write(bytes);
    return f.commit() == WholeFileWriter::Ok ? WriteFault::None : WriteFault::NotWritten;
}

// Adds `bytes` at the end of the file at `path`, created when missing. A write
// that falls short is taken back, so the file keeps exactly its earlier bytes
// and a log never ends in half a line.
inline WriteFault appendWhole(const QString &path, const QByteArray &bytes, QString *refused = nullptr)
{
    // Unbuffered, so the count write() gives is what reached the file, not what
    // a buffer took and a later flush might still lose.
    QFile f;
    QString why;
    if (!openStudentFile(f, path, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, &why)) {
        if (refused)
            *refused = why;
        return why.isEmpty() ? WriteFault::NotOpened : WriteFault::Refused;
    }
    const qint64 before = f.size();
    if (f.write(bytes) == bytes.size())
        return WriteFault::None;
    // Cutting back frees what the short write took, so it works on a full disk too.
    f.resize(before);
    return WriteFault::NotWritten;
}

}  // namespace kz
