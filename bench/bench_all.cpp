// Runs every benchmark in one go and prints one table. Measures itself what
// needs separate processes:
//  - cold start: process start until the program reports its welcome window
//    shown (a line on its output, sent from a zero timer after the show),
//    kavex against a bare Qt window of the same size, runs interleaved;
//  - memory: peak resident memory of the process tree (the program and every
//    process whose parent chain leads to it, i.e. the web engine's helpers),
//    sampled every 50 ms, during one whole test against a bare QWebEngineView
//    showing one question page, each in its own process.
// The pixels on a real X server come from bench_pixels, run under Xvfb.
// Targets are reported, never asserted; the exit code says only whether every
// benchmark ran.
//   bench_all [--cold-runs N] [--tests N] [--pixel-tests N] [--memory-runs N]
//             [--only bank,cold,testrun,pixels,memory,study]

#include "benchutil.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

struct Row {
    QStringList fields;  // what, unit, ours, reference, ratio, target, meets
};

QList<Row> g_rows;

void addRow(const QString &what, const QString &unit, double ours, double reference, double ratio, const QString &target, bool meets)
{
    g_rows.append({{what, unit, QString::number(ours, 'f', 2), reference < 0 ? QStringLiteral("-") : QString::number(reference, 'f', 2),
                    ratio < 0 ? QStringLiteral("-") : QString::number(ratio, 'f', 2), target,
                    target == QLatin1String("-") ? target : meets ? QStringLiteral("yes") : QStringLiteral("NO")}});
}

class Runner {
public:
    QString benchDir, binDir;
    QTemporaryDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Runner()
    {
        benchDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        binDir = QDir(benchDir + QStringLiteral("../bin")).absolutePath() + QLatin1Char('/');
        // Headless, and the children's settings, logs and student files in a folder of ours.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        QDir().mkpath(work.filePath(QStringLiteral("config")));
        QDir().mkpath(work.filePath(QStringLiteral("cwd")));
        QDir().mkpath(work.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(work.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("runtime")));
    }

    QProcess *make(const QString &program, const QStringList &args, QObject *parent, const QProcessEnvironment &e) const
    {
        auto *p = new QProcess(parent);
        p->setProgram(program);
        p->setArguments(args);
        p->setProcessEnvironment(e);
        p->setWorkingDirectory(work.filePath(QStringLiteral("cwd")));
        p->setStandardErrorFile(QProcess::nullDevice());
        return p;
    }

    // Runs a benchmark of ours, echoing its figures and keeping its rows.
    bool runBenchmark(const QString &name, const QStringList &args) { return runProgram(benchDir + name, args, env); }

    bool runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &e)
    {
        const QString name = QFileInfo(program).fileName();
        QObject owner;
        QProcess *p = make(program, args, &owner, e);
        p->start();
        if (!p->waitForStarted(10000)) {
            std::printf("%s did not start\n", qPrintable(name));
            return false;
        }
        QByteArray pending;
        auto drain = [&] {
            pending += p->readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                if (line.startsWith(QLatin1String("@row\t")))
                    g_rows.append({line.split(QLatin1Char('\t')).mid(1)});
                else
                    std::printf("%s\n", qPrintable(line));
            }
            std::fflush(stdout);
        };
        while (!p->waitForFinished(200))
            drain();
        drain();
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            std::printf("%s ended with code %d\n", qPrintable(name), p->exitCode());
            return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 2;  // figures printed, with a warning
        }
        return true;
    }

    struct StartTimes {
        double shown = -1, exited = -1;
    };

    // Process start until the welcome line arrives; then until the process has ended.
    StartTimes coldStart(const QString &program) const
    {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("KAVEX_EXIT_AFTER_START"), QStringLiteral("1"));
        QObject owner;
        QProcess *p = make(program, {}, &owner, e);
        StartTimes r;
        QElapsedTimer t;
        t.start();
        p->start();
        QByteArray out;
        while (r.shown < 0 && p->waitForReadyRead(30000)) {
            out += p->readAllStandardOutput();
            if (out.contains("welcome window:"))
                r.shown = double(t.nsecsElapsed()) / 1e6;
        }
        p->waitForFinished(30000);
        r.exited = double(t.nsecsElapsed()) / 1e6;
        return r;
    }

    struct Memory {
        double peakRssMiB = 0, peakPssMiB = 0, hwmSumMiB = 0;
        int maxProcesses = 0;
        QStringList perProcess;  // "role: peak RSS" of each process seen
        bool ok = false;
        QString output;
    };

    Memory sampleTree(const QString &program, const QStringList &args) const
    {
        QObject owner;
        QProcess *p = make(program, args, &owner, env);
        p->start();
        Memory m;
        if (!p->waitForStarted(10000))
            return m;
        const qint64 root = p->processId();
        QHash<qint64, double> hwmKiB, peakKiB;
        QHash<qint64, QString> role;
        do {
            double rss = 0, pss = 0;
            const QHash<qint64, qint64> tree = processTree(root);
            for (auto it = tree.begin(); it != tree.end(); ++it) {
                const qint64 pid = it.key();
                const auto status = readKiB(QStringLiteral("/proc/%1/status").arg(pid), {"VmRSS:", "VmHWM:"});
                rss += status.value(0);
                peakKiB[pid] = qMax(peakKiB.value(pid), status.value(0));
                if (!role.contains(pid))
                    role[pid] = roleOf(pid, root, tree);
                if (status.value(1) > 0)
                    hwmKiB[pid] = status.value(1);
                pss += readKiB(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), {"Pss:"}).value(0);
            }
            m.peakRssMiB = qMax(m.peakRssMiB, rss / 1024.0);
            m.peakPssMiB = qMax(m.peakPssMiB, pss / 1024.0);
            m.maxProcesses = qMax(m.maxProcesses, int(tree.size()));
        } while (!p->waitForFinished(50));
        for (double v : hwmKiB)
            m.hwmSumMiB += v / 1024.0;
        for (auto it = peakKiB.begin(); it != peakKiB.end(); ++it)
            m.perProcess << QStringLiteral("%1 %2 MiB").arg(role.value(it.key())).arg(it.value() / 1024.0, 0, 'f', 0);
        m.perProcess.sort();
        m.output = QString::fromUtf8(p->readAllStandardOutput());
        m.ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        return m;
    }

private:
    // "main", or the web engine helper's --type; the zygote's own children
    // carry its command line and are the renderers.
    static QString roleOf(qint64 pid, qint64 root, const QHash<qint64, qint64> &parent)
    {
        if (pid == root)
            return QStringLiteral("main");
        auto type = [](qint64 p) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(p));
            if (f.open(QIODevice::ReadOnly)) {
                for (const QByteArray &a : f.readAll().split('\0')) {
                    if (a.startsWith("--type="))
                        return QString::fromUtf8(a.mid(7));
                }
            }
            return QStringLiteral("helper");
        };
        const QString t = type(pid);
        if (t == QLatin1String("zygote") && type(parent.value(pid)) == QLatin1String("zygote"))
            return QStringLiteral("renderer");
        return t;
    }

    // The root and every process whose parent chain leads to it, with their parents.
    static QHash<qint64, qint64> processTree(qint64 root)
    {
        QHash<qint64, QList<qint64>> children;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &e : entries) {
            bool numeric = false;
            const qint64 pid = e.toLongLong(&numeric);
            if (!numeric)
                continue;
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray stat = f.readAll();
            // "pid (name) state ppid ...": the name may hold blanks and parentheses.
            const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (rest.size() > 1)
                children[rest[1].toLongLong()].append(pid);
        }
        QHash<qint64, qint64> tree{{root, 0}};
        QList<qint64> queue{root};
        for (int i = 0; i < queue.size(); ++i) {
            for (qint64 c : children.value(queue[i])) {
                tree.insert(c, queue[i]);
                queue.append(c);
            }
        }
        return tree;
    }

    static QList<double> readKiB(const QString &file, const QList<const char *> &keys)
    {
        QList<double> values(keys.size(), 0.0);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return values;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &l : lines) {
            for (int k = 0; k < keys.size(); ++k) {
                if (l.startsWith(keys[k]))
                    values[k] = l.mid(int(qstrlen(keys[k]))).trimmed().split(' ').value(0).toDouble();
            }
        }
        return values;
    }
};

void printTable()
{
    const QStringList head = {QStringLiteral("Measure"), QStringLiteral("Unit"), QStringLiteral("Ours"), QStringLiteral("Reference"),
                              QStringLiteral("Ratio"), QStringLiteral("Target"), QStringLiteral("Met")};
    QList<int> width;
    for (const QString &h : head)
        width << int(h.size());
    for (const Row &r : g_rows) {
        for (int i = 0; i < r.fields.size() && i < width.size(); ++i)
            width[i] = qMax(width[i], int(r.fields[i].size()));
    }
    auto line = [&](const QStringList &f) {
        QString s;
        for (int i = 0; i < head.size(); ++i) {
            const QString v = f.value(i);
            // Figures right-aligned, words left-aligned.
            s += (i >= 2 && i <= 4 ? v.rightJustified(width[i]) : v.leftJustified(width[i])) + QStringLiteral("  ");
        }
        std::printf("%s\n", qPrintable(s.trimmed()));
    };
    std::printf("\n");
    line(head);
    QStringList rule;
    for (int w : width)
        rule << QString(w, QLatin1Char('-'));
    line(rule);
    for (const Row &r : g_rows)
        line(r.fields);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({QStringLiteral("cold-runs"), QStringLiteral("Cold starts of each program."), QStringLiteral("n"), QStringLiteral("15")});
    args.addOption({QStringLiteral("tests"), QStringLiteral("Whole tests for Start Quiz and Next."), QStringLiteral("n"), QStringLiteral("5")});
    args.addOption({QStringLiteral("memory-runs"), QStringLiteral("Memory runs of each program."), QStringLiteral("n"), QStringLiteral("3")});
    args.addOption({QStringLiteral("pixel-tests"), QStringLiteral("Whole tests watched on the X server."), QStringLiteral("n"),
                    QStringLiteral("5")});
    args.addOption({QStringLiteral("only"), QStringLiteral("Comma-separated: bank, cold, testrun, pixels, memory, study."), QStringLiteral("list"),
                    QStringLiteral("bank,cold,testrun,pixels,memory,study")});
    args.process(app);
    const QSet<QString> only = [&] {
        const QStringList l = args.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        return QSet<QString>(l.begin(), l.end());
    }();

    Runner run;
    bool allRan = true;
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("Benchmarks (%d cores, load average %.2f %.2f %.2f); medians over repeated runs.\n", QThread::idealThreadCount(),
                    load[0], load[1], load[2]);

    if (only.contains(QStringLiteral("bank"))) {
        std::printf("\n== Bank fill and per-test reset (bench_bank)\n");
        allRan &= run.runBenchmark(QStringLiteral("bench_bank"), {});
    }

    if (only.contains(QStringLiteral("cold"))) {
        const int runs = qMax(1, args.value(QStringLiteral("cold-runs")).toInt());
        // The program, a bare window with the welcome window's texts, fonts and
        // pictures (the fair reference: it pays the font set-up and the
        // artwork), and a bare empty window.
        const QStringList programs = {run.binDir + QStringLiteral("kavex"), run.benchDir + QStringLiteral("bench_bare_welcome"),
                                      run.benchDir + QStringLiteral("bench_bare_window")};
        std::printf("\n== Cold start to the welcome window (%d runs each, interleaved, after one untimed run each)\n", runs);
        for (const QString &p : programs)
            run.coldStart(p);
        std::vector<double> shown[3], exited[3];
        for (int i = 0; i < runs; ++i) {
            // Rotate which goes first, so drift of the machine hits all alike.
            for (int k = 0; k < 3; ++k) {
                const int which = (i + k) % 3;
                const auto r = run.coldStart(programs[which]);
                if (r.shown < 0) {
                    std::printf("  %s did not report its window\n", qPrintable(programs[which]));
                    allRan = false;
                    continue;
                }
                shown[which].push_back(r.shown);
                exited[which].push_back(r.exited);
            }
        }
        const auto o = kzbench::stats(shown[0]), w = kzbench::stats(shown[1]), b = kzbench::stats(shown[2]);
        kzbench::printStats("kavex: start until welcome window shown", o, "ms");
        kzbench::printStats("bare welcome (texts, fonts, pictures): until shown", w, "ms");
        kzbench::printStats("bare Qt window 611 x 493: start until shown", b, "ms");
        kzbench::printStats("kavex: start until process ended", kzbench::stats(exited[0]), "ms");
        kzbench::printStats("bare welcome: start until process ended", kzbench::stats(exited[1]), "ms");
        kzbench::printStats("bare Qt window: start until process ended", kzbench::stats(exited[2]), "ms");
        if (o.n && w.n) {
            const double ratio = o.median / w.median;
            addRow(QStringLiteral("Cold start -> welcome window shown (vs bare welcome)"), QStringLiteral("ms"), o.median, w.median, ratio,
                   QStringLiteral("<= 1.5 x bare"), ratio <= 1.5);
        }
        if (o.n && b.n)
            addRow(QStringLiteral("  same, vs bare empty Qt window"), QStringLiteral("ms"), o.median, b.median, o.median / b.median,
                   QStringLiteral("-"), true);
    }

    if (only.contains(QStringLiteral("testrun"))) {
        std::printf("\n== Start Quiz and Next (bench_testrun)\n");
        allRan &= run.runBenchmark(QStringLiteral("bench_testrun"), {QStringLiteral("--tests"), args.value(QStringLiteral("tests"))});
    }

    if (only.contains(QStringLiteral("pixels"))) {
        // A real X server of its own (Xvfb through xvfb-run), wide enough for
        // the program's windows and the bare references side by side.
        std::printf("\n== Pixels on an X server (bench_pixels under Xvfb)\n");
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        const QString pixels = run.benchDir + QStringLiteral("bench_pixels");
        if (xvfbRun.isEmpty() || !QFileInfo::exists(pixels)) {
            std::printf("  left out: %s\n", xvfbRun.isEmpty() ? "no xvfb-run (Debian package xvfb)"
                                                             : "bench_pixels not built (Debian packages libxtst-dev, libxext-dev)");
        } else {
            QProcessEnvironment e = run.env;
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            allRan &= run.runProgram(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 2048x1200x24"), pixels,
                                               QStringLiteral("--tests"), args.value(QStringLiteral("pixel-tests"))},
                                     e);
        }
    }

    if (only.contains(QStringLiteral("memory"))) {
        const int runs = qMax(1, args.value(QStringLiteral("memory-runs")).toInt());
        std::printf("\n== Peak memory of the process tree (%d runs each, every 50 ms)\n", runs);
        const QString page = run.work.filePath(QStringLiteral("page1.htm"));
        // The peaks of one process tree, run after run.
        struct Peaks {
            explicit Peaks(const char *w) : what(w) {}
            const char *what;
            std::vector<double> rss, pss, hwm;
            int processes = 0;
        };
        Peaks ours("test run"), bare("bare view");
        // Keeps the peaks of a run that went through; says so of one that did not.
        auto keep = [&](Peaks &peaks, const Runner::Memory &m, bool first) {
            if (!m.ok) {
                std::printf("  the %s failed:\n%s\n", peaks.what, qPrintable(m.output));
                allRan = false;
                return false;
            }
            peaks.rss.push_back(m.peakRssMiB);
            peaks.pss.push_back(m.peakPssMiB);
            peaks.hwm.push_back(m.hwmSumMiB);
            peaks.processes = qMax(peaks.processes, m.maxProcesses);
            if (first)
                std::printf("  %s, peak RSS of each process: %s\n", peaks.what, qPrintable(m.perProcess.join(QStringLiteral(", "))));
            return true;
        };
        QString base;
        for (int i = 0; i < runs; ++i) {
            const auto m = run.sampleTree(run.benchDir + QStringLiteral("bench_testrun"),
                                          {QStringLiteral("--memory"), QStringLiteral("--dump-page"), page});
            if (!keep(ours, m, i == 0))
                break;
            for (const QString &l : m.output.split(QLatin1Char('\n'))) {
                if (l.startsWith(QLatin1String("base: ")))
                    base = l.mid(6);
            }
            const auto b = run.sampleTree(run.benchDir + QStringLiteral("bench_bare_view"),
                                          {QStringLiteral("--page"), page, QStringLiteral("--base"), base});
            if (!keep(bare, b, i == 0))
                break;
        }
        if (!ours.rss.empty() && !bare.rss.empty()) {
            std::printf("  processes in the tree: test run up to %d, bare view up to %d\n", ours.processes, bare.processes);
            const auto o = kzbench::stats(ours.rss), b = kzbench::stats(bare.rss), op = kzbench::stats(ours.pss),
                       bp = kzbench::stats(bare.pss);
            kzbench::printStats("test run: peak of summed VmRSS", o, "MiB");
            kzbench::printStats("bare view: peak of summed VmRSS", b, "MiB");
            kzbench::printStats("test run: peak of summed Pss", op, "MiB");
            kzbench::printStats("bare view: peak of summed Pss", bp, "MiB");
            kzbench::printStats("test run: sum of VmHWM", kzbench::stats(ours.hwm), "MiB");
            kzbench::printStats("bare view: sum of VmHWM", kzbench::stats(bare.hwm), "MiB");
            addRow(QStringLiteral("Peak memory, process tree, summed RSS (vs bare view)"), QStringLiteral("MiB"), o.median, b.median,
                   o.median / b.median, QStringLiteral("<= 1.3 x bare"), o.median / b.median <= 1.3);
            addRow(QStringLiteral("Peak memory, process tree, summed PSS (vs bare view)"), QStringLiteral("MiB"), op.median, bp.median,
                   op.median / bp.median, QStringLiteral("<= 1.3 x bare"), op.median / bp.median <= 1.3);
        }
    }

    if (only.contains(QStringLiteral("study"))) {
        std::printf("\n== Study record: Next while recording, the progress window (bench_study)\n");
        allRan &= run.runBenchmark(QStringLiteral("bench_study"), {});
    }

    printTable();
    return allRan ? 0 : 1;
}
