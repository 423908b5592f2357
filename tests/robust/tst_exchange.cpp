// The result files of the companion programs as the judging rules meet them
// when a companion misbehaves or something else left the file behind: empty,
// binary, huge (100 MB), a section twice, names and values past the reader's
// buffer. The verdict is the one the rules give (only an exact "Success" in
// Answer/result, or every grading line matched in "general", is right; the
// first matching section and key count), and the reader looks at a bounded
// part of the file, so a huge file costs bounded memory.

#include "coredoubles.h"
#include "shell/inifile.h"
#include "testrun/judging.h"

#include <sys/resource.h>

using namespace kz;

namespace {

// A file made of `head`, `fill` repeated to `fillBytes`, a hole of `holeBytes`
// zero bytes (sparse where the file system allows), then `tail`.
struct Recipe {
    QByteArray head;
    QByteArray fill;
    qint64 fillBytes = 0;
    qint64 holeBytes = 0;
    QByteArray tail;
};

bool make(const QString &path, const Recipe &r)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(r.head) != r.head.size())
        return false;
    if (r.fillBytes > 0) {
        QByteArray chunk;
        while (chunk.size() < (1 << 20))
            chunk += r.fill;
        for (qint64 left = r.fillBytes; left > 0;) {
            const qint64 n = qMin<qint64>(left, chunk.size());
            if (f.write(chunk.constData(), n) != n)
                return false;
            left -= n;
        }
    }
    if (r.holeBytes > 0 && (!f.flush() || !f.resize(f.size() + r.holeBytes) || !f.seek(f.size())))
        return false;
    return f.write(r.tail) == r.tail.size() && f.flush();
}

// Bytes from a fixed generator: the same "binary file" every run.
QByteArray binary(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xff);
    }
    return b;
}

qint64 peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) / 1024;
}

constexpr qint64 k100Mb = qint64(100) << 20;
// A sanity bound only: reading a 100 MB file whole even once, as text, would pass it.
constexpr qint64 kRssGrowthBoundMb = 400;

const QByteArray answerSuccess = "[Answer]\r\nresult=Success\r\n";

void recipeColumns()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<qint64>("fillBytes");
    QTest::addColumn<qint64>("holeBytes");
    QTest::addColumn<QByteArray>("tail");
}

Recipe fetchRecipe()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(qint64, fillBytes);
    QFETCH(qint64, holeBytes);
    QFETCH(QByteArray, tail);
    return {head, fill, fillBytes, holeBytes, tail};
}

}  // namespace

class TestExchange : public QObject {
    Q_OBJECT

private slots:
    // Drag-and-drop and the desktop simulator: section "Answer", key "result".
    void resultFile_data()
    {
        recipeColumns();
        QTest::addColumn<bool>("right");
        const QByteArray none;
        QTest::newRow("empty") << none << none << 0ll << 0ll << none << false;
        QTest::newRow("binary") << binary(65536) << none << 0ll << 0ll << none << false;
        QTest::newRow("binary, then the answer") << binary(4096) << none << 0ll << 0ll << "\r\n" + answerSuccess << true;
        // The reader's value ends at a NUL, as a C string would.
        QTest::newRow("NUL after Success") << QByteArray("[Answer]\r\nresult=Success\0ful\r\n", 30) << none << 0ll << 0ll << none << true;
        QTest::newRow("NUL inside Success") << QByteArray("[Answer]\r\nresult=Suc\0cess\r\n", 27) << none << 0ll << 0ll << none << false;
        QTest::newRow("not exactly Success") << QByteArray("[Answer]\r\nresult=success\r\n") << none << 0ll << 0ll << none << false;
        QTest::newRow("Success and more") << QByteArray("[Answer]\r\nresult=Success, partly\r\n") << none << 0ll << 0ll << none << false;
        QTest::newRow("section twice, Failure first")
            << QByteArray("[Answer]\r\nresult=Failure\r\n[Answer]\r\nresult=Success\r\n") << none << 0ll << 0ll << none << false;
        QTest::newRow("section twice, Success first")
            << QByteArray("[Answer]\r\nresult=Success\r\n[Answer]\r\nresult=Failure\r\n") << none << 0ll << 0ll << none << true;
        QTest::newRow("section twice, key only in the second")
            << QByteArray("[Answer]\r\nother=1\r\n[general]\r\nresult=Failure\r\n[ANSWER]\r\nresult=Success\r\n") << none << 0ll << 0ll << none << true;
        QTest::newRow("key twice, Failure first")
            << QByteArray("[Answer]\r\nresult=Failure\r\nresult=Success\r\n") << none << 0ll << 0ll << none << false;
        // The buffer holds 59 characters: a longer value is cut, and a cut value is not "Success".
        QTest::newRow("value past the buffer") << "[Answer]\r\nresult=Success" + QByteArray(100, 'x') + "\r\n" << none << 0ll << 0ll << none << false;
        QTest::newRow("value of a megabyte") << QByteArray("[Answer]\r\nresult=") << QByteArray("Success") << (1ll << 20) << 0ll
                                             << QByteArray("\r\n") << false;
        QTest::newRow("key past the buffer") << "[Answer]\r\nresult" + QByteArray(1000, 'x') + "=Success\r\n" << none << 0ll << 0ll << none << false;
        QTest::newRow("long key before the real one")
            << "[Answer]\r\n" + QByteArray(100000, 'k') + "=Success\r\nresult=Success\r\n" << none << 0ll << 0ll << none << true;
        QTest::newRow("section name past the buffer")
            << "[Answer" + QByteArray(1000, 'x') + "]\r\nresult=Success\r\n" << none << 0ll << 0ll << none << false;
        QTest::newRow("100 MB, answer first") << answerSuccess << none << 0ll << k100Mb << none << true;
        QTest::newRow("100 MB, answer last") << none << none << 0ll << k100Mb << "\r\n" + answerSuccess << false;
        QTest::newRow("100 MB of empty lines, answer first") << answerSuccess << QByteArray("\n") << k100Mb << 0ll << none << true;
        QTest::newRow("100 MB of sections, Failure first") << QByteArray("[Answer]\r\nresult=Failure\r\n") << answerSuccess << k100Mb
                                                             << 0ll << none << false;
        QTest::newRow("100 MB line, then the answer") << none << QByteArray("x") << k100Mb << 0ll << "\r\n" + answerSuccess << false;
        // The reader looks at the first kIniReadLimit bytes of a file only.
        QTest::newRow("answer at the end of the part read")
            << none << QByteArray("\n") << kIniReadLimit - answerSuccess.size() << 0ll << answerSuccess << true;
        QTest::newRow("answer just past the part read") << none << QByteArray("\n") << kIniReadLimit << 0ll << answerSuccess << false;
    }
    void resultFile()
    {
        const Recipe recipe = fetchRecipe();
        QFETCH(bool, right);
        QTemporaryDir dir;
        const QString programFolder = dir.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(programFolder + QStringLiteral("Sims")));
        QVERIFY(make(programFolder + QStringLiteral("out.ini"), recipe));
        const qint64 before = peakRssMb();

        // Drag-and-drop: "out.ini" in the program folder.
        QCOMPARE(resultFileSaysSuccess(outIniPath(programFolder)), right);
        // The desktop simulators: "OUT.ini" in "Sims" or in the program folder, found under any case.
        QVERIFY(QFile::rename(programFolder + QStringLiteral("out.ini"), programFolder + QStringLiteral("Sims/Out.Ini")));
        QCOMPARE(resultFileSaysSuccess(programFolder + QStringLiteral("Sims") + QDir::separator() + QStringLiteral("OUT.ini")), right);
        QVERIFY(QFile::rename(programFolder + QStringLiteral("Sims/Out.Ini"), programFolder + QStringLiteral("OUT.ini")));
        QCOMPARE(resultFileSaysSuccess(programFolder + QStringLiteral("OUT.ini")), right);

        const qint64 growth = peakRssMb() - before;
        QVERIFY2(growth < kRssGrowthBoundMb, qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(growth)));
    }

    // The router simulator: every grading line of the task against section "general".
    void routerSim_data()
    {
        recipeColumns();
        QTest::addColumn<QStringList>("grading");
        QTest::addColumn<bool>("right");
        const QByteArray none;
        const QStringList lines{QStringLiteral("hostname=R1"), QStringLiteral("[e0_shutdown]no")};
        const QByteArray both = "[general]\r\nhostname=R1\r\ne0_shutdown=no\r\n";
        QTest::newRow("empty") << none << none << 0ll << 0ll << none << lines << false;
        QTest::newRow("binary") << binary(65536) << none << 0ll << 0ll << none << lines << false;
        QTest::newRow("section twice, first one wrong")
            << QByteArray("[general]\r\nhostname=R2\r\ne0_shutdown=no\r\n[general]\r\nhostname=R1\r\n") << none << 0ll << 0ll << none << lines << false;
        QTest::newRow("keys spread over sections of the name")
            << QByteArray("[general]\r\nhostname=R1\r\n[other]\r\ne0_shutdown=yes\r\n[GENERAL]\r\ne0_shutdown=no\r\n") << none << 0ll << 0ll
            << none << lines << true;
        QTest::newRow("key twice, wrong one first")
            << QByteArray("[general]\r\nhostname=R2\r\nhostname=R1\r\ne0_shutdown=no\r\n") << none << 0ll << 0ll << none << lines << false;
        QTest::newRow("value past the buffer") << "[general]\r\ne0_shutdown=no\r\nhostname=R1" + QByteArray(100, 'x') + "\r\n" << none << 0ll
                                               << 0ll << none << lines << false;
        QTest::newRow("key past the buffer") << "[general]\r\ne0_shutdown=no\r\nhostname" + QByteArray(1000, 'x') + "=R1\r\n" << none << 0ll
                                             << 0ll << none << lines << false;
        QTest::newRow("100 MB, keys first") << both << none << 0ll << k100Mb << none << lines << true;
        QTest::newRow("100 MB, keys last") << none << none << 0ll << k100Mb << "\r\n" + both << lines << false;
        QTest::newRow("100 MB of empty lines, keys first") << both << QByteArray("\r\n") << k100Mb << 0ll << none << lines << true;
        QTest::newRow("100 MB of wrong sections after the keys") << both << QByteArray("[general]\r\nhostname=R2\r\n") << k100Mb << 0ll
                                                                  << none << lines << true;
        // A task without grading lines is right whatever the file holds.
        QTest::newRow("no grading lines, binary") << binary(65536) << none << 0ll << 0ll << none << QStringList() << true;
        QTest::newRow("no grading lines, 100 MB") << none << none << 0ll << k100Mb << none << QStringList() << true;
    }
    void routerSim()
    {
        const Recipe recipe = fetchRecipe();
        QFETCH(QStringList, grading);
        QFETCH(bool, right);
        QTemporaryDir dir;
        const QString programFolder = dir.path() + QLatin1Char('/');
        QVERIFY(make(outIniPath(programFolder), recipe));
        QuestionRecord task;
        for (int i = 0; i < grading.size(); ++i)
            task.answers[i + 1] = grading[i];
        const qint64 before = peakRssMb();
        QCOMPARE(routerSimIsRight(task, outIniPath(programFolder)), right);
        const qint64 growth = peakRssMb() - before;
        QVERIFY2(growth < kRssGrowthBoundMb, qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(growth)));
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
