/*
 * Gathers the figures of the progress window for one student and bank, and writes answers out as
 * CSV. progressFigures first passes the answers through latestPerTestAndQuestion and works only on
 * that reduced list, named counted: it adds up answers and seconds per test, keeps the graded
 * tests, keeps only those category accuracies whose category belongs to the loaded program, and
 * counts due reviews per day from the schedules built on the counted answers and the ratings. The
 * second overload only reads the three lists from a StudyRecord. writeAnswersCsv builds the whole
 * text in memory and hands it to QSaveFile, quoting each field through csvField.
 */
#include "progress.h"

#include "shell/conversions.h"
#include "shell/program.h"
#include "study/studysession.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace kz::study {

ProgressFigures progressFigures(const Program &p, const QList<AnswerRow> &answers, const QList<TestRow> &tests,
                                const QList<CardRating> &ratings, const QDateTime &now)
{
    ProgressFigures f;
    f.today = now.toLocalTime().date();
    // Counts every row passed in, before the reduction below, so it can be larger than the answers
    // the tests and schedules use.
    f.answers = int(answers.size());

    const QList<AnswerRow> counted = latestPerTestAndQuestion(answers);
    QHash<qint64, QPair<int, double>> perTest;  // answered, seconds
    for (const AnswerRow &a : counted) {
        // Rows with no test (test id zero or below) feed no test's figures but still count for
        // mastery and schedules.
        if (a.testId <= 0)
            continue;
        auto &t = perTest[a.testId];
        ++t.first;
        t.second += a.seconds;
    }
    for (const TestRow &t : tests) {
        // The record reads a NULL score back as -1, so a test never ended is skipped here, as is
        // one without a valid end time.
        if (t.score < 0 || !t.ended.isValid())
            continue;
        TestFigures tf;
        tf.when = t.ended;
        tf.quizOption = t.quizOption;
        tf.selection = t.selection;
        tf.asked = t.asked;
        tf.right = t.right;
        tf.score = t.score;
        const auto found = perTest.constFind(t.id);
        // The count check guards the division below; a test with no counted answers keeps answered
        // 0 and averageSeconds 0.
        if (found != perTest.cend() && found->first > 0) {
            tf.answered = found->first;
            // For example, 3 counted answers taking 45 seconds in all give an average of 15
            // seconds.
            tf.averageSeconds = found->second / found->first;
        }
        f.tests.append(tf);
    }

    QSet<QString> bankCategories;
    // Category names are read from index 1 to cat_count, never past kMaxCategories, and compared
    // lowercased on both sides, so "Safety " in an answer matches "safety" in the bank.
    for (int c = 1; c <= p.cats.cat_count && c <= kMaxCategories; ++c)
        bankCategories.insert(vbTrim(p.cats.cat_names[c]).toLower());
    for (const CategoryAccuracy &c : categoryAccuracyOfCounted(counted)) {
        // Categories that appear in answers but not in the loaded bank are left out of mastery.
        if (bankCategories.contains(c.category.trimmed().toLower()))
            f.mastery.append(c);
    }
    // Weakest first, as the study menu ranks them.
    std::stable_sort(f.mastery.begin(), f.mastery.end(),
                     [](const CategoryAccuracy &a, const CategoryAccuracy &b) { return a.lowerBound < b.lowerBound; });

    // Schedules for questions the loaded program does not hold are skipped, as are those with no
    // reviews, which have no due date.
    const QHash<int, int> records = recordsByQid(p);
    const auto all = schedules(reviewsOfCounted(counted, ratings));
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!records.contains(it.key()) || it->reviews == 0)
            continue;
        // Overdue dates give a negative count, clamped to 0, so day 0 holds today and everything
        // overdue; a date 14 or more days ahead falls outside the array and is not counted.
        const qint64 day = qMax<qint64>(0, f.today.daysTo(it->due));
        if (day < kDueDays)
            ++f.dueByDay[size_t(day)];
    }
    return f;
}

ProgressFigures progressFigures(const Program &p, StudyRecord &record, const BankKey &key, const QDateTime &now)
{
    return progressFigures(p, record.answers(key), record.tests(key), record.cardRatings(key), now);
}

QString csvField(const QString &text)
{
    // Only a comma, a double quote, a line feed or a carriage return forces quoting; any other
    // text is returned as it stands.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    // For example, He said "hi" becomes "He said ""hi""".
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool writeAnswersCsv(const QString &file, const QList<AnswerRow> &answers, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failure
    // leaves any earlier file at that name as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // The header names the fields in the order the list below gives them.
    QString text = QStringLiteral("answered_utc,student,product,test_number,test_id,qid,category,verdict,answer,seconds\r\n");
    for (const AnswerRow &a : answers) {
        // Times go out in UTC with milliseconds, a missing test id as an empty field, and seconds
        // with one decimal.
        const QStringList fields = {a.when.toUTC().toString(Qt::ISODateWithMs),
                                    a.student,
                                    a.product,
                                    a.testNumber,
                                    a.testId > 0 ? QString::number(a.testId) : QString(),
                                    QString::number(a.qid),
                                    a.category,
                                    a.right ? QStringLiteral("right") : QStringLiteral("wrong"),
                                    a.answer,
                                    QString::number(a.seconds, 'f', 1)};
        QStringList quoted;
        for (const QString &field : fields)
            quoted << csvField(field);
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // A failed write shows as a false commit(), which then discards the temporary file.
    out.write(text.toUtf8());
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace kz::study
