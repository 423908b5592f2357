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
// one whole, and the old file is read and copied in pieces. False, with the
// history left untouched and the reason in `failure` ("could not be read",
// also for a name the file rules of shell/safefile.h refuse, or "could not be
// written"), when the record was not added. A refused name, of the history or
// of the scratch copy (whose refusal only skips the copy), is told in full in
// `refused`.
bool appendHistory(const QString &file, const QString &scratch, const QString &header, const QString &recordLine,
                   QString *failure = nullptr, QString *refused = nullptr);

}  // namespace kz
