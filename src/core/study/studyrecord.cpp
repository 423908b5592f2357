#include "studyrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <atomic>

// Warnings from failed() go to this category.
Q_LOGGING_CATEGORY(lcStudy, "kz.study")

namespace kz::study {

namespace {
// SQLite's primary result codes that say the file itself cannot be read as a database.
constexpr int kSqliteCorrupt = 11;
// Treated as unreadable only when the file exists; see isUnreadableError.
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;

// One list of steps; step n brings a file of version n - 1 to version n.
const QList<QStringList> &migrations()
{
    // migrate() runs entry v - 1 to reach version v, so the list needs an entry for every version
    // up to schemaVersion.
    static const QList<QStringList> steps = {
        {
            QStringLiteral("CREATE TABLE tests ("
                           " id INTEGER PRIMARY KEY,"
                           " student TEXT NOT NULL, product TEXT NOT NULL, test_number TEXT NOT NULL,"
                           " quiz_option INTEGER NOT NULL, selection TEXT NOT NULL,"
                           " started_utc_ms INTEGER NOT NULL, ended_utc_ms INTEGER,"
                           " asked INTEGER, right_count INTEGER, score INTEGER)"),
            QStringLiteral("CREATE TABLE answers ("
                           " id INTEGER PRIMARY KEY,"
                           " student TEXT NOT NULL, product TEXT NOT NULL, test_number TEXT NOT NULL,"
                           " qid INTEGER NOT NULL, category TEXT NOT NULL DEFAULT '',"
                           " verdict TEXT NOT NULL CHECK (verdict IN ('right', 'wrong')),"
                           " answer TEXT NOT NULL DEFAULT '', seconds REAL NOT NULL DEFAULT 0,"
                           " answered_utc_ms INTEGER NOT NULL, test_id INTEGER)"),
            QStringLiteral("CREATE INDEX answers_by_bank ON answers (student, product, test_number, answered_utc_ms)"),
        },
        {
            QStringLiteral("CREATE TABLE card_ratings ("
                           " id INTEGER PRIMARY KEY,"
                           " student TEXT NOT NULL, product TEXT NOT NULL, test_number TEXT NOT NULL,"
                           " qid INTEGER NOT NULL, rating INTEGER NOT NULL CHECK (rating BETWEEN 1 AND 4),"
                           " seconds REAL NOT NULL DEFAULT 0, rated_utc_ms INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX card_ratings_by_bank ON card_ratings (student, product, test_number, rated_utc_ms)"),
            QStringLiteral("CREATE INDEX tests_by_bank ON tests (student, product, test_number, started_utc_ms)"),
        },
    };
    return steps;
}

QVariant msOf(const QDateTime &t)
{
    // An invalid time binds as NULL, as the nullable ended_utc_ms needs.
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant();
}

QDateTime utcOf(const QVariant &v)
{
    // NULL reads back as an invalid time, so a test not yet ended stays so through a round trip.
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// A null QString binds as NULL; the text columns hold '' instead.
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

void bindKey(QSqlQuery &q, const BankKey &k)
{
    q.addBindValue(text(k.student));
    q.addBindValue(text(k.product));
    q.addBindValue(text(k.testNumber));
}
}  // namespace

QString defaultStudyFile()
{
    // The file sits in its own folder under the generic data location; openConnection creates that
    // folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kavex-zerud/study.sqlite");
}

StudyRecord::StudyRecord(QString file) : m_file(std::move(file))
{
    // Qt keys connections by name, so each instance gets its own, even two on the same file.
    static std::atomic<int> counter{0};
    m_connection = QStringLiteral("kz_study_%1").arg(++counter);
}

StudyRecord::~StudyRecord()
{
    closeConnection();
}

void StudyRecord::closeConnection()
{
    if (m_db.isValid())
        m_db.close();
    // The handle is dropped before removeDatabase, so no QSqlDatabase still refers to the
    // connection being removed.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

bool StudyRecord::failed(const QSqlError &e)
{
    // A full disk fails every write alike: one line for the run of them.
    if (e.text() != m_lastError)
        qCWarning(lcStudy) << "study record" << m_file << e.text() << e.nativeErrorCode();
    m_lastError = e.text();
    // The SQLite driver's native code is the extended result code; its low byte is the primary
    // code, so 266 becomes 10.
    m_lastCode = e.nativeErrorCode().toInt() & 0xff;
    // Always false, so callers can write return failed(...).
    return false;
}

bool StudyRecord::isUnreadableError(int code) const
{
    return code == kSqliteCorrupt || code == kSqliteNotADb || (code == kSqliteCantOpen && QFileInfo::exists(m_file));
}

bool StudyRecord::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return failed(q.lastError());
    return true;
}

bool StudyRecord::openConnection()
{
    // Creates the parent folder, so the first open on a new machine can create the file.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_file);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open())
        return failed(m_db.lastError());
    return true;
}

bool StudyRecord::checkReadable()
{
    // Reads every page's structure once per run, so damage shows now rather
    // than halfway through a test.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return failed(q.lastError());
    // quick_check answers with one row reading "ok" when the file is sound.
    if (!q.next())
        return failed(q.lastError());
    const QString verdict = q.value(0).toString();
    if (verdict != QLatin1String("ok")) {
        // Any other answer is recorded as corruption, so open() moves the file aside.
        m_lastError = verdict;
        m_lastCode = kSqliteCorrupt;
        return false;
    }
    return true;
}

bool StudyRecord::configure()
{
    // WAL lets a second program read and write beside us; NORMAL syncs at
    // checkpoints only: a killed program loses nothing committed, a power cut
    // at most the last moments, and the file stays whole either way.
    // Checkpoints (the one write that syncs) run when a test starts and ends,
    // not in a Next; the large automatic one only bounds a record never checkpointed.
    return exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs)) && exec(QStringLiteral("PRAGMA journal_mode = WAL"))
        && exec(QStringLiteral("PRAGMA synchronous = NORMAL")) && exec(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
}

void StudyRecord::checkpoint()
{
    // PASSIVE: copies what it can without waiting for another program's readers.
    if (isOpen())
        exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

int StudyRecord::userVersion()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        failed(q.lastError());
        return -1;
    }
    return q.value(0).toInt();
}

bool StudyRecord::checkVersion()
{
    // Before anything is written, not even the switch to WAL: a newer program's file stays as it is.
    const int version = userVersion();
    // A negative version means the query failed and failed() has already kept the error.
    if (version < 0)
        return false;
    if (version > schemaVersion) {
        // The Newer state makes open() stop at once, without moving the file aside.
        m_state = State::Newer;
        m_lastError = QStringLiteral("made by a newer version (schema %1)").arg(version);
        return false;
    }
    return true;
}

bool StudyRecord::migrate()
{
    int version = userVersion();
    if (version < 0)
        return false;
    // Up to date: no transaction is taken.
    if (version == schemaVersion)
        return true;
    // Another program may be migrating the same file: take the write lock first, then look again.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // Read again under the lock: another program may have migrated meanwhile, and then the loop
    // runs no step.
    version = userVersion();
    // A version out of range, or the read failing, lets nothing run.
    bool ok = version >= 0 && version <= schemaVersion;
    for (int v = version + 1; ok && v <= schemaVersion; ++v) {
        for (const QString &sql : migrations().at(v - 1))
            ok = ok && exec(sql);
    }
    // The version number and the commit follow the steps in the same transaction, so steps and
    // number land together or not at all.
    ok = ok && exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)) && exec(QStringLiteral("COMMIT"));
    if (!ok) {
        // A failed ROLLBACK would overwrite the kept error through failed(); restoring it keeps
        // the first cause for open()'s decision.
        const QString error = m_lastError;
        const int code = m_lastCode;
        exec(QStringLiteral("ROLLBACK"));
        m_lastError = error;
        m_lastCode = code;
    }
    return ok;
}

bool StudyRecord::moveAside()
{
    // The moved file takes the name plus ".unreadable-" and the UTC time.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = m_file + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    // Names already taken get -2, -3 and so on until one is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n);
    QDir dir;
    // A failed rename leaves the file where it is, and open() ends in the Failed state.
    if (!dir.rename(m_file, target)) {
        m_lastError = QStringLiteral("could not be moved aside");
        return false;
    }
    // The journal files belong to the bad file: a new database must never pick them up.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = m_file + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            dir.rename(companion, target + QLatin1String(suffix));
    }
    m_movedTo = target;
    // Bumped on each move aside.
    ++m_generation;
    return true;
}

bool StudyRecord::open()
{
    // Only the Open state returns at once; after a failure each call tries again.
    if (m_state == State::Open)
        return true;
    // At most two attempts: the second only after the file was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_state = State::Closed;
        if (openConnection() && checkReadable() && checkVersion() && configure() && migrate()) {
            m_state = State::Open;
            return true;
        }
        closeConnection();
        // A newer program's file is never moved aside.
        if (m_state == State::Newer)
            return false;
        // Stops after the second attempt, on an error that is not of the unreadable kind, or when
        // the move fails.
        if (attempt > 0 || !isUnreadableError(m_lastCode) || !moveAside())
            break;
    }
    m_state = State::Failed;
    return false;
}

template <typename F>
bool StudyRecord::write(F &&f)
{
    // Opens on first use, so a record can be made without touching the disk.
    if (!open())
        return false;
    if (f())
        return true;
    // Errors such as a full disk or a busy lock are returned as they are.
    if (!isUnreadableError(m_lastCode))
        return false;
    // The file went bad while we had it open.
    closeConnection();
    m_state = State::Closed;
    // The write is repeated once, into the new file.
    if (!moveAside() || !open())
        return false;
    return f();
}

qint64 StudyRecord::startTest(const TestRow &t)
{
    // Stays 0 when the write fails; addAnswer binds a test id of 0 or less as NULL.
    qint64 id = 0;
    write([&] {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO tests (student, product, test_number, quiz_option, selection, started_utc_ms)"
                                 " VALUES (?, ?, ?, ?, ?, ?)"));
        q.addBindValue(text(t.student));
        q.addBindValue(text(t.product));
        q.addBindValue(text(t.testNumber));
        q.addBindValue(t.quizOption);
        q.addBindValue(text(t.selection));
        q.addBindValue(msOf(t.started));
        if (!q.exec())
            return failed(q.lastError());
        // The rowid SQLite gave the new row, used later by endTest.
        id = q.lastInsertId().toLongLong();
        return true;
    });
    return id;
}

bool StudyRecord::endTest(qint64 id, const QDateTime &ended, int asked, int right, int score)
{
    return write([&] {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("UPDATE tests SET ended_utc_ms = ?, asked = ?, right_count = ?, score = ? WHERE id = ?"));
        q.addBindValue(msOf(ended));
        q.addBindValue(asked);
        q.addBindValue(right);
        q.addBindValue(score);
        q.addBindValue(id);
        // exec() succeeding ends the expression as true; otherwise failed() records the error and
        // gives false.
        return q.exec() || failed(q.lastError());
    });
}

bool StudyRecord::addAnswer(const AnswerRow &a)
{
    return write([&] {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO answers (student, product, test_number, qid, category, verdict, answer, seconds,"
                                 " answered_utc_ms, test_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(text(a.student));
        q.addBindValue(text(a.product));
        q.addBindValue(text(a.testNumber));
        q.addBindValue(a.qid);
        q.addBindValue(text(a.category));
        q.addBindValue(a.right ? QStringLiteral("right") : QStringLiteral("wrong"));
        q.addBindValue(text(a.answer));
        q.addBindValue(a.seconds);
        q.addBindValue(msOf(a.when));
        // No test binds as NULL in test_id.
        q.addBindValue(a.testId > 0 ? QVariant(a.testId) : QVariant());
        return q.exec() || failed(q.lastError());
    });
}

bool StudyRecord::addCardRating(const CardRating &c)
{
    return write([&] {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("INSERT INTO card_ratings (student, product, test_number, qid, rating, seconds, rated_utc_ms)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(text(c.student));
        q.addBindValue(text(c.product));
        q.addBindValue(text(c.testNumber));
        q.addBindValue(c.qid);
        // The column accepts only 1 to 4; any other value fails the insert through its CHECK.
        q.addBindValue(c.rating);
        q.addBindValue(c.seconds);
        q.addBindValue(msOf(c.when));
        return q.exec() || failed(q.lastError());
    });
}

bool StudyRecord::selectByKey(QSqlQuery &q, const QString &sql, const BankKey &k)
{
    // Forward only, as each result is read once in order.
    q.setForwardOnly(true);
    q.prepare(sql);
    bindKey(q, k);
    return q.exec() || failed(q.lastError());
}

QList<AnswerRow> StudyRecord::answers(const BankKey &k)
{
    QList<AnswerRow> rows;
    if (!open())
        return rows;
    QSqlQuery q(m_db);
    // Ordered by time, then by id, so rows with the same millisecond keep the order they were
    // added.
    if (!selectByKey(q, QStringLiteral("SELECT id, qid, category, verdict, answer, seconds, answered_utc_ms, test_id FROM answers"
                                       " WHERE student = ? AND product = ? AND test_number = ? ORDER BY answered_utc_ms, id"), k))
        return rows;
    while (q.next()) {
        AnswerRow a;
        a.id = q.value(0).toLongLong();
        // The key fields are copied from the key itself rather than read back from the row.
        a.student = k.student;
        a.product = k.product;
        a.testNumber = k.testNumber;
        a.qid = q.value(1).toInt();
        a.category = q.value(2).toString();
        a.right = q.value(3).toString() == QLatin1String("right");
        a.answer = q.value(4).toString();
        a.seconds = q.value(5).toDouble();
        a.when = utcOf(q.value(6));
        // A NULL test_id reads back as 0.
        a.testId = q.value(7).toLongLong();
        rows.append(a);
    }
    return rows;
}

QList<TestRow> StudyRecord::tests(const BankKey &k)
{
    QList<TestRow> rows;
    if (!open())
        return rows;
    QSqlQuery q(m_db);
    if (!selectByKey(q, QStringLiteral("SELECT id, quiz_option, selection, started_utc_ms, ended_utc_ms, asked, right_count, score FROM tests"
                                       " WHERE student = ? AND product = ? AND test_number = ? ORDER BY started_utc_ms, id"), k))
        return rows;
    while (q.next()) {
        TestRow t;
        t.id = q.value(0).toLongLong();
        t.student = k.student;
        t.product = k.product;
        t.testNumber = k.testNumber;
        t.quizOption = q.value(1).toInt();
        t.selection = q.value(2).toString();
        t.started = utcOf(q.value(3));
        t.ended = utcOf(q.value(4));
        t.asked = q.value(5).toInt();
        t.right = q.value(6).toInt();
        // A NULL score, a test never ended, reads back as -1, which progressFigures skips.
        t.score = q.value(7).isNull() ? -1 : q.value(7).toInt();
        rows.append(t);
    }
    return rows;
}

QList<CardRating> StudyRecord::cardRatings(const BankKey &k)
{
    QList<CardRating> rows;
    if (!open())
        return rows;
    QSqlQuery q(m_db);
    if (!selectByKey(q, QStringLiteral("SELECT id, qid, rating, seconds, rated_utc_ms FROM card_ratings"
                                       " WHERE student = ? AND product = ? AND test_number = ? ORDER BY rated_utc_ms, id"), k))
        return rows;
    while (q.next()) {
        CardRating c;
        c.id = q.value(0).toLongLong();
        c.student = k.student;
        c.product = k.product;
        c.testNumber = k.testNumber;
        c.qid = q.value(1).toInt();
        c.rating = q.value(2).toInt();
        c.seconds = q.value(3).toDouble();
        c.when = utcOf(q.value(4));
        rows.append(c);
    }
    return rows;
}

}  // namespace kz::study
