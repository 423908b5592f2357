#pragma once

#include <QString>

// The two files a student keeps per test in the current directory: the
// answer flags and the HTML score history.

namespace kz {

class Program;
struct TestPlan;

// "<test number>.<student>.results"
QString answerFlagsFileName(const QString &testNumber, const QString &student);
// "history.<product number>.<student, trimmed>.htm"
QString historyFileName(const QString &productNumber, const QString &student);

// Sets every flag to "0", then loads the file when it exists: line n sets flag n
// from the numeric value of its first field. Reading stops at the first bad line
// or after line 1000, keeping what was read. A name the file rules refuse
// (safefile.h) reads as no file, with the reason in `refused`.
void readAnswerFlags(TestPlan &plan, const QString &fileName, QString *refused = nullptr);

// Replaces the file with the 1000 flags, " <flag>, <qid>" per CR LF line, whole
// or not at all; a refused name stays as it was, with the reason in `refused`.
bool writeAnswerFlags(const TestPlan &plan, const QString &fileName, QString *refused = nullptr);

// The name the history menu builds file names from: cleaned like the name a
// test stores, so a typed name can never point outside the current directory.
QString studentNameForFiles(const QString &typed);

}  // namespace kz
