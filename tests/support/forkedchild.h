#pragma once

// For the tests that run one step in a child process, so a step that crashes
// or blocks cannot take the suite with it: the child, the wait for it, and
// file helpers that read and write without the code under test.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kz::test {

constexpr uid_t kNobody = 65534;
// A child's exit code: what the step needs could not be put in force here (a
// user to become, a limit), so the row is skipped rather than failed.
constexpr int kChildUnavailable = 77;

inline QByteArray fsName(const QString &path)
{
    return QFile::encodeName(path);
}

inline QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// In a child: drops to `uid` (as its group too, with no other groups).
inline bool becomeUser(uid_t uid)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

// How a child run ended.
struct ChildEnd {
    QString failed;     // why no child could be started
    QByteArray said;    // what the child's work returned
    bool hung = false;  // still running when the time was up: killed
    int status = 0;     // as waitpid reports it

    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs `work` in a child process and hands what it returns back through a
// pipe; the child then ends with 0. `work` may end the child itself, with
// kChildUnavailable when what it needs cannot be set up. A child still running
// after `seconds` is taken for hung and killed.
inline ChildEnd runForked(const std::function<QByteArray()> &work, int seconds)
{
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0) {
        end.failed = QStringLiteral("no pipe to the child");
        return end;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        end.failed = QStringLiteral("no child process");
        return end;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray said = work();
        if (!said.isEmpty() && ::write(fds[1], said.constData(), size_t(said.size())) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(fds[1]);
    end.hung = true;
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[1024];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            end.said.append(buffer, n);
            continue;
        }
        end.hung = false;  // the child closed its end: it has ended
        break;
    }
    ::close(fds[0]);
    if (end.hung)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &end.status, 0);
    return end;
}

}  // namespace kz::test
