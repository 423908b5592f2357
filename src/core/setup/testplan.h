#pragma once

#include "bank/records.h"

#include <QString>

// The test plan: which records a test asks, in which order, how many.

namespace kz {

class Program;
class Random;
struct TestPlan;

// Upper-cased; every character but a blank, a digit, A..Z or a letter, accent
// or digit of another script becomes a blank; a name left blank is "STUDENT".
QString cleanStudentName(const QString &typed);

enum class AskedListResult { Ready, NothingToRetake };

// Builds the asked list and N from the quiz option, selection mode and the
// answer flags (steps of the start that need no window). `askWrongTicked`
// is the ask-wrong box.
AskedListResult buildAskedList(Program &p, bool askWrongTicked);

// Every question of the test counts as wrong until it is answered right, and
// its status becomes 3 (not yet judged).
void premarkTest(TestPlan &plan, QuestionTable &questions);

// The exact swap draw: for i = 1..N, r = int(R * u + 1), swap entries i and r,
// where R is N for a category test and the bank size otherwise (a quarter of
// it for quizzes A..D).
void shuffleAskedList(TestPlan &plan, const CategoryTable &cats, Random &random);

// The quiz option's base and stride, and the bound that keeps a quiz A..D
// test inside the bank.
void applyQuizOption(TestPlan &plan, int option, bool countShowsWholeBank);

}  // namespace kz
