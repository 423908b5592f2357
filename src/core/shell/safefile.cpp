#include "safefile.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kz {

namespace {
Q_LOGGING_CATEGORY(lcFiles, "kz.files")

// Links are followed at most this deep, as the kernel does for a path.
constexpr int kMaxLinks = 40;

bool refuse(const QString &path, FileRefusal why, QString *refused)
{
    const QString text = refusalText(path, why);
    qCWarning(lcFiles).noquote() << text;
    if (refused)
        *refused = text;
    return false;
}

bool linkMayBeFollowed(const struct stat &link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The folder part of a path as the kernel reads it: "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

int openNoIntr(const QByteArray &path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
}  // namespace

QString reportRefusal(const QString &path, FileRefusal why)
{
    QString text;
    refuse(path, why, &text);
    return text;
}

namespace {
QString refusalReason(FileRefusal why)
{
    switch (why) {
    case FileRefusal::None:
        break;
    case FileRefusal::DanglingLink:
        return QStringLiteral("is a link to a file that does not exist");
    case FileRefusal::ForeignLink:
        return QStringLiteral("is a link owned by another user");
    case FileRefusal::LinkLoop:
        return QStringLiteral("is a link that cannot be followed safely");
    case FileRefusal::NotRegular:
        return QStringLiteral("is not a regular file");
    case FileRefusal::Occupied:
        return QStringLiteral("is held by a link or a file this program may not replace");
    }
    return {};
}
}  // namespace

QString refusalText(const QString &path, FileRefusal why)
{
    if (why == FileRefusal::None)
        return {};
    return QLatin1Char('"') + path + QStringLiteral("\" ") + refusalReason(why) + QStringLiteral("; left alone");
}

FileCheck checkStudentFile(const QString &path)
{
    FileCheck c;
    QByteArray p = QFile::encodeName(path);
    for (int followed = 0;; ++followed) {
        struct stat st;
        if (::lstat(p.constData(), &st) != 0) {
            // The name itself missing is an ordinary new file; a link to
            // nothing (or to nowhere this user may look) is not.
            if (followed > 0)
                c.refusal = FileRefusal::DanglingLink;
            c.path = QFile::decodeName(p);
            return c;
        }
        if (!S_ISLNK(st.st_mode)) {
            c.path = QFile::decodeName(p);
            c.exists = true;
            c.regular = S_ISREG(st.st_mode);
            return c;
        }
        c.exists = true;
        if (!linkMayBeFollowed(st)) {
            c.refusal = FileRefusal::ForeignLink;
            return c;
        }
        if (followed >= kMaxLinks) {
            c.refusal = FileRefusal::LinkLoop;
            return c;
        }
        QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, '\0');
        const ssize_t n = ::readlink(p.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) {
            c.refusal = FileRefusal::LinkLoop;  // changed while it was read
            return c;
        }
        target.truncate(n);
        p = target.startsWith('/') ? target : folderOf(p) + '/' + target;
    }
}

bool openStudentFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *refused)
{
    if (refused)
        refused->clear();
    const FileCheck c = checkStudentFile(path);
    if (c.refusal != FileRefusal::None)
        return refuse(path, c.refusal, refused);
    if (c.exists && !c.regular)
        return refuse(path, FileRefusal::NotRegular, refused);
    const bool writing = mode.testFlag(QIODevice::WriteOnly);
    if (!writing && !c.exists)
        return false;
    // Opening never blocks (a FIFO would, until someone opened its other end)
    // and never follows a link put there since the check.
    int flags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    flags |= writing ? O_WRONLY | O_CREAT | O_APPEND : O_RDONLY;
    const int fd = openNoIntr(QFile::encodeName(c.path), flags, 0666);
    if (fd < 0) {
        if (errno == ELOOP)
            return refuse(path, FileRefusal::LinkLoop, refused);
        if (errno == ENXIO)
            return refuse(path, FileRefusal::NotRegular, refused);  // a FIFO nobody reads
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(path, FileRefusal::NotRegular, refused);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (writing)
        mode |= QIODevice::Append;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool createScratchFile(QFile &file, const QString &path, QString *refused)
{
    if (refused)
        refused->clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) == 0) {
        // Only this user's own earlier scratch file is taken away. A link of
        // any owner, another user's file, a folder, FIFO or device stays.
        if (S_ISLNK(st.st_mode))
            return refuse(path, linkMayBeFollowed(st) ? FileRefusal::Occupied : FileRefusal::ForeignLink, refused);
        if (!S_ISREG(st.st_mode))
            return refuse(path, FileRefusal::NotRegular, refused);
        if (st.st_uid != ::geteuid())
            return refuse(path, FileRefusal::Occupied, refused);
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return false;
    }
    const int fd = openNoIntr(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST || errno == ELOOP ? refuse(path, FileRefusal::Occupied, refused) : false;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

WholeFileWriter::WholeFileWriter(QString path) : m_path(std::move(path)) {}

WholeFileWriter::~WholeFileWriter()
{
    cancel();
}

WholeFileWriter::Result WholeFileWriter::open(QString *refused)
{
    if (refused)
        refused->clear();
    cancel();
    m_failed = false;
    const FileCheck c = checkStudentFile(m_path);
    if (c.refusal != FileRefusal::None) {
        refuse(m_path, c.refusal, refused);
        return Refused;
    }
    if (c.exists && !c.regular) {
        refuse(m_path, FileRefusal::NotRegular, refused);
        return Refused;
    }
    m_target = QFile::encodeName(c.path);
    struct stat old;
    const bool hadOld = c.exists && ::lstat(m_target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    // A read-only file stays read-only, as it would for a write in place.
    if (hadOld && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0)
        return NotOpened;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // A short hidden name beside the real file: a long student name must not make it too long.
    const QByteArray folder = folderOf(m_target);
    const QByteArray base = m_target.mid(m_target.lastIndexOf('/') + 1).left(32);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray temp = folder + "/." + base + '.';
        for (int i = 0; i < 6; ++i)
            temp += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        m_fd = openNoIntr(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (m_fd >= 0)
            m_temp = temp;
        else if (errno != EEXIST)
            return NotOpened;
    }
    if (m_fd < 0)
        return NotOpened;
    if (hadOld)
        ::fchmod(m_fd, old.st_mode & 07777);
    return Ok;
}

bool WholeFileWriter::write(const QByteArray &bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;  // a full disk shows as a short write, then an error
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

WholeFileWriter::Result WholeFileWriter::commit()
{
    if (m_fd < 0)
        return NotOpened;
    // The bytes reach the disk before the name moves, so a crash leaves the old file or the new one.
    bool ok = !m_failed && ::fsync(m_fd) == 0;
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    // rename() replaces whatever stands at the name and never follows a link there.
    ok = ok && ::rename(m_temp.constData(), m_target.constData()) == 0;
    if (!ok)
        ::unlink(m_temp.constData());
    m_temp.clear();
    return ok ? Ok : NotWritten;
}

void WholeFileWriter::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

}  // namespace kz
