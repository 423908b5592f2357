// The study record on disk: schema and migrations, WAL, rows kept through a
// real kill of a writing process, a corrupt or unreadable file moved aside
// (never deleted) while recording goes on, a file from a newer version left
// alone, two programs writing at once, and a full disk that loses no earlier
// row. The session calls the windows make are checked here too.

#include "coredoubles.h"
#include "study/studysession.h"
#include "testrun/testrun.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>

using namespace kz;
using namespace kz::study;
using kz::test::TestProgram;

namespace {
// Path of the helper program that records answers in a process of its own, taken from the build's
// KZ_STUDY_WRITER macro; initTestCase fails early if it is not there, and every Writer starts it.
const QString kWriter = QStringLiteral(KZ_STUDY_WRITER);

// Reads a file through a connection of its own, as another program would.
class Peek {
public:
    // Each Peek gets its own connection name from the shared counter (peek_1, peek_2, …), so two
    // Peeks alive at once never share a connection. The result of open() is not checked: a file
    // that will not open shows up later as value() giving an invalid QVariant, column() an empty
    // list and exec() false.
    explicit Peek(const QString &file) : m_name(QStringLiteral("peek_%1").arg(++s_count))
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    // Closing and removing the connection here lets the tests' scoped blocks let go of the file
    // before a StudyRecord opens it.
    ~Peek()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Gives the first column of the first row, or an invalid QVariant when the statement fails or
    // returns no row, so toInt() then reads 0 and toString() an empty string.
    QVariant value(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // Collects the first column of every row in the order the query returns them; an empty list
    // when the statement fails.
    QVariantList column(const QString &sql) const
    {
        QVariantList values;
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (q.exec(sql)) {
            while (q.next())
                values << q.value(0);
        }
        return values;
    }
    // True only when the statement ran, which lets a test build a file from raw SQL and also check
    // that the database refuses a row.
    bool exec(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        return q.exec(sql);
    }

private:
    // One counter for all Peeks, so the number behind each connection name only ever grows.
    static inline int s_count = 0;
    QString m_name;
};

// The timestamp is a fixed moment plus qid seconds, so qid 17 is stamped 17 seconds after that
// moment and each row's time differs. testId is left unset, and the test below expects it to read
// back as 0.
AnswerRow row(int qid, bool right = true, const QString &student = QStringLiteral("JOHN"))
{
    AnswerRow a;
    a.student = student;
    a.product = QStringLiteral("90002");
    a.testNumber = QStringLiteral("90002");
    a.qid = qid;
    a.category = QStringLiteral("Routing");
    a.right = right;
    a.answer = QStringLiteral("B");
    a.seconds = 4.5;
    a.when = QDateTime(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC).addSecs(qid);
    return a;
}

// The same student, product and test number that row() fills in by default, so answers(kJohn)
// returns rows built with row() and leaves out a row for another student.
const BankKey kJohn{QStringLiteral("JOHN"), QStringLiteral("90002"), QStringLiteral("90002")};

// An empty array when the path cannot be opened for reading, which is why the folder case sets its
// "before" value by hand.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Lists both files and folders carrying the moved-aside prefix, sorted by name; folders are needed
// because the folder case moves a whole directory aside.
QStringList movedAside(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("study.sqlite.unreadable-*")}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// A program ready to record a test of the small bank's two categories.
void prepare(Program &p)
{
    // Product and test number match kJohn, so rows the session writes can be read back with that
    // key.
    p.header.product_number = QStringLiteral("90002");
    p.header.test_number = QStringLiteral("90002");
    // Twelve records; the loop below gives odd records category 1 (Routing) and even ones category
    // 2 (Switching), e.g. record 3 is Routing and record 4 Switching, and category 2 is records 2,
    // 4, …, 12.
    p.header.question_count = 12;
    p.cats.cat_count = 2;
    p.cats.cat_names[1] = QStringLiteral("Routing");
    p.cats.cat_names[2] = QStringLiteral("Switching");
    for (int r = 1; r <= 12; ++r) {
        p.questions[r].qid = qint16(r);
        p.questions[r].category = qint16(r % 2 ? 1 : 2);
    }
    // Lower case with trailing spaces; the session test expects "JOHN" in the rows, cleaned and
    // trimmed.
    p.plan.student_name = QStringLiteral("john  ");
    p.plan.quiz_option = 5;
    p.plan.selection_mode = QStringLiteral("ALL");
    p.plan.N = 3;
}

// Judges record r as the test window does: shown, then (after `seconds`) judged.
void judge(TestProgram &t, int r, bool right, const QString &given, int seconds = 0)
{
    // The current record and its working copy are set before questionShown so the session knows
    // which question it is; the clock moves between shown and judged, and that gap is what the row
    // records as its seconds.
    Program &p = *t;
    p.run.current_record = qint16(r);
    p.run.working = p.questions[r];
    questionShown(p);
    t.clock->advanceSeconds(seconds);
    p.run.verdict = right ? verdicts::right : verdicts::wrong;
    p.run.answer_text[r] = given;
    answerJudged(p, nullptr);
}

// A test started with its study record in `file`: the first question
// answered right, the second wrong.
void answerTwoInto(TestProgram &t, const QString &file)
{
    // The session must be in place before testStarted, or the test is started with nothing to
    // record into.
    prepare(*t);
    t->study_session = std::make_shared<StudySession>(file);
    testStarted(*t, nullptr);
    judge(t, 1, true, QStringLiteral("B"));
    judge(t, 2, false, QStringLiteral("A"));
}

// Runs the helper program and keeps its standard output as whole lines; partial holds text after
// the last newline until the rest of that line arrives.
struct Writer {
    QProcess process;
    QStringList lines;
    QString partial;

    void start(const QStringList &args)
    {
        process.setProgram(kWriter);
        process.setArguments(args);
        // The helper's errors go straight to this test's own stderr; only its standard output is
        // read.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
    }
    // Reads what the writer has said so far.
    void read()
    {
        partial += QString::fromUtf8(process.readAllStandardOutput());
        // Only text up to the last newline is split into lines. With "judged 3\njud" buffered,
        // lines gains "judged 3" and partial keeps "jud".
        const int cut = int(partial.lastIndexOf(QLatin1Char('\n')));
        if (cut < 0)
            return;
        lines += partial.left(cut).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        partial = partial.mid(cut + 1);
    }
    // The count from the last "judged " line read so far, or 0 when none has arrived.
    int judged() const
    {
        int n = 0;
        for (const QString &l : lines) {
            if (l.startsWith(QLatin1String("judged ")))
                n = l.mid(7).toInt();
        }
        return n;
    }
    int messages() const
    {
        int n = 0;
        for (const QString &l : lines)
            n += l.startsWith(QLatin1String("message: ")) ? 1 : 0;
        return n;
    }
    // True only when the process ended within ms and was not a crash; the exit code is checked by
    // the caller. The final read() collects output written just before exit.
    bool finish(int ms = 60000)
    {
        const bool ok = process.waitForFinished(ms);
        read();
        return ok && process.exitStatus() == QProcess::NormalExit;
    }
};
}  // namespace

class TestStudyRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without the SQLite driver no test here can run, so the whole run fails at once with a
        // message naming the package.
        QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")), "the Qt SQLite driver (libqt6sql6-sqlite) is missing");
        QVERIFY(QFileInfo::exists(kWriter));
    }

    void defaultFile_isInTheUsersDataFolder()
    {
        QTemporaryDir dir;
        // XDG_DATA_HOME is pointed at a temporary folder only for the call and restored before the
        // compare, so a failing compare does not leave it changed for later tests.
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        const QString file = defaultStudyFile();
        qputenv("XDG_DATA_HOME", old);
        QCOMPARE(file, dir.path() + QStringLiteral("/kavex-zerud/study.sqlite"));
    }

    void newFile_schemaVersionWalAndRowsReadBack()
    {
        QTemporaryDir dir;
        // Folders that do not exist yet: open() is expected to create them.
        const QString file = dir.filePath(QStringLiteral("deep/folder/study.sqlite"));
        StudyRecord record(file);
        QVERIFY(record.open());
        QCOMPARE(record.userVersion(), StudyRecord::schemaVersion);
        TestRow t;
        t.student = kJohn.student;
        t.product = kJohn.product;
        t.testNumber = kJohn.testNumber;
        t.quizOption = 2;
        t.selection = QStringLiteral("SAVED_WRONG");
        t.started = QDateTime(QDate(2024, 3, 4), QTime(8, 0), Qt::UTC);
        // startTest is expected to return a positive id, which the first answer then carries.
        const qint64 id = record.startTest(t);
        QVERIFY(id > 0);
        AnswerRow a = row(17, false);
        a.testId = id;
        // A comma and quotes in the answer must come back unchanged.
        a.answer = QStringLiteral("A, \"C\"");
        QVERIFY(record.addAnswer(a));
        QVERIFY(record.addAnswer(row(18)));
        // Another student's row, which answers(kJohn) must leave out: three rows added, two read
        // back.
        QVERIFY(record.addAnswer(row(19, true, QStringLiteral("MARY"))));
        // The last argument comes back as the test's score, 50.
        QVERIFY(record.endTest(id, t.started.addSecs(600), 2, 1, 50));
        CardRating c;
        c.student = kJohn.student;
        c.product = kJohn.product;
        c.testNumber = kJohn.testNumber;
        c.qid = 18;
        c.rating = 2;
        c.when = t.started;
        QVERIFY(record.addCardRating(c));

        const QList<AnswerRow> answers = record.answers(kJohn);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0].qid, 17);
        QCOMPARE(answers[0].right, false);
        QCOMPARE(answers[0].answer, QStringLiteral("A, \"C\""));
        QCOMPARE(answers[0].testId, id);
        QCOMPARE(answers[0].when, a.when);
        QCOMPARE(answers[0].seconds, 4.5);
        QCOMPARE(answers[1].testId, 0);
        const QList<TestRow> tests = record.tests(kJohn);
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests[0].score, 50);
        QCOMPARE(tests[0].selection, QStringLiteral("SAVED_WRONG"));
        QCOMPARE(tests[0].ended, t.started.addSecs(600));
        QCOMPARE(record.cardRatings(kJohn).size(), 1);

        Peek peek(file);
        // Seen through a separate connection, the file is in WAL mode and carries the current
        // schema version.
        QCOMPARE(peek.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), StudyRecord::schemaVersion);
        // The right flag is stored as the text "right" or "wrong".
        QCOMPARE(peek.value(QStringLiteral("SELECT verdict FROM answers WHERE qid = 17")).toString(), QStringLiteral("wrong"));
        // The database refuses a verdict that is neither.
        QVERIFY(!peek.exec(QStringLiteral("INSERT INTO answers (student, product, test_number, qid, verdict, answered_utc_ms)"
                                          " VALUES ('X', '1', '1', 1, 'maybe', 0)")));
    }

    // The version 1 file has only tests and answers tables; open() must raise it to version 2,
    // keep its row and still let a card rating be added.
    void versionOneFile_isMigratedAndKeepsItsRows()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        {
            // A file as the first version of the record wrote it.
            Peek v1(file);
            QVERIFY(v1.exec(QStringLiteral("CREATE TABLE tests (id INTEGER PRIMARY KEY, student TEXT NOT NULL, product TEXT NOT NULL,"
                                           " test_number TEXT NOT NULL, quiz_option INTEGER NOT NULL, selection TEXT NOT NULL,"
                                           " started_utc_ms INTEGER NOT NULL, ended_utc_ms INTEGER, asked INTEGER, right_count INTEGER,"
                                           " score INTEGER)")));
            QVERIFY(v1.exec(QStringLiteral("CREATE TABLE answers (id INTEGER PRIMARY KEY, student TEXT NOT NULL, product TEXT NOT NULL,"
                                           " test_number TEXT NOT NULL, qid INTEGER NOT NULL, category TEXT NOT NULL DEFAULT '',"
                                           " verdict TEXT NOT NULL CHECK (verdict IN ('right', 'wrong')), answer TEXT NOT NULL DEFAULT '',"
                                           " seconds REAL NOT NULL DEFAULT 0, answered_utc_ms INTEGER NOT NULL, test_id INTEGER)")));
            QVERIFY(v1.exec(QStringLiteral("INSERT INTO answers (student, product, test_number, qid, verdict, answered_utc_ms)"
                                           " VALUES ('JOHN', '90002', '90002', 44, 'right', 1000)")));
            // Version 1 is what marks the file for migration.
            QVERIFY(v1.exec(QStringLiteral("PRAGMA user_version = 1")));
        }
        StudyRecord record(file);
        QVERIFY(record.open());
        QCOMPARE(record.userVersion(), 2);
        QCOMPARE(record.answers(kJohn).size(), 1);
        QCOMPARE(record.answers(kJohn).at(0).qid, 44);
        CardRating c;
        c.student = QStringLiteral("JOHN");
        c.product = c.testNumber = QStringLiteral("90002");
        c.qid = 44;
        c.rating = 4;
        c.when = QDateTime::currentDateTimeUtc();
        QVERIFY(record.addCardRating(c));
        // A migration moves nothing aside.
        QVERIFY(movedAside(dir.path()).isEmpty());
    }

    void newerFile_isLeftAloneAndSaidOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        {
            // A version above anything this program knows, with a table shape it does not expect.
            Peek newer(file);
            QVERIFY(newer.exec(QStringLiteral("CREATE TABLE answers (something_else TEXT)")));
            QVERIFY(newer.exec(QStringLiteral("PRAGMA user_version = 99")));
        }
        const QByteArray before = contentOf(file);
        StudyRecord record(file);
        // open() fails with state Newer, and adding an answer is refused rather than touching the
        // file.
        QVERIFY(!record.open());
        QCOMPARE(record.state(), StudyRecord::State::Newer);
        QVERIFY(!record.addAnswer(row(1)));

        TestProgram t;
        // A whole test of two answers against that file, to check that the user is told only once
        // and the file stays byte for byte the same.
        answerTwoInto(t, file);
        QCOMPARE(t.dialogs->asked.size(), 1);
        QVERIFY(t.dialogs->asked[0].text.contains(QLatin1String("newer version")));
        QCOMPARE(contentOf(file), before);
        QVERIFY(movedAside(dir.path()).isEmpty());
    }

    void unreadableFile_isMovedAsideAndRecordingGoesOn_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << QStringLiteral("text");
        QTest::newRow("damaged page") << QStringLiteral("page");
        QTest::newRow("folder in its place") << QStringLiteral("folder");
    }
    void unreadableFile_isMovedAsideAndRecordingGoesOn()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        if (damage == QLatin1String("text")) {
            // Plain text repeated to give the file some size; SQLite cannot read it as a database.
            QVERIFY(writeBytes(file, QByteArray("history.htm is not a database\r\n").repeated(100)));
        } else if (damage == QLatin1String("folder")) {
            // A folder at the file's path with something inside it, so that after the move the
            // folder can be shown to have kept its content.
            QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        } else {
            {
                // 400 rows make the file larger than five 4096-byte pages, which the size check
                // below confirms before damaging it.
                StudyRecord record(file);
                for (int q = 1; q <= 400; ++q)
                    QVERIFY(record.addAnswer(row(q)));
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            QVERIFY(size > 5 * 4096);
            // 2048 bytes of one fixed value overwritten from offset 12288 (3 × 4096).
            QVERIFY(f.seek(3 * 4096));  // inside the answers' pages
            f.write(QByteArray(2048, '\x5a'));
            f.close();
        }
        // A folder has no bytes to compare; only its content is checked after the move.
        const QByteArray before = damage == QLatin1String("folder") ? QByteArray() : contentOf(file);

        TestProgram t;
        answerTwoInto(t, file);
        // A third answer after the move must also land in the new record: three answers in all.
        judge(t, 3, true, QStringLiteral("ospf"));

        // Said once, the bad file kept byte for byte under a new name, a new record holding the test.
        QCOMPARE(t.dialogs->asked.size(), 1);
        QVERIFY(t.dialogs->asked[0].text.contains(QLatin1String("moved aside")));
        const QStringList moved = movedAside(dir.path());
        QCOMPARE(moved.size(), 1);
        // The message names the file it was moved to.
        QVERIFY(t.dialogs->asked[0].text.contains(moved[0]));
        if (damage == QLatin1String("folder"))
            QVERIFY(QFileInfo(dir.filePath(moved[0]) + QStringLiteral("/inside")).isDir());
        else
            QCOMPARE(contentOf(dir.filePath(moved[0])), before);
        StudyRecord fresh(file);
        QVERIFY(fresh.open());
        QCOMPARE(fresh.answers(kJohn).size(), 3);
        QCOMPARE(fresh.tests(kJohn).size(), 1);
        // In the new record the answers link to the one test it holds.
        QCOMPARE(fresh.answers(kJohn).at(0).testId, fresh.tests(kJohn).at(0).id);
    }

    void sessionRecords_eachJudgedAnswerAndTheTest()
    {
        QTemporaryDir dir;
        TestProgram t;
        prepare(*t);
        t->study_session = std::make_shared<StudySession>(dir.filePath(QStringLiteral("study.sqlite")));
        // Start time is the clock's now. The seconds added below total 12 + 5 + 30 + 0 = 47, so
        // the test began 47 seconds before grading and the first answer was judged 12 seconds in,
        // 35 seconds before grading.
        t->plan.test_start_time = t.clock->now();
        testStarted(*t, nullptr);
        judge(t, 3, false, QStringLiteral(" A C"), 12);
        // Back, then the same question answered again: a second row, the latest counts.
        judge(t, 3, true, QStringLiteral("ospf"), 5);
        judge(t, 4, true, QStringLiteral(" A"), 30);
        judge(t, 5, false, QString());  // a task judged from its result file: no answer in words
        // The right count is set by hand as grading would leave it, and it comes back as the
        // test's right count.
        t->run.right_count = 2;
        testGraded(*t, 66, nullptr);
        // A second grading must not add a test or change its end time: one test, ended at the
        // clock's current time.
        testGraded(*t, 66, nullptr);  // once graded, the test is closed

        StudyRecord record(t->study_session->file());
        const QList<AnswerRow> rows = record.answers(kJohn);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].student, QStringLiteral("JOHN"));  // cleaned and trimmed as for the student's files
        QCOMPARE(rows[0].qid, 3);
        QCOMPARE(rows[0].category, QStringLiteral("Routing"));
        QCOMPARE(rows[0].right, false);
        QCOMPARE(rows[0].answer, QStringLiteral("A C"));
        QCOMPARE(rows[0].seconds, 12.0);
        QCOMPARE(rows[0].when, t.clock->time.addSecs(-35).toUTC());
        QCOMPARE(rows[1].right, true);
        QCOMPARE(rows[2].category, QStringLiteral("Switching"));
        QCOMPARE(rows[2].seconds, 30.0);
        QCOMPARE(rows[3].answer, QString());
        QCOMPARE(rows[3].right, false);
        const QList<TestRow> tests = record.tests(kJohn);
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests[0].id, rows[0].testId);
        QCOMPARE(tests[0].started, t.clock->time.addSecs(-47).toUTC());
        // Three distinct questions (3, 4 and 5) were asked, though four rows were written.
        QCOMPARE(tests[0].asked, 3);
        QCOMPARE(tests[0].right, 2);
        QCOMPARE(tests[0].score, 66);
        QCOMPARE(tests[0].ended, t.clock->time.toUTC());
        // The latest answer of the test counts: question 3 was right.
        const auto reviews = reviewsByQid(rows, {});
        QCOMPARE(reviews.value(3).size(), 1);
        QCOMPARE(reviews.value(3).at(0).rating, Rating::Good);
        QVERIFY(t.dialogs->asked.isEmpty());
    }

    void noSession_recordsNothing()
    {
        TestProgram t;
        prepare(*t);
        // No study_session was set: the test runs as usual, nothing is written, no dialog is shown
        // and no study selection applies.
        testStarted(*t, nullptr);
        judge(t, 1, true, QStringLiteral("B"));
        testGraded(*t, 100, nullptr);
        QVERIFY(!applyStudySelection(*t));
        QVERIFY(t.dialogs->asked.isEmpty());
    }

    void dueItems_mostOverdueFirstAndTheReviewPlan()
    {
        QTemporaryDir dir;
        TestProgram t;
        prepare(*t);
        t->study_session = std::make_shared<StudySession>(dir.filePath(QStringLiteral("study.sqlite")));
        // Day 0: 5 wrong (due day 1), 7 right (due day 3), 9 wrong, 11 easy on a card (due day 16).
        testStarted(*t, nullptr);
        judge(t, 5, false, QStringLiteral("A"));
        judge(t, 7, true, QStringLiteral("B"));
        t.clock->advanceSeconds(3600);
        judge(t, 9, false, QStringLiteral("C"));
        cardRated(*t, nullptr, kJohn, 11, Rating::Easy, 3);
        // The record is reached through the session, the same one the answers above went into.
        StudyRecord &record = *t->study_session->record(*t, nullptr);

        // Nothing is due on the day the answers were given.
        QCOMPARE(dueItems(*t, record, kJohn, t.clock->now()).size(), 0);
        t.clock->time = t.clock->time.addDays(1);
        QList<DueItem> due = dueItems(*t, record, kJohn, t.clock->now());
        QCOMPARE(due.size(), 2);
        // Both due today: the one more likely forgotten (the same) then by QID.
        QCOMPARE(due[0].qid, 5);
        QCOMPARE(due[1].qid, 9);
        // Now day 4: 5 and 9 were due on day 1 and 7 on day 3, so 7 is one day overdue and its due
        // date is yesterday.
        t.clock->time = t.clock->time.addDays(3);
        due = dueItems(*t, record, kJohn, t.clock->now());
        QCOMPARE(due.size(), 3);
        // 5 and 9 have been due for three days, 7 for one.
        QCOMPARE(due[0].qid, 5);
        QCOMPARE(due[1].qid, 9);
        QCOMPARE(due[2].qid, 7);
        // The item overdue longest is the one less likely to be remembered.
        QVERIFY(due[0].retrievability < due[2].retrievability);
        QCOMPARE(due[2].due, t.clock->now().date().addDays(-1));

        // The start step's hook: the review replaces the asked list, capped by the count.
        t->study_session->pendingReview = QList<int>{5, 9, 7};
        // A count of 2 keeps only the first two of the three due records. Option, base and stride
        // are set to values other than the review's, so reading 5 and 9 back shows the review list
        // replaced them.
        t->plan.N = 2;
        t->plan.quiz_option = 1;
        t->plan.quiz_base = 1;
        t->plan.quiz_stride = 4;
        QVERIFY(applyStudySelection(*t));
        QVERIFY(!t->study_session->pendingReview);
        QCOMPARE(t->plan.N, 2);
        QCOMPARE(t->plan.recordOf(1), 5);
        QCOMPARE(t->plan.recordOf(2), 9);
        QCOMPARE(t->plan.quiz_option, 5);
        QCOMPARE(t->plan.selection_mode, QStringLiteral("REVIEW"));
        QVERIFY(!applyStudySelection(*t));

        // Decks of the flash cards.
        QCOMPARE(deckRecords(*t, &record, kJohn, Deck::Missed, 0, t.clock->now()), (QList<int>{5, 9}));
        QCOMPARE(deckRecords(*t, &record, kJohn, Deck::Due, 0, t.clock->now()), (QList<int>{5, 9, 7}));
        QCOMPARE(deckRecords(*t, &record, kJohn, Deck::Category, 2, t.clock->now()), (QList<int>{2, 4, 6, 8, 10, 12}));
        QCOMPARE(deckRecords(*t, &record, kJohn, Deck::All, 0, t.clock->now()).size(), 12);
        // With no record there is nothing due, and the deck is empty rather than an error.
        QCOMPARE(deckRecords(*t, nullptr, kJohn, Deck::Due, 0, t.clock->now()).size(), 0);
    }

    void twoRecordsOnOneFile_bothWrite()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        // Two records on one file in one process, neither opened first; each must see the other's
        // 50 rows as well as its own.
        StudyRecord a(file), b(file);
        for (int q = 1; q <= 50; ++q) {
            QVERIFY(a.addAnswer(row(q)));
            QVERIFY(b.addAnswer(row(1000 + q)));
        }
        QCOMPARE(a.answers(kJohn).size(), 100);
        QCOMPARE(b.answers(kJohn).size(), 100);
    }

    void twoPrograms_bothRecord()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        Writer one, two;
        // The two processes write at the same time; their qids do not overlap (the second starts
        // at 501) and their students come back upper-cased.
        one.start({file, QStringLiteral("--answers"), QStringLiteral("300"), QStringLiteral("--student"), QStringLiteral("one")});
        two.start({file, QStringLiteral("--answers"), QStringLiteral("300"), QStringLiteral("--student"), QStringLiteral("two"),
                   QStringLiteral("--first-qid"), QStringLiteral("501")});
        QVERIFY(one.finish());
        QVERIFY(two.finish());
        QCOMPARE(one.process.exitCode(), 0);
        QCOMPARE(two.process.exitCode(), 0);
        // No message means neither writer had to report a failed write, even with both at work on
        // the file.
        QCOMPARE(one.messages(), 0);
        QCOMPARE(two.messages(), 0);
        Peek peek(file);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM answers WHERE student = 'ONE'")).toInt(), 300);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM answers WHERE student = 'TWO'")).toInt(), 300);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM tests WHERE score IS NOT NULL")).toInt(), 2);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    void killedMidTest_keepsEveryAnswerJudged()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        Writer w;
        // Many answers, with a delay between them, so the writer is still busy when it is killed.
        w.start({file, QStringLiteral("--answers"), QStringLiteral("5000"), QStringLiteral("--delay"), QStringLiteral("5")});
        QVERIFY(w.process.waitForStarted());
        QDeadlineTimer deadline(60000);
        // Waits until it reports 40 answers judged, the deadline passes, or the process ends
        // early.
        while (w.judged() < 40 && !deadline.hasExpired() && w.process.state() == QProcess::Running) {
            w.process.waitForReadyRead(1000);
            w.read();
        }
        QVERIFY2(w.judged() >= 40, "the writer stopped before its 40th answer");
        ::kill(pid_t(w.process.processId()), SIGKILL);
        QVERIFY(w.process.waitForFinished(10000));
        w.read();
        QCOMPARE(w.process.exitStatus(), QProcess::CrashExit);
        const int said = w.judged();

        // Every answer it said was judged is there, in order, with nothing lost between.
        Peek peek(file);
        const QVariantList qids = peek.column(QStringLiteral("SELECT qid FROM answers ORDER BY id"));
        // One row more than reported is allowed: an answer stored just before the kill whose
        // "judged" line had not been read.
        QVERIFY2(qids.size() == said || qids.size() == said + 1, qPrintable(QStringLiteral("%1 rows, %2 judged").arg(qids.size()).arg(said)));
        // In id order the qids run 1, 2, 3, … with no gap, so no answer between two stored ones
        // was lost.
        for (int i = 0; i < qids.size(); ++i)
            QCOMPARE(qids[i].toInt(), i + 1);
        // The killed test was never ended, so exactly one test has no end time.
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM tests WHERE ended_utc_ms IS NULL")).toInt(), 1);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(movedAside(dir.path()).isEmpty());
    }

    void fullDisk_losesNoEarlierRowAndSaysSoOnce()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("study.sqlite"));
        {
            // Earlier tests' answers.
            StudyRecord earlier(file);
            for (int q = 1; q <= 100; ++q)
                QVERIFY(earlier.addAnswer(row(q, true, QStringLiteral("EARLIER"))));
        }
        Writer w;
        w.start({file, QStringLiteral("--answers"), QStringLiteral("200"), QStringLiteral("--first-qid"), QStringLiteral("301"),
                 QStringLiteral("--fsize-extra"), QStringLiteral("20000")});
        QVERIFY(w.finish());
        // Exit code 77 is the writer's sign that it could not limit its file size here, so the
        // test is skipped rather than failed.
        if (w.process.exitCode() == 77)
            QSKIP("the file-size limit could not be set here");
        QCOMPARE(w.process.exitCode(), 0);
        // Every answer was still judged, so the full disk did not stop the test, and the user was
        // told once.
        QCOMPARE(w.judged(), 200);  // every answer was judged: the test went on
        QCOMPARE(w.messages(), 1);
        QVERIFY(w.lines.join(QLatin1Char('\n')).contains(QLatin1String("could not be added")));

        Peek peek(file);
        QCOMPARE(peek.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM answers WHERE student = 'EARLIER'")).toInt(), 100);
        // What the full disk let through is a whole prefix of the test's answers.
        const QVariantList qids = peek.column(QStringLiteral("SELECT qid FROM answers WHERE student = 'WRITER' ORDER BY id"));
        // The size limit stopped some rows, and those stored are qids 301, 302, … with none
        // missing before the last one.
        QVERIFY(qids.size() < 200);
        for (int i = 0; i < qids.size(); ++i)
            QCOMPARE(qids[i].toInt(), 301 + i);
        QVERIFY(movedAside(dir.path()).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestStudyRecord)
#include "tst_studyrecord.moc"
