#pragma once

#include "bank/records.h"

#include <QString>

// The judging rules that need no window: fill-in text comparison, router
// simulator grading lines, and the Success/Failure result files.

namespace kz {

// "out.ini" in the program folder: the short form of the INI value reader.
QString outIniPath(const QString &programFolder);

// A grading line split into its key and expected value; false when the line
// is not checked (no "]" and no "=").
bool parseGradingLine(const QString &line, QString *key, QString *expected);

// True when every grading line among `answers` 1..6 matches section "general"
// of the out-file. A task without grading lines is always right.
bool routerSimIsRight(const QuestionRecord &working, const QString &outIni);

// True when the typed text matches one of the accepted answers (trimmed,
// upper-cased, en dashes read as hyphens).
bool fillInIsRight(const QuestionRecord &working, const QString &typed);

// True when section "Answer", key "result" of the file is exactly "Success".
bool resultFileSaysSuccess(const QString &file);

// The result file the drag-and-drop program or a desktop simulator writes for
// the record's task, in the program folder: "out.ini", "Sims/OUT.ini" or
// "OUT.ini". Empty for records without such a task.
QString taskResultFile(const QString &programFolder, const QuestionRecord &working);

}  // namespace kz
