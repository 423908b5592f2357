/*
 * Runs one test sitting over tables it holds by reference: the question table, the category table,
 * the test plan, the options and the run state. advance moves to the next planned position, fixes
 * the answer order of that record the first time it shows and picks its input kind; questionHtml
 * builds the page from the working copy; takeAnswer writes the page's answer back into the record;
 * judge grades it and sets its status and answer flag. score, recountCategories, results and the
 * two logs then read those statuses, so they reflect only questions judged so far. stepBack and
 * repeat only move the position, which the next advance turns into the question to show.
 */
#include "testrun.h"

#include "shell/conversions.h"
#include "shell/inifile.h"
#include "shell/maker.h"
#include "shell/seams.h"
#include "testrun/judging.h"
#include "testrun/pages.h"

#include <QDir>
#include <QFile>

namespace kz {

namespace {
// A number as the print statement writes it: sign blank in front, one blank after.
QString printed(qint64 n)
{
    // The blank after the number keeps the log in the layout of the print statement it follows.
    return vbStr(n) + QLatin1Char(' ');
}
}  // namespace

// Shown as right over judged, for example "3/4" after four graded questions.
QString LiveScore::text() const
{
    return vbStr(qint64(right)) + QStringLiteral("/") + vbStr(qint64(judged));
}

std::optional<double> LiveScore::percent() const
{
    return percentOneDecimal(right, judged);
}

double LiveScore::wrongShare() const
{
    // With nothing judged yet the share is 0 rather than a division by zero; 3 right of 4 judged
    // gives 0.25.
    return judged == 0 ? 0.0 : 1.0 - double(right) / double(judged);
}

// Keeps references only; every table passed in must outlive the TestRun.
TestRun::TestRun(QuestionTable &questions, CategoryTable &cats, TestPlan &plan, const TestOptions &options, RunState &run)
    : m_questions(questions), m_cats(cats), m_plan(plan), m_options(options), m_run(run)
{
}

QuestionStep TestRun::advance(Random &random)
{
    QuestionStep step;
    // Reset on each advance so a stale Next press or multiple-answer flag from the previous
    // question does not carry over.
    m_run.next_pressed = 0;
    m_run.single_answer = true;
    random.reseedFromClock();
    // The position is raised before the end check, so after the last planned question one more
    // advance reports ended.
    m_run.position = qint16(m_run.position + 1);
    if (m_run.position > m_plan.N) {
        step.ended = true;
        return step;
    }
    // A plan entry outside 1..kMaxQuestions stops the step as a bad record, leaving current_record
    // as it was.
    const int r = m_plan.recordOf(m_run.position);
    if (r < 1 || r > kMaxQuestions) {
        step.badRecord = true;
        return step;
    }
    step.record = r;
    m_run.current_record = qint16(r);
    QuestionRecord &record = m_questions[r];
    m_run.answer_count = qint16(answerCount(record));
    // The draw is made on every advance, but it is applied only when the record has not been
    // shuffled yet.
    const auto order = displayOrder(record, m_run.answer_count, m_options.shuffle_answers == 1, random);
    // The answer order is fixed the first time the question shows; going Back
    // and Next again shows the answers where the candidate saw them.
    m_run.working = record;
    // Two loops are needed: the first reads the record while filling the working copy, and writing
    // the record in place in the same loop would overwrite answers still to be read. With order[1]
    // = 3, working answer 1 is record answer 3, and the record is then saved in that new order.
    if (record.shuffled == 0) {
        record.shuffled = 1;
        for (int k = 1; k <= kAnswerPositions; ++k) {
            m_run.working.answers[k] = record.answers[order[k]];
            m_run.working.correct[k] = record.correct[order[k]];
        }
        for (int k = 1; k <= kAnswerPositions; ++k) {
            record.answers[k] = m_run.working.answers[k];
            record.correct[k] = m_run.working.correct[k];
        }
    }
    // Counted on the working copy, after reordering; more than one correct answer turns the page
    // into check boxes.
    m_run.correct_count = qint16(correctCount(m_run.working));
    if (m_run.correct_count > 1)
        m_run.single_answer = false;
    m_run.input_kind = inputKind(m_run.working, m_options.radio, m_run.single_answer);
    return step;
}

void TestRun::stepBack()
{
    // Goes back two because the next advance adds one: from position 5 the candidate lands on 4.
    // It never drops below 0.
    m_run.position = qint16(qMax(0, m_run.position - 2));
}

void TestRun::repeat()
{
    // The next advance adds one back, so the same question shows again.
    m_run.position = qint16(m_run.position - 1);
}

QString TestRun::questionHtml(const ViewPreferences &view, const QString &resourceFolder, const QString &testNumber) const
{
    // With no valid current record the page text is empty.
    const int r = m_run.current_record;
    if (r < 1 || r > kMaxQuestions)
        return {};
    QuestionPage page;
    page.resourceFolder = resourceFolder;
    page.position = m_run.position;
    page.inputKind = m_run.input_kind;
    page.answerCount = m_run.answer_count;
    page.correctCount = m_run.correct_count;
    page.labels = m_run.labels;
    page.fontSize = view.font_size;
    page.fontName = view.font_name;
    page.numberHint = m_options.number_hint != 0;
    page.embed = m_options.embed != 0;
    page.tutorSite = maker::tutorSite;
    page.playerDownloadPage = maker::playerDownloadPage();
    page.testNumber = testNumber;
    return build_question_html(page, m_run.working, m_questions[r]);
}

void TestRun::takeAnswer(const PageAnswer &answer, bool forBack)
{
    const int r = m_run.current_record;
    if (r < 1 || r > kMaxQuestions)
        return;
    QuestionRecord &record = m_questions[r];
    const QString &kind = m_run.input_kind;
    // WinSim answers are taken only when moving forward, not when the candidate goes Back. Only
    // positions up to answer_count are written; later positions keep their values.
    if (kind == kinds::radio || (!forBack && kind == kinds::winSim)) {
        for (int k = 1; k <= m_run.answer_count && k <= kAnswerPositions; ++k)
            record.chosen[k] = answer.chosen[k] ? 1 : 0;
    } else if (kind == kinds::check) {
        // Check boxes clear every position past answer_count, so old choices in unused positions
        // never count.
        for (int k = 1; k <= kAnswerPositions; ++k)
            record.chosen[k] = k <= m_run.answer_count && answer.chosen[k] ? 1 : 0;
    } else if (kind == kinds::fill) {
        record.typed_answer = answer.typed;
    }
}

// Grades the current question, records the answer letters or typed text for display, fills the
// task feedback, sets the verdict, the plan's answer flag and the record's status, and returns
// whether it was right.
bool TestRun::judge(const QString &programFolder)
{
    const int r = m_run.current_record;
    if (r < 1 || r > kMaxQuestions)
        return false;
    QuestionRecord &record = m_questions[r];
    const QuestionRecord &w = m_run.working;
    bool right = true;
    // Both are cleared first so a regraded question never shows the previous grading's text.
    m_run.answer_text[r].clear();
    m_run.task_checks[r].clear();
    const QString &marker = w.diagrams[1];
    if (marker == kMarkerDragDrop || marker == kMarkerDesktopSim || marker == kMarkerDesktopSim2) {
        // Only a result of a run started for this question counts.
        const QString file = taskResultFile(programFolder, w);
        // Without a run started from this question, an old result file cannot count as right.
        right = m_run.task_program_started && resultFileSaysSuccess(file);
        // Read before the file goes: the answer window tells what to fix.
        if (!m_run.task_program_started)
            m_run.task_checks[r] = {QStringLiteral("The exercise was not started from this question, so there was nothing to check.")};
        else
            m_run.task_checks[r] = taskResultFeedback(file);
        // The result file is removed after reading so it cannot count for a later question.
        QFile::remove(findFileIgnoringCase(file));
    } else if (marker == kMarkerRouterSim) {
        const QString outIni = outIniPath(programFolder);
        right = routerSimIsRight(w, outIni);
        m_run.task_checks[r] = routerSimFeedback(w, outIni);
    } else {
        // Fill-ins compare the typed text from the stored record; choice questions compare each
        // position of the stored choices with the working copy's correct flags, which match after
        // advance's reorder.
        if (isFillIn(w)) {
            m_run.answer_text[r] = record.typed_answer;
            right = fillInIsRight(w, record.typed_answer);
        } else {
            for (int i = 1; i <= kAnswerPositions; ++i) {
                const int chosen = record.chosen[i] == 1 ? 1 : 0;
                if (chosen)
                    m_run.answer_text[r] += QStringLiteral(" ") + QChar(64 + i);
                if (chosen != w.correct[i])
                    right = false;
            }
        }
        // A WinSim question with no correct answers is graded only from the simulator's OUT.ini,
        // replacing the choice result.
        if (marker == kMarkerWinSim && correctCount(w) == 0) {
            const QString file = programFolder + QStringLiteral("OUT.ini");
            right = resultFileSaysSuccess(file);
            QFile::remove(findFileIgnoringCase(file));
        }
    }
    m_run.verdict = right ? verdicts::right : verdicts::wrong;
    const int q = w.qid;
    // Flags are kept per question id: "0" for right and "1" for wrong; ids outside
    // 1..kMaxQuestions are not flagged.
    if (q >= 1 && q <= kMaxQuestions)
        m_plan.answer_flags[q] = right ? QStringLiteral("0") : QStringLiteral("1");
    record.status = right ? status::right : status::wrong;
    return right;
}

bool TestRun::showsAnswerAfter(bool right) const
{
    return (right && m_options.show_when_right == 1) || (!right && m_options.show_when_wrong == 1);
}

LiveScore TestRun::score() const
{
    LiveScore s;
    // Only questions in the plan are counted, and only those with status right or wrong count as
    // judged; unanswered ones change neither number.
    for (int i = 1; i <= m_plan.N; ++i) {
        const int r = m_plan.recordOf(i);
        if (r < 1 || r > kMaxQuestions)
            continue;
        s.right += m_questions[r].status == status::right ? 1 : 0;
        s.judged += m_questions[r].status == status::right || m_questions[r].status == status::wrong ? 1 : 0;
    }
    return s;
}

void TestRun::recountCategories()
{
    // Counters are zeroed first so repeated recounts do not add up.
    for (int c = 1; c <= m_cats.cat_count && c <= kMaxCategories; ++c) {
        m_cats.cat_asked[c] = 0;
        m_cats.cat_right[c] = 0;
    }
    for (int i = 1; i <= m_plan.N; ++i) {
        const int r = m_plan.recordOf(i);
        if (r < 1 || r > kMaxQuestions)
            continue;
        const int c = m_questions[r].category;
        // Records whose category is outside 1..cat_count are left out of every category.
        if (c < 1 || c > m_cats.cat_count)
            continue;
        ++m_cats.cat_asked[c];
        if (m_questions[r].status == status::right)
            ++m_cats.cat_right[c];
    }
}

std::optional<double> TestRun::timeLeft(const QDateTime &now) const
{
    // Second boundaries passed, not whole seconds between the two times.
    const qint64 elapsed = now.toSecsSinceEpoch() - m_plan.test_start_time.toSecsSinceEpoch();
    // The test is over once the whole limit in seconds has passed; then no time is returned.
    if (qint64(m_options.time_limit) * 60 - elapsed < 0)
        return std::nullopt;
    // Minutes left, with elapsed time cut down to tenths: 95 seconds of a 30-minute limit gives
    // 95*10/60 = 15, so 30 - 1.5 = 28.5.
    return m_options.time_limit - double(qint64(elapsed * 10 / 60)) / 10.0;
}

ResultsBreakdown TestRun::results(int rightCount, TestHeader &header) const
{
    ResultsBreakdown b;
    const auto pct = percentTruncated(rightCount, m_plan.N);
    b.percentValid = pct.has_value();
    b.percent = pct.value_or(0);
    // Only a truncated score of exactly 100 gives the perfect line.
    b.verdictLine = b.percent == 100 ? QStringLiteral("Congratulations, you scored perfect!") : QStringLiteral("Take this test until you get 100%");
    // Category lines are built only when has_categories is -1, and only for the first
    // kListedCategories names that are not empty.
    if (m_cats.has_categories == -1) {
        for (int c = 1; c <= kListedCategories; ++c) {
            const QString &name = m_cats.cat_names[c];
            if (name.isEmpty())
                continue;
            const int asked = m_cats.cat_asked[c], right = m_cats.cat_right[c];
            const int cp = asked == 0 ? 0 : percentTruncated(right, asked).value_or(0);
            // The padding right-aligns the percent to three places: 5 becomes "  5%", 50 becomes "
            // 50%".
            const QString pad = cp < 10 ? QStringLiteral("  ") : cp < 100 ? QStringLiteral(" ") : QString();
            const QString scoreText = pad + QString::number(cp) + QStringLiteral("% (") + QString::number(right) + QStringLiteral("/")
                + QString::number(asked) + QStringLiteral(")");
            b.categoryLines << scoreText + QStringLiteral(" ") + name;
            b.scoreTexts << scoreText;
            b.categoryNames << name;
        }
    }
    // The missed-question list for a retake.
    header.missed_count = 0;
    // missed_qids is filled from index 1 in plan order, and missed_count ends as the number of
    // wrong questions.
    for (int i = 1; i <= m_plan.N; ++i) {
        const int r = m_plan.recordOf(i);
        if (r < 1 || r > kMaxQuestions || m_questions[r].status != status::wrong)
            continue;
        ++header.missed_count;
        header.missed_qids[header.missed_count] = m_questions[r].qid;
        b.missedQids << m_questions[r].qid;
    }
    return b;
}

QString TestRun::categoryLog() const
{
    const QString nl = QStringLiteral("\r\n");
    QString log = QStringLiteral("Category Information") + nl;
    for (int c = 1; c <= m_cats.cat_count && c <= kMaxCategories; ++c)
        log += m_cats.cat_names[c] + QStringLiteral(": ") + printed(m_cats.cat_asked[c]) + nl;
    log += QStringLiteral("Question History") + nl;
    // Lists the status of every record from 0 to kMaxQuestions, asked in this test or not.
    for (int r = 0; r <= kMaxQuestions; ++r)
        log += printed(m_questions[r].status) + nl;
    return log;
}

QString TestRun::resultLog(const TestHeader &header) const
{
    const QString nl = QStringLiteral("\r\n");
    QString log = QStringLiteral("NUMBER WRONG: ") + QString::number(header.missed_count) + nl + QStringLiteral("Wrong Questions: ") + nl;
    for (int k = 0; k <= kMaxQuestions; ++k)
        log += printed(header.missed_qids[k]) + nl;
    log += QStringLiteral("Correct Questions") + nl;
    // The correct list gives record numbers in plan order, not question ids.
    for (int i = 1; i <= m_plan.N; ++i) {
        const int r = m_plan.recordOf(i);
        if (r > 0 && r <= kMaxQuestions && m_questions[r].status == status::right)
            log += printed(r) + nl;
    }
    return log;
}

}  // namespace kz
