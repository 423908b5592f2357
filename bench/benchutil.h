#pragma once

// Small helpers shared by the benchmarks: order statistics and the summary
// line ("@row ...") that bench_all gathers into its table.

#include <QString>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace kzbench {

struct Stats {
    double min = 0, median = 0, max = 0;
    int n = 0;
};

inline Stats stats(std::vector<double> v)
{
    Stats s;
    s.n = int(v.size());
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    const size_t m = v.size() / 2;
    s.median = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
    return s;
}

inline void printStats(const char *what, const Stats &s, const char *unit)
{
    std::printf("  %-52s median %9.2f %s  (min %9.2f, max %9.2f, n=%d)\n", what, s.median, unit, s.min, s.max, s.n);
    std::fflush(stdout);
}

// One line of the summary table. `reference` < 0: nothing to compare with;
// `ratio` < 0: no ratio. `target` is the goal in words ("-": none), `meets` whether it is met.
inline void printRow(const QString &what, const QString &unit, double ours, double reference, double ratio,
                     const QString &target, bool meets)
{
    QTextStream out(stdout);
    out << "@row\t" << what << '\t' << unit << '\t' << QString::number(ours, 'f', 2) << '\t'
        << (reference < 0 ? QStringLiteral("-") : QString::number(reference, 'f', 2)) << '\t'
        << (ratio < 0 ? QStringLiteral("-") : QString::number(ratio, 'f', 2)) << '\t' << target << '\t'
        << (target == QLatin1String("-") ? "-" : meets ? "yes" : "NO") << Qt::endl;
}

}  // namespace kzbench
