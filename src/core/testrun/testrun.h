#pragma once

#include "bank/records.h"
#include "shell/program.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The rules of a running test, without a window: which record comes next and
// how it is shown, judging, the live score, the per-category recount, the
// clock, and the results breakdown. The test, answer and results windows read
// their controls into this model and show what it returns.

namespace kz {

class Random;

// A record's state in the running test (QuestionRecord::status).
namespace status {
constexpr qint16 notReached = 0;  // outside the test, or not yet pre-marked
constexpr qint16 right = 1;
constexpr qint16 wrong = 2;
constexpr qint16 unanswered = 3;  // asked but not judged yet
}  // namespace status

// The verdict of the last judgement (RunState::verdict); 99 rather than 0 so
// that a verdict never read reads as neither.
namespace verdicts {
constexpr qint16 right = 1;
constexpr qint16 wrong = 99;
}  // namespace verdicts

// The timed-test option (TestOptions::timed_test).
namespace timing {
constexpr qint16 off = 0;
constexpr qint16 on = 1;
constexpr qint16 stopped = 99;  // the clock ran out or the results are showing
}  // namespace timing

// The candidate's choice as the page holds it: chosen[1..6] by display
// position, or the typed text of a fill-in.
struct PageAnswer {
    std::array<bool, kAnswerPositions + 1> chosen{};
    QString typed;
};

// What `advance` decided about the next question.
struct QuestionStep {
    bool ended = false;      // past the last question: the test ends
    bool badRecord = false;  // the asked list names a record outside the table
    int record = 0;
};

// The live score of the side panel.
struct LiveScore {
    int right = 0;
    int judged = 0;  // right + wrong
    QString text() const;                     // " 3/ 4"
    std::optional<double> percent() const;    // one decimal; none before the first judgement
    double wrongShare() const;                // 0..1, the red part of the gauge
};

// The results window's figures.
struct ResultsBreakdown {
    int percent = 0;
    bool percentValid = true;  // false when no question was asked
    QString verdictLine;
    QStringList categoryLines;  // "  0% (0/3) Routing"
    QStringList scoreTexts;     // "  0% (0/3)"
    QStringList categoryNames;
    QList<qint16> missedQids;
};

class TestRun {
public:
    TestRun(QuestionTable &questions, CategoryTable &cats, TestPlan &plan, const TestOptions &options, RunState &run);

    // Moves to the next position and prepares its working copy: answer order
    // fixed on first showing (shuffled when the options say so), input kind.
    QuestionStep advance(Random &random);
    // Steps back so that the next `advance` shows the previous question.
    void stepBack();
    // Shows the same question again (a font change redraws the page).
    void repeat();

    // The question page of the record on screen (after the page opening of
    // "q_bottom.ini", which the window reads and logs).
    QString questionHtml(const ViewPreferences &view, const QString &resourceFolder, const QString &testNumber) const;

    // Stores the page's answer into the record on screen (unjudged on Back,
    // where a windowed simulator's choice is not kept).
    void takeAnswer(const PageAnswer &answer, bool forBack);
    // Judges the stored answer of the record on screen: status, verdict,
    // answer flags and the answer in words. Task records are judged from the
    // result file their program writes in `programFolder`.
    bool judge(const QString &programFolder);
    // True when the options ask for the answer window after this verdict.
    bool showsAnswerAfter(bool right) const;

    LiveScore score() const;
    void recountCategories();

    // Minutes left of a timed test, cut to tenths; none once time is up.
    std::optional<double> timeLeft(const QDateTime &now) const;

    // The score, the category lines and the missed list, which also goes to
    // the header's missed-question list for a retake.
    ResultsBreakdown results(int rightCount, TestHeader &header) const;
    // "testing.log": the category counts and statuses written first, then
    // the wrong and right questions once the missed list is made.
    QString categoryLog() const;
    QString resultLog(const TestHeader &header) const;

private:
    QuestionTable &m_questions;
    CategoryTable &m_cats;
    TestPlan &m_plan;
    const TestOptions &m_options;
    RunState &m_run;
};

}  // namespace kz
