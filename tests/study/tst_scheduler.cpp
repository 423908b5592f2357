// The review schedule and the weakest-category ranking, checked against
// values worked out by hand from the published formulas (FSRS-5 with its
// default parameters w0..w18, desired retention 0.9; the Wilson score
// interval at z = 1.96). Each row shows the arithmetic it was worked out from.

#include "study/scheduler.h"
#include "study/studysession.h"
#include "study/weakest.h"

#include <QtTest>
#include <cmath>
#include <ctime>

using namespace kz::study;

Q_DECLARE_METATYPE(kz::study::Rating)

namespace {
// A time on a given day in local time.
QDateTime at(int day, int hour = 10)
{
    return QDateTime(QDate(2024, 3, 1).addDays(day), QTime(hour, 0));
}

AnswerRow answer(int qid, bool right, const QDateTime &when, qint64 test, const QString &category = QStringLiteral("Routing"))
{
    AnswerRow a;
    a.qid = qid;
    a.right = right;
    a.when = when.toUTC();
    a.testId = test;
    a.category = category;
    return a;
}
}  // namespace

class TestScheduler : public QObject {
    Q_OBJECT
private slots:
    void forgettingCurve_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("r");
        // R = (1 + 19/81 * t / S) ^ -0.5
        QTest::newRow("t = S: 90 %") << 3.173 << 3.173 << 0.9;
        QTest::newRow("no time: 100 %") << 0.0 << 5.0 << 1.0;
        // 1 + 19/81 * 3 / 3.173 = 1.221779; ^-0.5 = 0.904698
        QTest::newRow("3 days at S = 3.173") << 3.0 << 3.173 << 0.904698;
        // 1 + 19/81 * 10 / 3.173 = 1.739262; ^-0.5 = 0.758259
        QTest::newRow("10 days at S = 3.173") << 10.0 << 3.173 << 0.758259;
        // 1 + 19/81 * 30 / 10 = 1.703704; ^-0.5 = 0.766131
        QTest::newRow("30 days at S = 10") << 30.0 << 10.0 << 0.766131;
    }
    void forgettingCurve()
    {
        QFETCH(double, t);
        QFETCH(double, s);
        QFETCH(double, r);
        QVERIFY2(std::abs(Fsrs().retrievability(t, s) - r) < 5e-6, qPrintable(QString::number(Fsrs().retrievability(t, s), 'f', 6)));
    }

    void intervalAtTheDesiredRetentionIsTheStability()
    {
        const Fsrs fsrs;
        QVERIFY(std::abs(Fsrs::factor() - 19.0 / 81.0) < 1e-12);
        for (double s : {0.5, 3.173, 42.0})
            QVERIFY(std::abs(fsrs.interval(s) - s) < 1e-9);
        // At 80 %: I = S * 81/19 * (0.8^-2 - 1) = S * 2.398026
        QVERIFY(std::abs(Fsrs(Fsrs::defaultWeights, 0.8).interval(10) - 23.980263) < 1e-5);
        QCOMPARE(fsrs.scheduledDays(0.40255), 1);  // never less than a day
        QCOMPARE(fsrs.scheduledDays(15.69105), 16);
        QCOMPARE(fsrs.scheduledDays(1e9), Fsrs::maxInterval);
    }

    void firstReview_data()
    {
        QTest::addColumn<Rating>("g");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("d");
        QTest::addColumn<int>("days");
        // S0 = w[G-1]; D0 = w4 - e^(w5 (G-1)) + 1
        QTest::newRow("again") << Rating::Again << 0.40255 << 7.1949 << 1;                   // 7.1949 - 1 + 1
        QTest::newRow("hard") << Rating::Hard << 1.18385 << 6.488305 << 1;                   // e^0.5345 = 1.706595
        QTest::newRow("good") << Rating::Good << 3.173 << 5.282434 << 3;                     // e^1.069 = 2.912466
        QTest::newRow("easy") << Rating::Easy << 15.69105 << 3.224502 << 16;                 // e^1.6035 = 4.970398
    }
    void firstReview()
    {
        QFETCH(Rating, g);
        QFETCH(double, s);
        QFETCH(double, d);
        QFETCH(int, days);
        const Fsrs fsrs;
        const MemoryState m = fsrs.first(g);
        QVERIFY(std::abs(m.stability - s) < 1e-9);
        QVERIFY2(std::abs(m.difficulty - d) < 5e-6, qPrintable(QString::number(m.difficulty, 'f', 6)));
        QCOMPARE(fsrs.scheduledDays(m.stability), days);
    }

    void secondReview_data()
    {
        QTest::addColumn<Rating>("first");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<Rating>("second");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("d");
        QTest::addColumn<int>("days");
        // Good, then good after 3 days: R = 0.904698;
        // SInc = 1 + e^1.54575 (11 - 5.282434) 3.173^-0.1192 (e^(1.01925 * 0.095302) - 1)
        //      = 1 + 4.691489 * 5.717566 * 0.871414 * 0.102011 = 3.384471; S = 10.738926.
        // D: delta 0, mean reversion 0.0046 * D0(4) + 0.9954 * 5.282434 = 5.272968.
        QTest::newRow("good, 3 days, good") << Rating::Good << 3 << Rating::Good << 10.738926 << 5.272968 << 11;
        // Good, then again after 3 days: S'f = 1.9395 * 5.282434^-0.11 * (4.173^0.29605 - 1) * e^(2.2698 * 0.095302)
        //      = 1.9395 * 0.832699 * 0.526454 * 1.241495 = 1.055561, under the cap 3.173 / e^(0.51655 * 0.6621) = 2.253917.
        // D: delta = 2 * 1.4604 = 2.9208, damped by (10 - 5.282434) / 9: 6.813481; reverted: 6.796933.
        QTest::newRow("good, 3 days, again") << Rating::Good << 3 << Rating::Again << 1.055561 << 6.796933 << 1;
        // Again, then good the same day: S = 0.40255 * e^(0.51655 * (0 + 0.6621)) = 0.566698.
        // D: delta 0, reverted: 0.0046 * 3.224502 + 0.9954 * 7.1949 = 7.176636.
        QTest::newRow("again, same day, good") << Rating::Again << 0 << Rating::Good << 0.566698 << 7.176636 << 1;
        // Easy, then hard after 20 days: R = (1 + 19/81 * 20 / 15.69105)^-0.5 = 0.877401;
        // SInc = 1 + 4.691489 * (11 - 3.224502) * 15.69105^-0.1192 * (e^(1.01925 * 0.122599) - 1) * 0.2315 = 1.809565.
        // D: delta +1.4604 damped by (10 - 3.224502) / 9: 4.323939; reverted: 4.318882.
        QTest::newRow("easy, 20 days, hard") << Rating::Easy << 20 << Rating::Hard << 28.393979 << 4.318882 << 28;
        // Good, then easy after 10 days: R = 0.758259; SInc with the easy bonus 2.9898 = 20.526397.
        // D: delta -1.4604 damped by (10 - 5.282434) / 9: 4.516930; reverted: 4.510986.
        QTest::newRow("good, 10 days, easy") << Rating::Good << 10 << Rating::Easy << 65.130253 << 4.510986 << 65;
        // Hard, then again a day later: S'f = 0.499795; cap 1.18385 / 1.407771 = 0.840939 does not bite.
        QTest::newRow("hard, 1 day, again") << Rating::Hard << 1 << Rating::Again << 0.499795 << 7.607711 << 1;
    }
    void secondReview()
    {
        QFETCH(Rating, first);
        QFETCH(int, elapsed);
        QFETCH(Rating, second);
        QFETCH(double, s);
        QFETCH(double, d);
        QFETCH(int, days);
        const Fsrs fsrs;
        const MemoryState m = fsrs.next(fsrs.first(first), elapsed, second);
        QVERIFY2(std::abs(m.stability - s) < 5e-6, qPrintable(QString::number(m.stability, 'f', 6)));
        QVERIFY2(std::abs(m.difficulty - d) < 5e-6, qPrintable(QString::number(m.difficulty, 'f', 6)));
        QCOMPARE(fsrs.scheduledDays(m.stability), days);
    }

    void forgetStabilityIsCappedByTheSameDayFormula()
    {
        // A long-stable item forgotten after a short while: the formula alone
        // would give more than S / e^(w17 w18); the cap keeps the lapse a lapse.
        const Fsrs fsrs;
        const double capped = fsrs.forgetStability(2.0, 1.0, 0.2);
        QVERIFY(std::abs(capped - 2.0 / std::exp(0.51655 * 0.6621)) < 1e-9);
    }

    void difficultyStaysWithinOneToTen()
    {
        const Fsrs fsrs;
        MemoryState m = fsrs.first(Rating::Again);
        for (int i = 0; i < 50; ++i)
            m = fsrs.next(m, 1, Rating::Again);
        QVERIFY(m.difficulty <= 10.0 && m.difficulty > 9.0);
        for (int i = 0; i < 200; ++i)
            m = fsrs.next(m, 1, Rating::Easy);
        QVERIFY(m.difficulty >= 1.0 && m.difficulty < 1.5);
    }

    void replay_sortsByTimeAndCountsCalendarDays()
    {
        const Fsrs fsrs;
        // Given out of order; the good review late in the evening and the next
        // early the morning after are one calendar day apart.
        const ItemSchedule s = replay(fsrs, {{at(1, 7), Rating::Good}, {at(0, 23), Rating::Good}});
        QCOMPARE(s.reviews, 2);
        QCOMPARE(elapsedDays(at(0, 23), at(1, 7)), 1);
        const MemoryState expected = fsrs.next(fsrs.first(Rating::Good), 1, Rating::Good);
        QVERIFY(std::abs(s.state.stability - expected.stability) < 1e-12);
        QCOMPARE(s.lastReview, at(1, 7));
        QCOMPARE(s.due, at(1).date().addDays(fsrs.scheduledDays(expected.stability)));
        QCOMPARE(s.lapses, 0);
        QCOMPARE(replay(fsrs, {}).reviews, 0);
    }

    void localDays_agreeWithLocalTimeAcrossClockChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::newRow("Berlin, spring forward") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31);
        QTest::newRow("Berlin, fall back") << QByteArray("Europe/Berlin") << QDate(2024, 10, 27);
        QTest::newRow("St. John's, half-hour zone") << QByteArray("America/St_Johns") << QDate(2024, 11, 3);
    }
    void localDays_agreeWithLocalTimeAcrossClockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
            QSKIP("no time-zone data here");
        const QByteArray old = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        LocalDays days;
        int checked = 0;
        for (QDateTime t(day.addDays(-1), QTime(0, 0), Qt::UTC); t < QDateTime(day.addDays(2), QTime(0, 0), Qt::UTC); t = t.addSecs(7 * 60)) {
            QCOMPARE(days.dayOf(t), t.toLocalTime().date().toJulianDay());
            ++checked;
        }
        if (old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
        QVERIFY(checked > 600);
    }

    void reviews_latestAnswerOfATestCounts()
    {
        // Test 7 answered question 5 wrong, then (Back) right: one "good".
        // A flash-card "again" the day after follows it.
        const QList<AnswerRow> rows = {answer(5, false, at(0, 10), 7), answer(5, true, at(0, 11), 7),
                                       answer(6, false, at(0, 12), 7)};
        CardRating c;
        c.qid = 5;
        c.rating = 1;
        c.when = at(1).toUTC();
        const auto reviews = reviewsByQid(rows, {c});
        QCOMPARE(reviews.value(5).size(), 2);
        QCOMPARE(reviews.value(5).at(0).rating, Rating::Good);
        QCOMPARE(reviews.value(5).at(1).rating, Rating::Again);
        QCOMPARE(reviews.value(6).size(), 1);
        QCOMPARE(reviews.value(6).at(0).rating, Rating::Again);
        // Two tests, two reviews of the same question.
        QCOMPARE(reviewsByQid({answer(9, true, at(0), 1), answer(9, true, at(3), 2)}, {}).value(9).size(), 2);
    }

    void wilsonLowerBound_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("bound");
        // (p + z²/2n - z sqrt(p(1-p)/n + z²/4n²)) / (1 + z²/n), z = 1.96
        QTest::newRow("nothing answered") << 0 << 0 << 0.0;
        QTest::newRow("1 of 1") << 1 << 1 << 0.206549;     // (1 + 1.920729 - 1.920729 * 1) / 4.841459
        QTest::newRow("9 of 21") << 9 << 21 << 0.244700;
        QTest::newRow("10 of 10") << 10 << 10 << 0.722467;
        QTest::newRow("50 of 100") << 50 << 100 << 0.403832;
        QTest::newRow("0 of 5") << 0 << 5 << 0.0;
        QTest::newRow("3 of 4") << 3 << 4 << 0.300642;
    }
    void wilsonLowerBound()
    {
        QFETCH(int, right);
        QFETCH(int, n);
        QFETCH(double, bound);
        QVERIFY2(std::abs(kz::study::wilsonLowerBound(right, n) - bound) < 5e-6,
                 qPrintable(QString::number(kz::study::wilsonLowerBound(right, n), 'f', 6)));
    }

    void weakestCategory_rankedByTheLowerBound()
    {
        QList<AnswerRow> rows;
        qint64 test = 1;
        // OSPF: 9 of 21 right; BGP: 1 of 1; STP: 18 of 20.
        for (int i = 0; i < 21; ++i)
            rows << answer(100 + i, i < 9, at(0, 8).addSecs(i), test, QStringLiteral("OSPF"));
        rows << answer(200, true, at(0, 9), test, QStringLiteral("BGP"));
        for (int i = 0; i < 20; ++i)
            rows << answer(300 + i, i < 18, at(0, 10).addSecs(i), test, QStringLiteral("STP"));
        const QList<CategoryAccuracy> cats = categoryAccuracy(rows);
        QCOMPARE(cats.size(), 3);
        QCOMPARE(cats[0].category, QStringLiteral("OSPF"));
        QCOMPARE(cats[0].answers, 21);
        QCOMPARE(cats[0].right, 9);
        QCOMPARE(cats[0].percent(), 42);  // 42.86 truncated
        const auto weakest = weakestCategory(cats);
        QVERIFY(weakest);
        // 1 of 1 (0.21) is weaker evidence than 9 of 21 (0.24).
        QCOMPARE(weakest->category, QStringLiteral("BGP"));
        QCOMPARE(weakestCaption(*weakest), QStringLiteral("Study Weakest Category: BGP (100 % of 1 recent answer)"));
        QCOMPARE(weakestCaption(cats[0]), QStringLiteral("Study Weakest Category: OSPF (42 % of 21 recent answers)"));
        QVERIFY(!weakestCategory({}));
    }

    void categoryAccuracy_overTheLatestAnswersOnly()
    {
        QList<AnswerRow> rows;
        // 60 answers, the first 10 wrong and the rest right: the latest 50 are all right.
        for (int i = 0; i < 60; ++i)
            rows << answer(i + 1, i >= 10, at(0).addSecs(i), i + 1);
        // Back and answer again in one test: the earlier (wrong) row does not count.
        rows << answer(500, false, at(1, 8), 99) << answer(500, true, at(1, 9), 99);
        const QList<CategoryAccuracy> cats = categoryAccuracy(rows, 50);
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats[0].answers, 50);
        QCOMPARE(cats[0].right, 50);
        QCOMPARE(latestPerTestAndQuestion(rows).size(), 61);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
