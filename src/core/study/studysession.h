#pragma once

#include "study/scheduler.h"
#include "study/studyrecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QObject;

// The study record of one program run and the small calls the windows make
// into it: a test starts, a question shows, an answer is judged, a test is
// graded, a flash card is rated. None of them ever stops a test: a fault is
// said once and the test goes on without the record.

namespace kz {
class Program;
}

namespace kz::study {

class StudySession {
public:
    explicit StudySession(QString file = defaultStudyFile());
    ~StudySession();

    QString file() const { return m_file; }
    // The record, opened on first use; nullptr when it cannot take rows this
    // run. Says once, over `owner`, when a bad file was moved aside or the
    // record cannot be used.
    StudyRecord *record(Program &p, QObject *owner);
    // Says once per run that a row could not be written.
    void reportWriteFailure(Program &p, QObject *owner);

    // The test being recorded (0: none).
    qint64 testId = 0;
    int testGeneration = 0;
    TestRow currentTest;
    // The question on screen and when it was shown.
    int shownRecord = 0;
    QDateTime shownAt;
    // A due review waiting for the start step: record numbers, most overdue first.
    std::optional<QList<int>> pendingReview;
    // The name typed in the setup window, for the windows that have no name box.
    QString typedStudent;

private:
    void say(Program &p, QObject *owner, const QString &text);
    void reportMove(Program &p, QObject *owner);

    QString m_file;
    std::unique_ptr<StudyRecord> m_record;
    bool m_openFailed = false;
    bool m_writeFailureSaid = false;
    int m_saidGeneration = 0;
};

// Whose answers: the name cleaned as for the student's files, and the loaded bank.
BankKey bankKeyFor(const Program &p, const QString &typedName);

// ---- The calls the windows make ----
void testStarted(Program &p, QObject *owner);
void questionShown(Program &p);
void answerJudged(Program &p, QObject *owner);
void testGraded(Program &p, int percent, QObject *owner);
// The start step's hook after the asked list is built: a pending due review
// replaces it (capped by the count). True when the order must be kept as it is.
bool applyStudySelection(Program &p);
void cardRated(Program &p, QObject *owner, const BankKey &key, int record, Rating rating, double seconds);

// ---- What the record says about the questions ----

// Every review per QID: the latest answer of each test (Back and answer
// again counts once), right as "good" and wrong as "again", and the
// flash-card self-ratings.
QHash<int, QList<Review>> reviewsByQid(const QList<AnswerRow> &answers, const QList<CardRating> &ratings);
// The same over answers already reduced by latestPerTestAndQuestion.
QHash<int, QList<Review>> reviewsOfCounted(const QList<AnswerRow> &counted, const QList<CardRating> &ratings);
QHash<int, ItemSchedule> schedules(const QHash<int, QList<Review>> &reviews, const Fsrs &fsrs = Fsrs());

struct DueItem {
    int qid = 0;
    int record = 0;
    QDate due;
    double retrievability = 0;  // now
};
// The questions of the loaded bank due on or before `now`'s day: most
// overdue first, then the ones most likely forgotten.
QList<DueItem> dueItems(const Program &p, const QHash<int, ItemSchedule> &schedules, const QDateTime &now,
                        const Fsrs &fsrs = Fsrs());
QList<DueItem> dueItems(Program &p, StudyRecord &record, const BankKey &key, const QDateTime &now);

// Flash-card decks: record numbers of the loaded bank in bank order, except
// Due, which is most overdue first.
enum class Deck { All, Category, Missed, Due };
QList<int> deckRecords(Program &p, StudyRecord *record, const BankKey &key, Deck deck, int category, const QDateTime &now);

// Record numbers of the loaded bank by QID.
QHash<int, int> recordsByQid(const Program &p);

}  // namespace kz::study
