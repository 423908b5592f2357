#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <array>

// Spaced review: the FSRS-5 memory model with its published default
// parameters. Every question a candidate has met carries a stability S (days
// until the chance of recall falls to 90 %) and a difficulty D (1..10); each
// review moves them by the model's formulas, and the next review is due when
// the chance of recall has fallen to the desired retention.

namespace kz::study {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct MemoryState {
    double stability = 0;
    double difficulty = 0;
};

class Fsrs {
public:
    using Weights = std::array<double, 19>;
    // The FSRS-5 defaults w0..w18.
    static const Weights defaultWeights;
    static constexpr double decay = -0.5;
    static constexpr double minStability = 0.01;
    static constexpr int maxInterval = 36500;

    explicit Fsrs(const Weights &w = defaultWeights, double desiredRetention = 0.9);

    // R(t, S) = (1 + FACTOR * t / S) ^ DECAY, with R(S, S) = 0.9.
    double retrievability(double elapsedDays, double stability) const;
    // I(r, S) = S / FACTOR * (r ^ (1 / DECAY) - 1), before rounding.
    double interval(double stability) const;
    // The interval in whole days, at least one, at most 100 years.
    int scheduledDays(double stability) const;

    double initialStability(Rating g) const;
    double initialDifficulty(Rating g) const;
    double nextDifficulty(double d, Rating g) const;
    double recallStability(double s, double d, double r, Rating g) const;
    double forgetStability(double s, double d, double r) const;
    double shortTermStability(double s, Rating g) const;

    MemoryState first(Rating g) const;
    // A later review `elapsedDays` whole days after the previous one; zero
    // days takes the same-day formula.
    MemoryState next(const MemoryState &m, int elapsedDays, Rating g) const;

    static double factor();

private:
    Weights m_w;
    double m_retention;
};

// One review of one question: a judged answer or a flash-card self-rating.
struct Review {
    QDateTime when;
    Rating rating = Rating::Good;
};

// Where a question stands after its reviews, replayed oldest first.
struct ItemSchedule {
    MemoryState state;
    QDateTime lastReview;
    QDate due;              // the calendar day it is due, local time
    int reviews = 0;
    int lapses = 0;         // "again" ratings
    Rating lastRating = Rating::Good;
};

// Whole calendar days between two times in local time: a review late one
// evening and one early next morning are a day apart, as on a paper calendar.
int elapsedDays(const QDateTime &from, const QDateTime &to);

// The local calendar day of many times. A conversion to local time per
// review is what a long record spends most on, so the zone's offset is looked
// up at the start and the end of each UTC day, and per time only on the rare
// day the two differ.
class LocalDays {
public:
    // The Julian day number of the local date.
    qint64 dayOf(const QDateTime &t);

private:
    QHash<qint64, int> m_offsets;  // UTC days since 1970 -> seconds east of UTC, or kMixed
};

// Replays the reviews (sorted by time here) through the model.
ItemSchedule replay(const Fsrs &fsrs, QList<Review> reviews);
ItemSchedule replay(const Fsrs &fsrs, QList<Review> reviews, LocalDays &days);

}  // namespace kz::study
