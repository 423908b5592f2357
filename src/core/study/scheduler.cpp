/*
 * Computes the FSRS memory model and replays a question's reviews through it. The formula methods
 * of Fsrs are combined by first and next into one MemoryState step, choosing the same-day, forget
 * or recall formula by the gap and the rating. replay sorts the reviews by time, turns each into a
 * local Julian day through LocalDays, steps the state by the whole-day gaps, and sets the due day
 * as the last review's day plus scheduledDays of the final stability. LocalDays caches the zone's
 * UTC offset per UTC day, so one instance can be shared across many replays.
 */
#include "scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kz::study {

// initialStability reads w[grade - 1], so the first four entries are the starting stabilities for
// Again through Easy.
const Fsrs::Weights Fsrs::defaultWeights = {0.40255, 1.18385, 3.173,   15.69105, 7.1949, 0.5345, 1.4604,
                                            0.0046,  1.54575, 0.1192,  1.01925,  1.9395, 0.11,   0.29605,
                                            2.2698,  0.2315,  2.9898,  0.51655,  0.6621};

namespace {
int grade(Rating g)
{
    // The enumerators run 1 to 4, so Again is grade 1 and Easy grade 4; the formulas below use
    // grade - 3, which makes Good neutral.
    return int(g);
}

double clampDifficulty(double d)
{
    return std::clamp(d, 1.0, 10.0);
}

double clampStability(double s)
{
    // The upper bound is the longest interval, taken as days.
    return std::clamp(s, Fsrs::minStability, double(Fsrs::maxInterval));
}
}  // namespace

Fsrs::Fsrs(const Weights &w, double desiredRetention) : m_w(w), m_retention(desiredRetention) { }

double Fsrs::factor()
{
    // 0.9 ^ (1 / DECAY) - 1 = 19/81: the curve passes 90 % at t = S.
    return std::pow(0.9, 1.0 / decay) - 1.0;
}

double Fsrs::retrievability(double elapsedDays, double stability) const
{
    // A non-positive stability gives recall 0 instead of a division by zero.
    if (stability <= 0)
        return 0;
    // Negative elapsed time counts as zero. At t = 3S recall is (1 + 3 · 19/81) ^ -0.5, about
    // 0.77.
    return std::pow(1.0 + factor() * std::max(0.0, elapsedDays) / stability, decay);
}

double Fsrs::interval(double stability) const
{
    // At retention 0.9 the bracket equals factor(), so the interval is exactly S; at 0.8 it is
    // 0.5625, about 2.4 S.
    return stability / factor() * (std::pow(m_retention, 1.0 / decay) - 1.0);
}

int Fsrs::scheduledDays(double stability) const
{
    // Rounded before clamping, so a stability of 0.3 gives an interval of 0 days, raised to 1.
    return int(std::clamp(std::round(interval(stability)), 1.0, double(maxInterval)));
}

double Fsrs::initialStability(Rating g) const
{
    return clampStability(m_w[grade(g) - 1]);
}

double Fsrs::initialDifficulty(Rating g) const
{
    // For Again the exponential is 1, giving w4 itself; each higher grade subtracts a larger
    // exponential.
    return clampDifficulty(m_w[4] - std::exp(m_w[5] * (grade(g) - 1)) + 1.0);
}

double Fsrs::nextDifficulty(double d, Rating g) const
{
    // The change shrinks as D nears 10 (linear damping), then D drifts a
    // little back towards the difficulty of a first "easy".
    const double delta = -m_w[6] * (grade(g) - 3);
    // Again gives delta 2·w6 and Good 0; at d = 10 the damping factor is zero, so no rating raises
    // D past that point.
    const double damped = d + delta * (10.0 - d) / 9.0;
    return clampDifficulty(m_w[7] * initialDifficulty(Rating::Easy) + (1.0 - m_w[7]) * damped);
}

double Fsrs::recallStability(double s, double d, double r, Rating g) const
{
    const double hardPenalty = g == Rating::Hard ? m_w[15] : 1.0;
    const double easyBonus = g == Rating::Easy ? m_w[16] : 1.0;
    // Harder items (larger d) and already stable ones (larger s) gain less; the last factor is
    // zero at r = 1, so a review while recall is certain adds nothing.
    const double increase = std::exp(m_w[8]) * (11.0 - d) * std::pow(s, -m_w[9]) * (std::exp(m_w[10] * (1.0 - r)) - 1.0)
        * hardPenalty * easyBonus;
    return clampStability(s * (1.0 + increase));
}

double Fsrs::forgetStability(double s, double d, double r) const
{
    const double f = m_w[11] * std::pow(d, -m_w[12]) * (std::pow(s + 1.0, m_w[13]) - 1.0) * std::exp(m_w[14] * (1.0 - r));
    // A lapse never leaves the memory more stable than the same-day formula would.
    return clampStability(std::min(std::max(f, minStability), s / std::exp(m_w[17] * m_w[18])));
}

double Fsrs::shortTermStability(double s, Rating g) const
{
    // For Good the exponent is w17 · w18; Again and Hard lower it, Easy raises it.
    return clampStability(s * std::exp(m_w[17] * (grade(g) - 3 + m_w[18])));
}

MemoryState Fsrs::first(Rating g) const
{
    return {initialStability(g), initialDifficulty(g)};
}

MemoryState Fsrs::next(const MemoryState &m, int elapsed, Rating g) const
{
    MemoryState n;
    if (elapsed <= 0) {
        // A review on the same local day as the previous one, or with an earlier day, takes the
        // same-day formula.
        n.stability = shortTermStability(m.stability, g);
    } else {
        const double r = retrievability(elapsed, m.stability);
        // Difficulty below always moves from the old difficulty, whichever stability formula was
        // chosen here.
        n.stability = g == Rating::Again ? forgetStability(m.stability, m.difficulty, r)
                                         : recallStability(m.stability, m.difficulty, r, g);
    }
    n.difficulty = nextDifficulty(m.difficulty, g);
    return n;
}

int elapsedDays(const QDateTime &from, const QDateTime &to)
{
    // Converts both times to local dates on each call; replay uses LocalDays instead.
    return int(from.toLocalTime().date().daysTo(to.toLocalTime().date()));
}

namespace {
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
constexpr int kMixed = std::numeric_limits<int>::min();

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds towards minus infinity for times before 1970: a = -1, b = 1000 gives -1, where plain
    // division gives 0.
    return a >= 0 ? a / b : (a - b + 1) / b;
}

int offsetAt(qint64 ms)
{
    // Seconds east of UTC at that instant in the local zone.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
}
}  // namespace

qint64 LocalDays::dayOf(const QDateTime &t)
{
    // Adding days since 1970 to this Julian number yields the Julian number of the local date.
    static const qint64 epochDay = QDate(1970, 1, 1).toJulianDay();
    const qint64 ms = t.toMSecsSinceEpoch();
    const qint64 utcDay = floorDiv(ms, kDayMs);
    auto it = m_offsets.constFind(utcDay);
    if (it == m_offsets.cend()) {
        // The offset is sampled at the first and last millisecond of the UTC day; if they agree
        // that value serves the whole day, otherwise kMixed forces a lookup per time.
        const int first = offsetAt(utcDay * kDayMs), last = offsetAt((utcDay + 1) * kDayMs - 1);
        it = m_offsets.insert(utcDay, first == last ? first : kMixed);
    }
    const int offset = *it != kMixed ? *it : offsetAt(ms);
    // For example, 23:30 UTC with an offset of +3600 becomes 00:30 and lands on the next local
    // day.
    return epochDay + floorDiv(ms + qint64(offset) * 1000, kDayMs);
}

ItemSchedule replay(const Fsrs &fsrs, QList<Review> reviews)
{
    LocalDays days;
    return replay(fsrs, std::move(reviews), days);
}

ItemSchedule replay(const Fsrs &fsrs, QList<Review> reviews, LocalDays &days)
{
    // Stable, so reviews with the same time keep the order they came in.
    std::stable_sort(reviews.begin(), reviews.end(), [](const Review &a, const Review &b) { return a.when < b.when; });
    ItemSchedule s;
    qint64 lastDay = 0;
    for (const Review &r : reviews) {
        const qint64 day = days.dayOf(r.when);
        // Only whole local days count, so two reviews on one evening are zero days apart and take
        // the same-day formula.
        s.state = s.reviews == 0 ? fsrs.first(r.rating) : fsrs.next(s.state, int(day - lastDay), r.rating);
        s.lastReview = r.when;
        s.lastRating = r.rating;
        lastDay = day;
        ++s.reviews;
        if (r.rating == Rating::Again)
            ++s.lapses;
    }
    // With no reviews the due date stays an invalid QDate.
    if (s.reviews > 0)
        s.due = QDate::fromJulianDay(lastDay + fsrs.scheduledDays(s.state.stability));
    return s;
}

}  // namespace kz::study
