/*
 * Finds the category a student is weakest in, from the recorded answers. latestPerTestAndQuestion
 * first keeps one answer per test and question. categoryAccuracyOfCounted then tallies right
 * answers over each category's newest answers, and wilsonLowerBound scores each tally.
 * weakestCategory picks the lowest score, and weakestCaption puts it into words.
 */
#include "weakest.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace kz::study {

double wilsonLowerBound(int right, int n, double z)
{
    if (n <= 0)
        return 0;
    const double p = double(right) / n;
    const double z2 = z * z;
    const double centre = p + z2 / (2.0 * n);
    const double spread = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
    // With 0 right of 4, centre and spread are both about 0.48. The clamp at 0 keeps rounding from
    // giving a small negative bound.
    return std::max(0.0, (centre - spread) / (1.0 + z2 / n));
}

QList<AnswerRow> latestPerTestAndQuestion(const QList<AnswerRow> &rows)
{
    // Walk from the newest: the first row seen for a (test, question) is the one that counts.
    QSet<quint64> seen;
    seen.reserve(rows.size());
    QList<AnswerRow> kept;
    kept.reserve(rows.size());
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (it->testId > 0) {
            // The key joins the test id with the low 16 bits of the QID. Rows with testId 0 get no
            // key, so every such row is kept.
            const quint64 key = (quint64(it->testId) << 16) ^ quint64(quint16(it->qid));
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        kept.append(*it);
    }
    // Rows are gathered newest first, then reversed back to oldest first.
    std::reverse(kept.begin(), kept.end());
    return kept;
}

QList<CategoryAccuracy> categoryAccuracy(const QList<AnswerRow> &rowsOldestFirst, int recent)
{
    return categoryAccuracyOfCounted(latestPerTestAndQuestion(rowsOldestFirst), recent);
}

QList<CategoryAccuracy> categoryAccuracyOfCounted(const QList<AnswerRow> &counted, int recent)
{
    QList<CategoryAccuracy> result;
    QHash<QString, int> index;
    for (const AnswerRow &a : counted) {
        // The first pass fixes each category's position by its first appearance. Blank categories
        // are never indexed, so the second pass skips them as well.
        if (a.category.trimmed().isEmpty() || index.contains(a.category))
            continue;
        index.insert(a.category, int(result.size()));
        result.append({a.category});
    }
    for (auto it = counted.crbegin(); it != counted.crend(); ++it) {
        auto found = index.constFind(it->category);
        if (found == index.cend())
            continue;
        CategoryAccuracy &c = result[*found];
        // Counting runs newest first and stops at `recent` answers per category, so older answers
        // beyond that number are ignored.
        if (c.answers >= recent)
            continue;
        ++c.answers;
        c.right += it->right ? 1 : 0;
    }
    for (CategoryAccuracy &c : result)
        c.lowerBound = wilsonLowerBound(c.right, c.answers);
    return result;
}

std::optional<CategoryAccuracy> weakestCategory(const QList<CategoryAccuracy> &categories)
{
    const auto weaker = [](const CategoryAccuracy &a, const CategoryAccuracy &b) {
        if (a.lowerBound != b.lowerBound)
            return a.lowerBound < b.lowerBound;
        if (a.answers != b.answers)
            return a.answers < b.answers;
        return a.category < b.category;
    };
    const auto it = std::min_element(categories.cbegin(), categories.cend(), weaker);
    // An empty list gives no category.
    if (it == categories.cend())
        return std::nullopt;
    return *it;
}

QString weakestCaption(const CategoryAccuracy &c)
{
    const QString answers = c.answers == 1 ? QStringLiteral("recent answer") : QStringLiteral("recent answers");
    return QStringLiteral("Study Weakest Category: %1 (%2 % of %3 %4)").arg(c.category.trimmed()).arg(c.percent()).arg(c.answers).arg(answers);
}

}  // namespace kz::study
