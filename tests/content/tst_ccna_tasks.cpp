// The hands-on tasks of the two CCNA banks. Every router task is solved by a
// reference transcript typed into the simulator's command engine and judged by
// the exam engine's own rule, and fails on the untouched lab; every
// drag-and-drop exercise and workstation task exists and can be both solved
// and failed through its own program, read back the way the engine reads it.

#include "bank/bankfill.h"
#include "bank/banklibrary.h"
#include "bank/records.h"
#include "dndtools.h"
#include "doubles.h"
#include "merrox/ipaddressedit.h"
#include "merrox/merroxwindow.h"
#include "pellant/pellantwindow.h"
#include "quorlab/resultkeys.h"
#include "quorlab/routerengine.h"
#include "quorlab/session.h"
#include "shell/conversions.h"
#include "shell/inifile.h"
#include "shell/program.h"
#include "testrun/judging.h"

#include <QPushButton>
#include <QRegularExpression>

using namespace kz;
using kz::test::checkItemPlace;
using kz::test::solve;
using kz::test::spoil;

namespace {

const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");
const QString kSolutions = QStringLiteral(KZ_SOURCE_DIR "/tests/content/solutions/");
const QString kKeysDoc = QStringLiteral(KZ_SOURCE_DIR "/docs/quorlab-keys.md");

const QString kIntroSim = QStringLiteral("Simulator Question INTRO");
const QString kIcndSim = QStringLiteral("Simulator Question ICND");

// A hands-on record as the engine holds it after filling its bank.
struct Task {
    QString bank;
    int number = 0;  // the record's place in its bank
    QString category;
    QuestionRecord record;

    QString marker() const { return record.diagrams[1]; }
    QString name() const { return QStringLiteral("%1 #%2").arg(bank).arg(number); }
};

// Fills the bank into a program, as the engine does when the candidate picks
// it, and returns its hands-on records. The CCNA product number stays loaded
// from INTRO for the banks that write none.
QList<Task> handsOnTasks(Program &p, const QString &bank, QString *productNumber = nullptr)
{
    QList<Task> tasks;
    QString error;
    const BankData *data = p.banks.bank(bank, &error);
    if (!data)
        qFatal("bank %s does not load: %s", qPrintable(bank), qPrintable(error));
    fillBank(p, *data);
    if (productNumber)
        *productNumber = p.header.product_number;
    for (int n = 1; n <= p.header.question_count; ++n) {
        const QuestionRecord &r = p.questions[n];
        if (!isSimulatorMarker(r.diagrams[1]))
            continue;
        tasks.append({bank, n, p.cats.cat_names[r.category], r});
    }
    return tasks;
}

// Both CCNA banks, filled in the engine's order: INTRO first, then ICND.
QList<Task> allTasks(QString *productNumber = nullptr)
{
    Program p;
    QList<Task> tasks = handsOnTasks(p, banks::ccnaIntro);
    tasks += handsOnTasks(p, banks::ccnaIcnd, productNumber);
    return tasks;
}

QString taskCode(const QString &productNumber, const QuestionRecord &r)
{
    return vbTrim(productNumber + QStringLiteral("Q") + r.answers[1]);
}

bool sameRecord(const QuestionRecord &a, const QuestionRecord &b)
{
    return a.question == b.question && a.answers == b.answers && a.correct == b.correct && a.qtype == b.qtype
        && a.diagrams == b.diagrams && a.exhibits == b.exhibits && a.clue == b.clue && a.explanation == b.explanation
        && a.reference == b.reference;
}

// ----- router tasks -----

// The keys docs/quorlab-keys.md documents, as patterns: the first cell of each
// table row, with its placeholders (<if>, <n>, <name>...) widened to what they stand for.
QList<QRegularExpression> documentedKeys()
{
    QFile f(kKeysDoc);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(kKeysDoc));
    const QHash<QString, QString> placeholders = {
        {QStringLiteral("if"), QStringLiteral("(e0|e1|s0|s1)")},
        {QStringLiteral("sif"), QStringLiteral("(s0|s1)")},
        {QStringLiteral("line"), QStringLiteral("(con|aux|vty)")},
        {QStringLiteral("n"), QStringLiteral("[1-9][0-9]*")},
        {QStringLiteral("k"), QStringLiteral("[1-9][0-9]*")},
        {QStringLiteral("name"), QStringLiteral("[a-z0-9._-]+")},
    };
    static const QRegularExpression row(QStringLiteral("^\\|\\s*`([^`]+)`\\s*\\|"));
    static const QRegularExpression placeholder(QStringLiteral("<([a-z]+)>"));
    QList<QRegularExpression> keys;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const auto m = row.match(line);
        if (!m.hasMatch())
            continue;
        const QString key = m.captured(1);
        QString pattern;
        qsizetype at = 0;
        for (auto it = placeholder.globalMatch(key); it.hasNext();) {
            const auto p = it.next();
            if (!placeholders.contains(p.captured(1)))
                qFatal("undocumented placeholder %s in %s", qPrintable(p.captured(0)), qPrintable(key));
            pattern += QRegularExpression::escape(key.mid(at, p.capturedStart() - at)) + placeholders.value(p.captured(1));
            at = p.capturedEnd();
        }
        pattern += QRegularExpression::escape(key.mid(at));
        keys << QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::CaseInsensitiveOption);
    }
    return keys;
}

bool isDocumentedKey(const QList<QRegularExpression> &keys, const QString &key)
{
    return std::any_of(keys.begin(), keys.end(), [&](const QRegularExpression &k) { return k.match(key).hasMatch(); });
}

// One command per line, as typed; an empty line is Return pressed at a question.
QStringList readTranscript(const QString &lab)
{
    QFile f(kSolutions + lab + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

// The router's complaints among its answer to a line; state messages are not complaints.
QStringList refusals(const QString &line, const QStringList &answer)
{
    QStringList out;
    for (const QString &o : answer) {
        const bool message = o.startsWith(QLatin1String("%LINK")) || o.startsWith(QLatin1String("%LINEPROTO"))
            || o.startsWith(QLatin1String("%SYS"));
        if ((o.startsWith(QLatin1Char('%')) && !message) || o.startsWith(QLatin1String("Bad ")))
            out << line + QStringLiteral(": ") + o;
    }
    return out;
}

// A task with only the one grading line, judged by the engine's rule.
bool lineIsRight(const QString &line, const QString &outIni)
{
    QuestionRecord one;
    one.answers[1] = line;
    return routerSimIsRight(one, outIni);
}

// ----- drag and drop and the workstation -----

QString pressDone(QWidget *w)
{
    auto *done = w->findChild<QPushButton *>(QStringLiteral("doneButton"));
    if (!done)
        return QStringLiteral("no Done button");
    QTest::mouseClick(done, Qt::LeftButton);
    return w->isVisible() ? QStringLiteral("the window stayed open") : QString();
}

// Settings that solve each workstation task, typed as a candidate would.
struct Settings {
    QString address, mask, gateway, dns;
};
const QHash<QString, Settings> kWorkstationAnswers = {
    {QStringLiteral("50011Q200"), {QStringLiteral("192.168.1.50"), QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.1"), {}}},
    {QStringLiteral("50011Q201"), {QStringLiteral("172.16.10.50"), QStringLiteral("255.255.255.0"), QStringLiteral("172.16.10.1"), QStringLiteral("172.16.10.5")}},
    {QStringLiteral("50011Q202"), {QStringLiteral("192.168.5.50"), QStringLiteral("255.255.255.224"), QStringLiteral("192.168.5.33"), {}}},
};

void typeSettings(QWidget *w, const Settings &s)
{
    const QList<QPair<const char *, QString>> fields = {
        {"ipAddress", s.address}, {"subnetMask", s.mask}, {"defaultGateway", s.gateway}, {"preferredDns", s.dns}, {"alternateDns", {}}};
    for (const auto &[name, text] : fields) {
        auto *edit = w->findChild<merrox::IpAddressEdit *>(QString::fromLatin1(name));
        if (!edit)
            qFatal("no field %s", name);
        edit->setText(text);
    }
}

bool copyInto(const QString &file, const QString &folder)
{
    return QDir().mkpath(folder) && QFile::copy(file, folder + QLatin1Char('/') + QFileInfo(file).fileName());
}

}  // namespace

class TestCcnaTasks : public QObject {
    Q_OBJECT
private slots:
    // ----- the records -----

    void categories_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("workstations");
        QTest::newRow("INTRO") << banks::ccnaIntro << kIntroSim << 13 << 1;
        QTest::newRow("ICND") << banks::ccnaIcnd << kIcndSim << 21 << 0;
        QTest::newRow("combined INTRO") << banks::ccnaCombined << kIntroSim << 13 << 1;
        QTest::newRow("combined ICND") << banks::ccnaCombined << kIcndSim << 21 << 0;
    }
    // The simulator category holds its full count, every record in it is a
    // hands-on task and no hands-on task sits in another category.
    void categories()
    {
        QFETCH(QString, bank);
        QFETCH(QString, category);
        QFETCH(int, count);
        QFETCH(int, workstations);
        Program p;
        const QList<Task> tasks = handsOnTasks(p, bank);
        const BankData *data = p.banks.bank(bank);
        QVERIFY(data);
        const auto cat = std::find_if(data->categories.begin(), data->categories.end(),
                                      [&](const BankCategory &c) { return c.name == category; });
        QVERIFY(cat != data->categories.end());
        QCOMPARE(cat->count, count);
        const int index = int(cat - data->categories.begin()) + 1;
        QCOMPARE(std::count_if(data->questions.begin(), data->questions.end(), [&](const BankQuestion &q) { return q.category == index; }),
                 count);
        int inCategory = 0, desktop = 0;
        for (const Task &t : tasks) {
            QVERIFY2(t.category.startsWith(QLatin1String("Simulator Question")), qPrintable(t.name() + QStringLiteral(" in ") + t.category));
            if (t.category != category)
                continue;
            ++inCategory;
            QVERIFY2(t.marker() == kMarkerRouterSim || t.marker() == kMarkerDragDrop || t.marker() == kMarkerDesktopSim,
                     qPrintable(t.name() + QStringLiteral(": ") + t.marker()));
            desktop += t.marker() == kMarkerDesktopSim ? 1 : 0;
        }
        QCOMPARE(inCategory, count);
        QCOMPARE(desktop, workstations);
    }

    // The combined bank holds the hands-on tasks of both banks, unchanged.
    void combinedHoldsBothBanks()
    {
        Program p;
        QList<Task> parts = handsOnTasks(p, banks::ccnaIntro);
        parts += handsOnTasks(p, banks::ccnaIcnd);
        const QList<Task> combined = handsOnTasks(p, banks::ccnaCombined);
        QCOMPARE(combined.size(), parts.size());
        for (int i = 0; i < parts.size(); ++i) {
            QVERIFY2(sameRecord(combined[i].record, parts[i].record), qPrintable(combined[i].name() + QStringLiteral(" / ") + parts[i].name()));
            QCOMPARE(combined[i].category, parts[i].category);
        }
    }

    // What every hands-on record needs to be shown and launched (explanations,
    // references and pictures are checked for all records in tests/bank), and
    // each exercise used by one record only (the combined bank asks them all).
    void recordsAreComplete()
    {
        QString product;
        const QList<Task> tasks = allTasks(&product);
        QCOMPARE(product, kCcnaProduct);
        static const QRegularExpression tag(QStringLiteral("<[A-Za-z/!]"));
        QStringList codes;
        for (const Task &t : tasks) {
            const QuestionRecord &r = t.record;
            const QString who = t.name() + QStringLiteral(": ");
            QVERIFY2(r.qtype == QLatin1String("single_answer"), qPrintable(who + r.qtype));
            QVERIFY2(correctCount(r) == 0, qPrintable(who + QStringLiteral("marks correct answers")));
            QVERIFY2(!vbTrim(r.question).isEmpty() && !r.question.contains(QLatin1Char('\n')) && !tag.match(r.question).hasMatch(),
                     qPrintable(who + QStringLiteral("the question must be one line of plain text")));
            QVERIFY2(!r.clue.contains(QLatin1Char('\n')), qPrintable(who + QStringLiteral("the clue must be one line")));
            if (t.marker() == kMarkerRouterSim) {
                QVERIFY2(answerCount(r) >= 1, qPrintable(who + QStringLiteral("no grading line")));
                QVERIFY2(!vbTrim(r.clue).isEmpty(), qPrintable(who + QStringLiteral("no demonstration")));
                continue;
            }
            const QString launch = t.marker() == kMarkerDragDrop ? QStringLiteral("Launch Drag and Drop") : QStringLiteral("Launch Simulator");
            QVERIFY2(r.question.contains(launch) && r.question.contains(QLatin1String("Done")) && r.question.contains(QLatin1String("Next")),
                     qPrintable(who + QStringLiteral("the question must say how to start and finish: ") + r.question));
            QVERIFY2(answerCount(r) == 1 && QRegularExpression(QStringLiteral("^[0-9]+$")).match(r.answers[1]).hasMatch(),
                     qPrintable(who + QStringLiteral("answer 1 must be the exercise number")));
            codes << taskCode(product, r);
        }
        QStringList unique = codes;
        unique.removeDuplicates();
        QCOMPARE(unique.size(), codes.size());
    }

    // ----- router simulator tasks -----

    void routerTask_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("number");
        for (const Task &t : allTasks()) {
            if (t.marker() == kMarkerRouterSim)
                QTest::newRow(qPrintable(t.name() + QLatin1Char(' ') + vbTrim(t.record.exhibits[2]))) << t.bank << t.number;
        }
    }
    void routerTask()
    {
        QFETCH(QString, bank);
        QFETCH(int, number);
        const auto tasks = allTasks();
        const auto it = std::find_if(tasks.begin(), tasks.end(), [&](const Task &t) { return t.bank == bank && t.number == number; });
        QVERIFY(it != tasks.end());
        const QuestionRecord &task = it->record;

        // The lab handed to the simulator exists and loads.
        const QString lab = vbTrim(task.exhibits[2]);
        QVERIFY(!lab.isEmpty());
        QVERIFY2(QFile::exists(kInstall + QStringLiteral("labs/") + lab + QStringLiteral(".lab")), qPrintable(lab));
        QVERIFY(quorlab::openSession(kInstall, lab).labUsed);

        // Every grading line is checked, names a documented key and expects no
        // more than the engine reads of a value.
        const QList<QRegularExpression> keys = documentedKeys();
        QVERIFY(keys.size() > 40);
        QList<QPair<QString, QString>> grading;  // line, key
        for (int i = 1; i <= kAnswerPositions; ++i) {
            if (task.answers[i].isEmpty())
                continue;
            QString key, expected;
            QVERIFY2(parseGradingLine(task.answers[i], &key, &expected), qPrintable(task.answers[i]));
            QVERIFY2(isDocumentedKey(keys, key), qPrintable(QStringLiteral("undocumented key: ") + key));
            QVERIFY2(vbTrim(expected).size() <= 59, qPrintable(task.answers[i]));
            grading.append({task.answers[i], key});
        }

        QTemporaryDir program;
        QVERIFY(program.isValid());
        const QString outIni = outIniPath(program.path());

        // The untouched lab satisfies none of the grading lines: each asks for a change.
        {
            quorlab::Session untouched = quorlab::openSession(kInstall, lab);
            QVERIFY(quorlab::writeResults(program.path(), *untouched.engine));
            QVERIFY(!routerSimIsRight(task, outIni));
            for (const auto &[line, key] : grading)
                QVERIFY2(!lineIsRight(line, outIni), qPrintable(QStringLiteral("already true in the lab: ") + line));
        }

        // The reference transcript, typed at the console, is accepted line by
        // line and leaves a router the engine judges right.
        const QStringList transcript = readTranscript(lab);
        QVERIFY2(!transcript.isEmpty(), qPrintable(QStringLiteral("no solution transcript for ") + lab));
        quorlab::Session s = quorlab::openSession(kInstall, lab);
        QVERIFY(s.labUsed);
        s.engine->startSession();
        QStringList refused, demonstrated;
        for (const QString &line : transcript) {
            const bool hidden = s.engine->hidesInput();
            // The demonstration shows each command once; an answer to a password
            // prompt goes with the command that asked for it.
            if (hidden && !demonstrated.isEmpty())
                demonstrated.last() += QStringLiteral(" (password %1)").arg(line);
            else if (!line.isEmpty())
                demonstrated << line;
            refused << refusals(line, s.engine->enter(line).lines);
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
        QVERIFY(quorlab::writeResults(program.path(), *s.engine));
        for (const auto &[line, key] : grading) {
            QVERIFY2(lineIsRight(line, outIni),
                     qPrintable(QStringLiteral("%1: the router wrote \"%2\"").arg(line, iniValue(QStringLiteral("general"), key, outIni))));
        }
        QVERIFY(routerSimIsRight(task, outIni));

        // "Show Me" demonstrates this same solution.
        QCOMPARE(task.clue, demonstrated.join(QStringLiteral(", ")));
    }

    // ----- drag and drop -----

    void dragAndDrop_data()
    {
        QTest::addColumn<QString>("code");
        QString product;
        for (const Task &t : allTasks(&product)) {
            if (t.marker() == kMarkerDragDrop)
                QTest::newRow(qPrintable(t.name())) << taskCode(product, t.record);
        }
    }
    // The exercise the engine names loads in the program; solved it leaves
    // "Success", with one item misplaced "Failure", as the engine reads them.
    void dragAndDrop()
    {
        QFETCH(QString, code);
        const QString file = kInstall + QStringLiteral("dnd/") + code + QStringLiteral(".json");
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("program"));
        QVERIFY(copyInto(file, folder + QStringLiteral("/dnd")));
        const QString outIni = outIniPath(folder);

        for (const bool wrong : {false, true}) {
            dnd::Start start = dnd::startExercise(dnd::pellantFlavour(), folder, {code});
            QVERIFY2(start.exercise, qPrintable(start.error));
            dnd::PellantWindow w(std::move(start), 5);
            w.show();
            solve(*w.board());
            QVERIFY(w.board()->isSolved());
            if (wrong)
                QVERIFY(spoil(*w.board()));
            const QString done = pressDone(&w);
            QVERIFY2(done.isEmpty(), qPrintable(done));
            QCOMPARE(iniValue(QStringLiteral("Answer"), QStringLiteral("result"), outIni),
                     wrong ? QStringLiteral("Failure") : QStringLiteral("Success"));
            QCOMPARE(resultFileSaysSuccess(outIni), !wrong);
            QVERIFY(QFile::remove(outIni));
        }
    }

    void newExercises_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("where");  // the target, "-" for a distractor, or the step number
        QTest::newRow("RIP distance") << "50011Q8" << "Default administrative distance 120" << "RIP version 1";
        QTest::newRow("IGRP distance") << "50011Q8" << "Default administrative distance 100" << "IGRP";
        QTest::newRow("EIGRP distance") << "50011Q8" << "Default administrative distance 90 for internal routes" << "EIGRP";
        QTest::newRow("OSPF distance") << "50011Q8" << "Default administrative distance 110" << "OSPF";
        QTest::newRow("static distance") << "50011Q8" << "Default administrative distance 1" << "-";
        QTest::newRow("DUAL") << "50011Q8" << "Runs DUAL and keeps feasible successors as loop-free backup routes" << "EIGRP";
        QTest::newRow("HDLC default") << "50011Q9" << "Default encapsulation of a Cisco synchronous serial interface" << "Cisco HDLC";
        QTest::newRow("PAP and CHAP") << "50011Q9" << "Can authenticate the peer with PAP or CHAP" << "PPP";
        QTest::newRow("DLCI") << "50011Q9" << "Identifies virtual circuits with locally significant DLCIs" << "Frame Relay";
        QTest::newRow("LMI") << "50011Q9" << "Uses LMI to learn the status of virtual circuits from the provider's switch" << "Frame Relay";
        QTest::newRow("VLAN tag") << "50011Q9" << "Tags frames with a VLAN ID on a trunk link" << "-";
        QTest::newRow("blocking") << "50011Q10" << "Blocking: the port receives BPDUs but forwards no frames and learns no addresses" << "1";
        QTest::newRow("listening") << "50011Q10" << "Listening: the port sends and receives BPDUs to take part in the topology, still without learning addresses" << "2";
        QTest::newRow("learning") << "50011Q10" << "Learning: the port adds source MAC addresses to its table but still forwards no user frames" << "3";
        QTest::newRow("forwarding") << "50011Q10" << "Forwarding: the port sends and receives user frames" << "4";
        QTest::newRow("standard numbers") << "50011Q11" << "Uses the numbers 1 to 99" << "Standard IP access list";
        QTest::newRow("standard place") << "50011Q11" << "Is placed as close to the destination as possible" << "Standard IP access list";
        QTest::newRow("extended numbers") << "50011Q11" << "Uses the numbers 100 to 199" << "Extended IP access list";
        QTest::newRow("extended place") << "50011Q11" << "Is placed as close to the source as possible" << "Extended IP access list";
        QTest::newRow("IPX numbers") << "50011Q11" << "Uses the numbers 800 to 899" << "-";
    }
    // The exercises written for these banks say what the standards say.
    void newExercises()
    {
        QFETCH(QString, code);
        QFETCH(QString, item);
        QFETCH(QString, where);
        checkItemPlace(kInstall + QStringLiteral("dnd/") + code + QStringLiteral(".json"), code, item, where);
    }

    // ----- the workstation -----

    void workstation_data()
    {
        QTest::addColumn<QString>("code");
        QString product;
        for (const Task &t : allTasks(&product)) {
            if (t.marker() == kMarkerDesktopSim)
                QTest::newRow(qPrintable(t.name())) << taskCode(product, t.record);
        }
    }
    // The task exists; its starting settings fail and a correct configuration succeeds.
    void workstation()
    {
        QFETCH(QString, code);
        const QString file = kInstall + QStringLiteral("Sims/tasks/") + code + QStringLiteral(".json");
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY2(kWorkstationAnswers.contains(code), qPrintable(QStringLiteral("no known answer for ") + code));
        QTemporaryDir dir;
        const QString sims = dir.filePath(QStringLiteral("Sims"));
        QVERIFY(copyInto(file, sims + QStringLiteral("/tasks")));
        // The engine reads the result from the Sims folder.
        const QString outIni = sims + QDir::separator() + QStringLiteral("OUT.ini");

        for (const bool answered : {false, true}) {
            merrox::Start start = merrox::startTask(sims, {QString(), code});
            QVERIFY2(start.task, qPrintable(start.error));
            merrox::MerroxWindow w(std::move(start));
            w.show();
            if (answered)
                typeSettings(&w, kWorkstationAnswers.value(code));
            const QString done = pressDone(&w);
            QVERIFY2(done.isEmpty(), qPrintable(done));
            QCOMPARE(resultFileSaysSuccess(findFileIgnoringCase(outIni)), answered);
            QVERIFY(QFile::remove(findFileIgnoringCase(outIni)));
        }
    }
};

KZ_TEST_MAIN(TestCcnaTasks)
#include "tst_ccna_tasks.moc"
