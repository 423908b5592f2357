/*
 * Records a study session and turns what it recorded into review lists. StudySession opens its
 * StudyRecord on first use and says each problem to the user only once. The window hooks run in
 * order: testStarted writes a test row, questionShown stamps the time, answerJudged writes one
 * answer row, and testGraded closes the test row. The record's generation counter shows when the
 * file was moved aside, so a running test can be started again in the new file. On the reading
 * side, answers and card ratings become per-QID reviews, then schedules, then due lists and
 * flash-card decks.
 */
#include "studysession.h"

#include "results/studentfiles.h"
#include "shell/conversions.h"
#include "shell/program.h"
#include "study/weakest.h"
#include "testrun/testrun.h"

#include <QSet>
#include <algorithm>

namespace kz::study {

StudySession::StudySession(QString file) : m_file(std::move(file)) { }

StudySession::~StudySession() = default;

// Without a dialogs seam the text only goes to the warning log, so a run with no windows still
// leaves a trace.
void StudySession::say(Program &p, QObject *owner, const QString &text)
{
    if (p.seams.dialogs)
        p.seams.dialogs->messageBox(owner, text, Dialogs::Exclamation, QStringLiteral("Study Record"));
    else
        qWarning("%s", qPrintable(text));
}

// The record's generation and m_saidGeneration both start at 0, so nothing is said until a file
// has been moved aside. Each new generation is said once, however many calls notice it.
void StudySession::reportMove(Program &p, QObject *owner)
{
    if (!m_record || m_record->generation() == m_saidGeneration)
        return;
    m_saidGeneration = m_record->generation();
    say(p, owner,
        QStringLiteral("The study record \"%1\" could not be read. It was moved aside to \"%2\" and a new study record "
                       "was started. Your test goes on; your score history is not affected.")
            .arg(m_file, m_record->movedAsideTo()));
}

// m_openFailed latches after the first failed open, so the record is tried and the failure is said
// at most once per run. Every later call returns nullptr at once.
StudyRecord *StudySession::record(Program &p, QObject *owner)
{
    if (m_openFailed)
        return nullptr;
    if (!m_record)
        m_record = std::make_unique<StudyRecord>(m_file);
    if (m_record->isOpen())
        return m_record.get();
    const bool ok = m_record->open();
    // A move aside is reported even when open then succeeds, because the user's old file has gone
    // either way.
    reportMove(p, owner);
    if (ok)
        return m_record.get();
    m_openFailed = true;
    if (m_record->state() == StudyRecord::State::Newer)
        say(p, owner,
            QStringLiteral("The study record \"%1\" was made by a newer version of the program. Answers of this session "
                           "are not added to it; your tests and your score history work as always.")
                .arg(m_file));
    else
        say(p, owner,
            QStringLiteral("The study record \"%1\" cannot be used (%2). Answers of this session are not recorded "
                           "there; your tests and your score history work as always.")
                .arg(m_file, m_record->lastError()));
    return nullptr;
}

// A failed write may itself have moved the file aside, so that is reported first. After that, one
// message covers every later failed write of the run.
void StudySession::reportWriteFailure(Program &p, QObject *owner)
{
    reportMove(p, owner);
    if (m_writeFailureSaid || !m_record)
        return;
    m_writeFailureSaid = true;
    say(p, owner,
        QStringLiteral("An answer could not be added to the study record \"%1\" (%2). Your test goes on and the answers "
                       "recorded before are kept; your score history is not affected.")
            .arg(m_file, m_record->lastError()));
}

BankKey bankKeyFor(const Program &p, const QString &typedName)
{
    return {vbTrim(studentNameForFiles(typedName)), p.header.product_number, p.header.test_number};
}

namespace {
StudySession *sessionOf(Program &p)
{
    return p.study_session.get();
}

QDateTime nowUtc(const Program &p)
{
    return p.seams.clock->now().toUTC();
}
}  // namespace

void testStarted(Program &p, QObject *owner)
{
    StudySession *s = sessionOf(p);
    if (!s)
        return;
    // The test id and shown question are cleared before the record is opened, so a test that
    // cannot be recorded keeps no id from an earlier test.
    s->testId = 0;
    s->shownRecord = 0;
    StudyRecord *rec = s->record(p, owner);
    if (!rec)
        return;
    const BankKey key = bankKeyFor(p, p.plan.student_name);
    TestRow t;
    t.student = key.student;
    t.product = key.product;
    t.testNumber = key.testNumber;
    t.quizOption = p.plan.quiz_option;
    t.selection = p.plan.selection_mode;
    t.started = p.plan.test_start_time.isValid() ? p.plan.test_start_time.toUTC() : nowUtc(p);
    // This copy lets answerJudged start the same test again if the file is later moved aside.
    s->currentTest = t;
    rec->checkpoint();
    // startTest gives 0 when the row could not be written. Answers of this test are then stored
    // with testId 0, as belonging to no test.
    s->testId = rec->startTest(t);
    s->testGeneration = rec->generation();
    if (s->testId == 0)
        s->reportWriteFailure(p, owner);
}

void questionShown(Program &p)
{
    if (StudySession *s = sessionOf(p)) {
        // answerJudged times an answer only when this record is still the one shown.
        s->shownRecord = p.run.current_record;
        s->shownAt = p.seams.clock->now();
    }
}

void answerJudged(Program &p, QObject *owner)
{
    StudySession *s = sessionOf(p);
    if (!s)
        return;
    StudyRecord *rec = s->record(p, owner);
    if (!rec)
        return;
    // The file was moved aside since the test began: the test goes on in the new one.
    if (s->testId > 0 && rec->generation() != s->testGeneration) {
        // If the new file also refuses the row, testId becomes 0 and the test's later answers
        // carry no test.
        s->testId = rec->startTest(s->currentTest);
        s->testGeneration = rec->generation();
    }
    const RunState &run = p.run;
    const QuestionRecord &w = run.working;
    const QDateTime now = p.seams.clock->now();
    const int r = run.current_record;
    AnswerRow a;
    const BankKey key = bankKeyFor(p, p.plan.student_name);
    a.student = key.student;
    a.product = key.product;
    a.testNumber = key.testNumber;
    a.qid = w.qid;
    // The category must be within both the bank's count and the array bound. Otherwise it stays
    // empty, and categoryAccuracyOfCounted then leaves the answer out of every category.
    if (w.category >= 1 && w.category <= p.cats.cat_count && w.category <= kMaxCategories)
        a.category = vbTrim(p.cats.cat_names[w.category]);
    a.right = run.verdict == verdicts::right;
    if (r >= 1 && r <= kMaxQuestions)
        a.answer = run.answer_text[r].trimmed();
    if (s->shownRecord == r && s->shownAt.isValid())
        a.seconds = qMax<qint64>(0, s->shownAt.msecsTo(now)) / 1000.0;
    a.when = now.toUTC();
    a.testId = s->testId;
    if (!rec->addAnswer(a))
        s->reportWriteFailure(p, owner);
}

void testGraded(Program &p, int percent, QObject *owner)
{
    StudySession *s = sessionOf(p);
    if (!s || s->testId == 0)
        return;
    StudyRecord *rec = s->record(p, owner);
    const qint64 id = s->testId;
    // The id is cleared before anything is checked, so a second grade call for the same test
    // writes nothing.
    s->testId = 0;
    // A different generation means the id belongs to the file that was moved aside, so endTest is
    // skipped.
    if (!rec || rec->generation() != s->testGeneration)
        return;
    if (!rec->endTest(id, nowUtc(p), p.plan.N, p.run.right_count, percent))
        s->reportWriteFailure(p, owner);
    // The log is folded into the file after every graded test, even when endTest failed.
    rec->checkpoint();
}

bool applyStudySelection(Program &p)
{
    StudySession *s = sessionOf(p);
    if (!s || !s->pendingReview)
        return false;
    const QList<int> records = *s->pendingReview;
    // The review is used up here, so it replaces only one test's asked list.
    s->pendingReview.reset();
    TestPlan &plan = p.plan;
    // A review reaches across the whole bank, in its own order.
    plan.quiz_option = 5;
    plan.quiz_base = 1;
    plan.quiz_stride = 1;
    // With 30 due records and N = 20, the first 20 are asked. With N = 0, all 30 are asked, and
    // the loop and N are both capped at kMaxQuestions.
    const int n = int(qMin<qsizetype>(records.size(), plan.N > 0 ? plan.N : records.size()));
    for (int i = 1; i <= n && i <= kMaxQuestions; ++i)
        plan.asked[i] = qint16(records[i - 1]);
    plan.N = qint16(qMin(n, kMaxQuestions));
    plan.ask_wrong_mode = 99;
    plan.selection_mode = QStringLiteral("REVIEW");
    p.cats.cat_test = 0;
    return true;
}

void cardRated(Program &p, QObject *owner, const BankKey &key, int record, Rating rating, double seconds)
{
    StudySession *s = sessionOf(p);
    // Records outside 1..kMaxQuestions are ignored without a message.
    if (!s || record < 1 || record > kMaxQuestions)
        return;
    StudyRecord *rec = s->record(p, owner);
    if (!rec)
        return;
    CardRating c;
    c.student = key.student;
    c.product = key.product;
    c.testNumber = key.testNumber;
    c.qid = p.questions[record].qid;
    c.rating = int(rating);
    c.seconds = seconds;
    c.when = nowUtc(p);
    if (!rec->addCardRating(c))
        s->reportWriteFailure(p, owner);
}

QHash<int, QList<Review>> reviewsByQid(const QList<AnswerRow> &answers, const QList<CardRating> &ratings)
{
    return reviewsOfCounted(latestPerTestAndQuestion(answers), ratings);
}

QHash<int, QList<Review>> reviewsOfCounted(const QList<AnswerRow> &counted, const QList<CardRating> &ratings)
{
    QHash<int, QList<Review>> reviews;
    for (const AnswerRow &a : counted)
        reviews[a.qid].append({a.when, a.right ? Rating::Good : Rating::Again});
    for (const CardRating &c : ratings) {
        if (c.rating >= 1 && c.rating <= 4)
            reviews[c.qid].append({c.when, Rating(c.rating)});
    }
    return reviews;
}

QHash<int, ItemSchedule> schedules(const QHash<int, QList<Review>> &reviews, const Fsrs &fsrs)
{
    QHash<int, ItemSchedule> result;
    result.reserve(reviews.size());
    // One LocalDays value is shared by every replay.
    LocalDays days;
    for (auto it = reviews.cbegin(); it != reviews.cend(); ++it)
        result.insert(it.key(), replay(fsrs, it.value(), days));
    return result;
}

QHash<int, int> recordsByQid(const Program &p)
{
    QHash<int, int> records;
    for (int r = 1; r <= p.header.question_count && r <= kMaxQuestions; ++r) {
        // The first record with a QID wins, so a duplicate QID maps to its earliest record. QIDs
        // of 0 or less are never mapped.
        if (p.questions[r].qid > 0 && !records.contains(p.questions[r].qid))
            records.insert(p.questions[r].qid, r);
    }
    return records;
}

QList<DueItem> dueItems(const Program &p, const QHash<int, ItemSchedule> &all, const QDateTime &now, const Fsrs &fsrs)
{
    const QHash<int, int> records = recordsByQid(p);
    const QDate today = now.toLocalTime().date();
    QList<DueItem> due;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const ItemSchedule &s = it.value();
        const auto record = records.constFind(it.key());
        // Left out are items never reviewed, QIDs not in the loaded bank, and items due after
        // today's local date.
        if (s.reviews == 0 || record == records.cend() || s.due > today)
            continue;
        due.append({it.key(), *record, s.due, fsrs.retrievability(elapsedDays(s.lastReview, now), s.state.stability)});
    }
    // Earlier due dates come first. Between equal dates, the lower retrievability comes first, and
    // the QID settles any tie left so the order is the same on every run.
    std::sort(due.begin(), due.end(), [](const DueItem &a, const DueItem &b) {
        if (a.due != b.due)
            return a.due < b.due;
        if (a.retrievability != b.retrievability)
            return a.retrievability < b.retrievability;
        return a.qid < b.qid;
    });
    return due;
}

QList<DueItem> dueItems(Program &p, StudyRecord &record, const BankKey &key, const QDateTime &now)
{
    return dueItems(p, schedules(reviewsByQid(record.answers(key), record.cardRatings(key))), now);
}

QList<int> deckRecords(Program &p, StudyRecord *record, const BankKey &key, Deck deck, int category, const QDateTime &now)
{
    QList<int> records;
    const int count = qMin<int>(p.header.question_count, kMaxQuestions);
    switch (deck) {
    case Deck::All:
        for (int r = 1; r <= count; ++r)
            records.append(r);
        break;
    case Deck::Category:
        for (int r = 1; r <= count; ++r) {
            if (p.questions[r].category == category)
                records.append(r);
        }
        break;
    case Deck::Missed: {
        // Missed and Due need the record: with none, the deck is empty.
        if (!record)
            break;
        const auto all = schedules(reviewsByQid(record->answers(key), record->cardRatings(key)));
        for (int r = 1; r <= count; ++r) {
            const auto s = all.constFind(p.questions[r].qid);
            // A wrong answer counts as Again, so this deck holds questions whose latest review was
            // a wrong answer or an Again card rating.
            if (s != all.cend() && s->reviews > 0 && s->lastRating == Rating::Again)
                records.append(r);
        }
        break;
    }
    case Deck::Due:
        if (!record)
            break;
        for (const DueItem &d : dueItems(p, *record, key, now))
            records.append(d.record);
        break;
    }
    return records;
}

}  // namespace kz::study
