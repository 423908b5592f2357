// Times the bank fill and the per-test reset that every setup-window load
// runs, for the Juniper start bank and the combined CCNA bank (the largest
// once its parts are filled in). Measures the memory the score-history append
// takes over a large history, which it must copy in pieces.
// Prints figures and summary rows; never run as a test.

#include "bank/bankfill.h"
#include "bank/banklibrary.h"
#include "benchutil.h"
#include "results/history.h"
#include "shell/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <vector>

using kzbench::Stats;

namespace {

template <typename F>
Stats measureUs(const char *what, int runs, F f)
{
    std::vector<double> us;
    us.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    const Stats s = kzbench::stats(us);
    kzbench::printStats(what, s, "us");
    return s;
}

// The first fill of a run also reads and checks the bank data: a fresh
// Program (fresh bank cache) per run, its construction left out of the time.
template <typename Prepare, typename F>
Stats measureFirstUs(const char *what, int runs, Prepare prepare, F f)
{
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        auto p = std::make_unique<kz::Program>();
        prepare(*p);
        QElapsedTimer t;
        t.start();
        f(*p);
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    const Stats s = kzbench::stats(us);
    kzbench::printStats(what, s, "us");
    return s;
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The peak memory one history append adds, in MiB, measured in a child
// process so earlier work of this one does not count; -1 when unmeasured.
double historyAppendPeakMiB(const QString &file, const QString &scratch)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const long before = statusKiB("VmRSS");
        const bool ok = kz::appendHistory(file, scratch, QStringLiteral("<html>header</html>"), QStringLiteral("<p>record</p>"));
        const long peak = statusKiB("VmHWM");
        const double grown = ok && before >= 0 && peak >= 0 ? double(peak - before) / 1024.0 : -1;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &grown, sizeof grown);
        ::_exit(0);
    }
    ::close(fds[1]);
    double grown = -1;
    if (::read(fds[0], &grown, sizeof grown) != ssize_t(sizeof grown))
        grown = -1;
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return grown;
}

void row(const QString &what, const Stats &s)
{
    const double ms = s.median / 1000.0;
    kzbench::printRow(what, QStringLiteral("ms"), ms, -1, -1, QStringLiteral("< 5 ms"), ms < 5.0);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = 200, firstRuns = 15;

    // The start bank of the Juniper edition: the reload refills it.
    auto juniper = [](kz::Program &) {};
    // The CCNA edition with the combined bank as the bank the reload refills:
    // the reload fills INTRO (exam option 1), then the combined bank.
    auto ccna = [](kz::Program &q) {
        q.install.start_bank = kz::banks::ccnaCombined;
        q.install.start_data_file = QStringLiteral("ccna.dat");
        kz::fillBankByName(q, kz::banks::ccnaIntro);  // the CCNA product number
    };
    struct Case {
        QString bank;
        std::function<void(kz::Program &)> prepare;
    };
    for (const Case &c : {Case{kz::banks::juniper, juniper}, Case{kz::banks::ccnaCombined, ccna}}) {
        std::printf("%s:\n", qPrintable(c.bank));
        const Stats first = measureFirstUs("first fill (parse + fill) + per-test reset", firstRuns, c.prepare, [&](kz::Program &q) {
            kz::fillBankByName(q, c.bank);
            kz::reloadBankForTest(q);
        });
        kz::Program p;
        c.prepare(p);
        if (!kz::fillBankByName(p, c.bank)) {
            std::printf("  cannot fill %s: %s\n", qPrintable(c.bank), qPrintable(p.last_fill_error));
            return 1;
        }
        const int questions = p.header.question_count;
        std::printf("  %d questions, %d categories\n", questions, int(p.cats.cat_count));
        measureUs("fill (fillBankByName)", runs, [&] { kz::fillBankByName(p, c.bank); });
        measureUs("per-test reset (reloadBankForTest)", runs, [&] { kz::reloadBankForTest(p); });
        const Stats both = measureUs("fill + per-test reset", runs, [&] {
            kz::fillBankByName(p, c.bank);
            kz::reloadBankForTest(p);
        });
        row(QStringLiteral("Bank fill + reset, %1, %2 q. (warm)").arg(c.bank).arg(questions), both);
        row(QStringLiteral("Bank fill + reset, %1, %2 q. (first, with parse)").arg(c.bank).arg(questions), first);
    }
    {
        kz::Program p;
        kz::runStartBank(p);
        measureUs("start-up derivation", runs, [&] { kz::deriveAtStartup(p); });
    }
    {
        // A history of many years: the append copies it to the scratch file and
        // into the new history without holding it in memory.
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("history.70042.JOHN.htm"));
        const int mib = 256;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray line = "<p><b> Quiz A - Results:</b><br> 85%&nbsp;&nbsp;(17/20) <hr align=left width=85% size=15 NOSHADE COLOR=NAVY>\r\n";
        f.write("<html><center><h2> History Report for JOHN </h2></center></html>\r\n");
        const QByteArray block = line.repeated(int((1 << 20) / line.size()) + 1).left(1 << 20);
        for (int i = 0; i < mib; ++i)
            f.write(block);
        f.close();
        const double grown = historyAppendPeakMiB(file, QDir(dir.path()).filePath(QStringLiteral("temp.hist")));
        std::printf("history append over a %d MiB history: peak memory grew by %.1f MiB\n", mib, grown);
        kzbench::printRow(QStringLiteral("History append, %1 MiB history, peak memory added").arg(mib), QStringLiteral("MiB"), grown, mib,
                          grown < 0 ? -1 : grown / mib, QStringLiteral("< 16 MiB, whatever the size"), grown >= 0 && grown < 16);
    }
    return 0;
}
