#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The HTML score history: one header line, then one record line per graded
// test, newest first.

namespace kz {

struct HistoryRecord {
    int quizOption = 1;       // 1..4 quizzes A..D, 5 and 6 the whole bank
    int percent = 0;          // truncated
    int right = 0;
    int asked = 0;            // N
    QDateTime when;
    QStringList scoreTexts;   // category score pairs, in category order
    QStringList categoryNames;
};

QString historyHeader(const QString &student, const QString &testName);
QString historyRecordLine(const HistoryRecord &r);

// Adds the record directly under the header of `file`, creating the file
// with its header when missing. The old file is also copied to `scratch`
// ("temp.hist", created afresh), which stays; the new file replaces the old
// one whole. A history name the file rules refuse leaves both files alone and
// gives false; a refused scratch name only skips the copy. Either reason goes
// to `refused`.
bool appendHistory(const QString &file, const QString &scratch, const QString &header, const QString &recordLine,
                   QString *refused = nullptr);

}  // namespace kz
