#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opening the files the program and its companions keep in the current
// directory and the program folder. Such a folder may be shared with other
// users (a class-room folder of mode 1777), so a name in it may have been
// planted: a link to someone's ~/.bashrc or to a device, a FIFO that blocks
// whoever opens it. The rules, after the kernel's protected-symlinks rule and
// the way trusted programs open files:
// - a link is followed only when it belongs to this user or to root, and never
//   when it leads nowhere (a write would create a file wherever it points);
// - only regular files are read or written: the open never blocks, and the
//   type is checked again on the open descriptor;
// - a whole-file write goes to a fresh file beside the real one, renamed over
//   it when complete; a scratch file is created afresh and exclusively, never
//   through a link. Neither writes through whatever stands at the name.
// A user's own link into their own storage keeps working: reads and writes go
// to the file it leads to and the link stays as it is. Only the name's own
// links are checked; the folders on the way are the user's choice.

namespace kz {

enum class FileRefusal {
    None,
    DanglingLink,  // a link to nothing
    ForeignLink,   // a link owned by another user
    LinkLoop,      // links leading round in a circle, or too many of them
    NotRegular,    // a folder, FIFO, device or socket
    Occupied,      // a scratch name held by something this program may not replace
};

// One line for the logs: the file's name and why it was left alone.
QString refusalText(const QString &path, FileRefusal why);
// The same line, also written to the "kz.files" logging category.
QString reportRefusal(const QString &path, FileRefusal why);

// Where a name leads: itself, or the end of this user's own links.
struct FileCheck {
    FileRefusal refusal = FileRefusal::None;
    QString path;          // where reads and writes go
    bool exists = false;   // something is there (of any type)
    bool regular = false;  // and it is a regular file
};
FileCheck checkStudentFile(const QString &path);

// Opens a file for reading (ReadOnly) or for adding to its end (WriteOnly |
// Append, the file created when missing); other mode flags such as
// Unbuffered are kept. False when the file is missing or cannot be opened, or
// when the rules refuse it: then `refused` gets the reason, which is also
// written to the "kz.files" logging category.
bool openStudentFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *refused = nullptr);

// Creates a scratch file afresh: an earlier regular file of this user is
// removed first, and the new one is made exclusively, so nothing at the name
// is written through. Anything else at the name (a link, even the user's own,
// another user's file, a folder, a FIFO, a device) stays and the creation is
// refused.
bool createScratchFile(QFile &file, const QString &path, QString *refused = nullptr);

// Replaces a file whole: the bytes go to a fresh file in the same folder as
// the real one, which is renamed over it by commit(). Until then, and on any
// failure, the old file stays as it was and nothing else is left behind. The
// new file keeps the old one's permissions.
class WholeFileWriter {
public:
    enum Result { Ok, Refused, NotOpened, NotWritten };

    explicit WholeFileWriter(QString path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Refused (with the reason in `refused`) when the rules refuse the name,
    // NotOpened when no fresh file can be made or the old one is read-only.
    Result open(QString *refused = nullptr);
    // False once any write fell short; later writes are then skipped.
    bool write(const QByteArray &bytes);
    // Puts the new file in place. NotWritten when a write fell short or the
    // file could not be put in place; the fresh file is removed then.
    Result commit();
    void cancel();

private:
    QString m_path;
    QByteArray m_target;  // the real file, after this user's own links
    QByteArray m_temp;
    int m_fd = -1;
    bool m_failed = false;
};

}  // namespace kz
