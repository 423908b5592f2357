#pragma once

#include "study/studyrecord.h"
#include "study/weakest.h"

#include <QDate>
#include <QList>
#include <array>

// The figures of the study progress window, worked out without a window:
// the score of each graded test, mastery per category, reviews due over the
// next two weeks and the time spent per question; and the CSV export.

namespace kz {
class Program;
}

namespace kz::study {

struct TestFigures {
    QDateTime when;          // graded (UTC)
    int quizOption = 0;
    QString selection;
    int asked = 0;
    int right = 0;
    int score = 0;           // truncated percentage
    int answered = 0;        // questions with a counted answer
    double averageSeconds = 0;
};

constexpr int kDueDays = 14;

struct ProgressFigures {
    QList<TestFigures> tests;           // graded tests, oldest first
    QList<CategoryAccuracy> mastery;    // categories of the loaded bank met so far, weakest first
    QDate today;
    std::array<int, kDueDays> dueByDay{};  // day 0 is today, with everything overdue
    int answers = 0;                    // rows in the record for this student and bank
};

ProgressFigures progressFigures(const Program &p, const QList<AnswerRow> &answers, const QList<TestRow> &tests,
                                const QList<CardRating> &ratings, const QDateTime &now);
ProgressFigures progressFigures(const Program &p, StudyRecord &record, const BankKey &key, const QDateTime &now);

// One CSV field: quoted when it holds a comma, a quote or a line break, quotes doubled.
QString csvField(const QString &text);
// The answers as CSV (UTF-8, CR LF lines, a header line), written whole or not at all.
bool writeAnswersCsv(const QString &file, const QList<AnswerRow> &answers, QString *error = nullptr);

}  // namespace kz::study
