#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlError;
class QSqlQuery;

// The study record: one SQLite file per user beside the program's own files,
// holding every judged answer, every test and every flash-card self-rating.
// Each row is committed on its own, so a program that dies keeps every row
// written before. The schema version lives in PRAGMA user_version; a file
// that cannot be read as a database is moved aside, never deleted.

namespace kz::study {

// Whose answers, in which bank (product and test number).
struct BankKey {
    QString student;
    QString product;
    QString testNumber;
};

struct AnswerRow {
    qint64 id = 0;
    QString student, product, testNumber;
    int qid = 0;
    QString category;
    bool right = false;
    QString answer;       // the answer given, in words (" A C", the typed text)
    double seconds = 0;   // spent on the question
    QDateTime when;       // UTC
    qint64 testId = 0;    // 0 when the answer belongs to no recorded test
};

struct TestRow {
    qint64 id = 0;
    QString student, product, testNumber;
    int quizOption = 0;
    QString selection;    // how the questions were chosen: ALL, CATEGORIES, REVIEW, ...
    QDateTime started, ended;  // UTC; `ended` invalid while the test runs
    int asked = 0;
    int right = 0;
    int score = -1;       // truncated percentage, -1 until graded
};

struct CardRating {
    qint64 id = 0;
    QString student, product, testNumber;
    int qid = 0;
    int rating = 3;       // 1 again, 2 hard, 3 good, 4 easy
    double seconds = 0;
    QDateTime when;       // UTC
};

class StudyRecord {
public:
    static constexpr int schemaVersion = 2;
    static constexpr int busyTimeoutMs = 5000;

    enum class State { Closed, Open, Newer, Failed };

    explicit StudyRecord(QString file);
    ~StudyRecord();
    StudyRecord(const StudyRecord &) = delete;
    StudyRecord &operator=(const StudyRecord &) = delete;

    // Opens the file, creating or migrating it. A file that cannot be read as
    // a database is renamed aside (see movedAsideTo) and a new one started.
    // False when nothing can be recorded: the file is from a newer schema, or
    // no database could be made at all.
    bool open();
    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::Open; }
    QString file() const { return m_file; }
    // Where the last unreadable file went; empty when none was moved.
    QString movedAsideTo() const { return m_movedTo; }
    // Counts the files moved aside: rows written before a move are in the old file.
    int generation() const { return m_generation; }
    QString lastError() const { return m_lastError; }
    int userVersion();

    // Each returns false (with lastError) when the row could not be written;
    // rows written before are never touched.
    qint64 startTest(const TestRow &t);
    bool endTest(qint64 id, const QDateTime &ended, int asked, int right, int score);
    bool addAnswer(const AnswerRow &a);
    bool addCardRating(const CardRating &c);

    // Moves the rows of the write-ahead log into the file proper.
    void checkpoint();

    // Oldest first.
    QList<AnswerRow> answers(const BankKey &k);
    QList<TestRow> tests(const BankKey &k);
    QList<CardRating> cardRatings(const BankKey &k);

    // The primary SQLite result code of the last failure (11 corrupt, 13 full, 26 not a database, ...).
    int lastErrorCode() const { return m_lastCode; }

private:
    bool openConnection();
    bool checkReadable();
    bool checkVersion();
    bool configure();
    bool migrate();
    bool moveAside();
    void closeConnection();
    bool exec(const QString &sql);
    // Runs a SELECT whose three placeholders are the key, read forward only.
    bool selectByKey(QSqlQuery &q, const QString &sql, const BankKey &k);
    bool failed(const QSqlError &e);
    bool isUnreadableError(int code) const;
    // Runs a write; a file found unreadable by it is moved aside and the
    // write tried once more on the new file.
    template <typename F>
    bool write(F &&f);

    QString m_file;
    QString m_connection;
    QSqlDatabase m_db;
    State m_state = State::Closed;
    QString m_movedTo;
    QString m_lastError;
    int m_lastCode = 0;
    int m_generation = 0;
};

// "$XDG_DATA_HOME/kavex-zerud/study.sqlite" (~/.local/share/... by default).
QString defaultStudyFile();

}  // namespace kz::study
