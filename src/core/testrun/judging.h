#pragma once

#include "bank/records.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// One grading line of a router task as the judging saw it.
struct GradingCheck {
    QString key;       // as the line names it, e.g. "e0_ip"
    QString expected;  // trimmed
    QString found;     // trimmed; empty when the simulator saved no value
    bool saved = false;  // the out-file holds the key
    bool right = false;
};

// The checked grading lines of a task, in the order of `answers`, judged the
// way routerSimIsRight judges them.
QList<GradingCheck> routerSimChecks(const QuestionRecord &working, const QString &outIni);

// A result key of the router simulator in words: "e0_ip" is "Ethernet0 IP
// address", "rip_network_2" is "RIP network 2"; unknown keys keep their parts.
QString gradingKeyInWords(const QString &key);

// Each checked line in plain words, e.g. "Wrong: host name is Summit — found
// Router" or "Right: Serial0 clock rate is 64000".
QStringList routerSimFeedback(const QuestionRecord &working, const QString &outIni);

// The items the drag-and-drop program found misplaced, one "Misplaced: ..."
// line each, from section "Answer", key "misplaced" of its result file (items
// separated by "|"). Empty when the file names none or does not exist.
QStringList taskResultFeedback(const QString &file);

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
