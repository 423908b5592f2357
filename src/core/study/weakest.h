#pragma once

#include "study/studyrecord.h"

#include <QList>
#include <QString>
#include <optional>

// Weakest topic first: per category, the share of right answers among the
// category's latest answers, with the Wilson score interval's lower bound at
// 95 %. Ranking by the lower bound puts a category first when the candidate
// has not yet shown it is mastered: 1 right of 1 counts as weak (0.21), 18 of
// 20 as strong (0.70), although both are 90 % or more.

namespace kz::study {

constexpr double kWilsonZ95 = 1.959963984540054;
constexpr int kRecentPerCategory = 50;

// Lower bound of the Wilson score interval for `right` successes in `n`; 0 for n = 0.
double wilsonLowerBound(int right, int n, double z = kWilsonZ95);

struct CategoryAccuracy {
    QString category;
    int answers = 0;
    int right = 0;
    double lowerBound = 0;
    // Truncated, as every percentage the program shows.
    int percent() const { return answers > 0 ? int(qint64(right) * 100 / answers) : 0; }
};

// Answers that count: of the answers one test gave to one question (Back and
// answer again) only the latest. Keeps the order of `rows` (oldest first).
QList<AnswerRow> latestPerTestAndQuestion(const QList<AnswerRow> &rows);

// One entry per category met, in the order of first appearance, over each
// category's latest `recent` counted answers.
QList<CategoryAccuracy> categoryAccuracy(const QList<AnswerRow> &rowsOldestFirst, int recent = kRecentPerCategory);
// The same over rows already reduced by latestPerTestAndQuestion.
QList<CategoryAccuracy> categoryAccuracyOfCounted(const QList<AnswerRow> &counted, int recent = kRecentPerCategory);

// The category with the lowest lower bound; ties go to fewer answers, then to the name.
std::optional<CategoryAccuracy> weakestCategory(const QList<CategoryAccuracy> &categories);

// "Study Weakest Category: OSPF (43 % of 21 recent answers)"
QString weakestCaption(const CategoryAccuracy &c);

}  // namespace kz::study
