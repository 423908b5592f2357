// The built-in banks' content: shape, completeness and the files their records name.
// The hands-on tasks of the CCNA banks are proven solvable in tests/content.

#include "bank/bankfill.h"
#include "coredoubles.h"

#include <QRegularExpression>
#include <QSet>

using namespace kz;
using kz::test::TestProgram;

namespace {
const QString kSources = QStringLiteral(KZ_SOURCE_DIR "/data/install/");
const QString kInstalled = QStringLiteral(KZ_BIN_DIR "/");

struct BankShape {
    QString name;
    QString folder;  // resource folder of the edition that carries the bank
    int size;
    bool ccna;       // fill-in questions and hands-on tasks allowed
};

const QList<BankShape> kShapes = {
    {banks::juniper, QStringLiteral("juniper"), 228, false},
    {banks::ccnaIntro, QStringLiteral("ccna"), 204, true},
    {banks::ccnaIcnd, QStringLiteral("ccna"), 188, true},
};

void addBankRows()
{
    QTest::addColumn<int>("shape");
    for (int i = 0; i < kShapes.size(); ++i)
        QTest::newRow(qPrintable(kShapes[i].name)) << i;
}

// Tags that need no closing tag.
const QSet<QString> kVoid = {"br", "img", "hr", "input", "meta", "link", "wbr", "p"};

// Empty when the fragment's tags nest properly and no bare '<' is left.
QString htmlProblem(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)([^<>]*)>"));
    QStringList stack;
    qsizetype consumed = 0;
    auto it = tag.globalMatch(text);
    QString outside;
    while (it.hasNext()) {
        const auto m = it.next();
        outside += text.mid(consumed, m.capturedStart() - consumed);
        consumed = m.capturedEnd();
        const QString name = m.captured(2).toLower();
        if (kVoid.contains(name))
            continue;
        if (m.captured(1).isEmpty()) {
            if (!m.captured(3).endsWith(QLatin1Char('/')))
                stack << name;
        } else if (stack.isEmpty() || stack.last() != name) {
            return QStringLiteral("unexpected </%1>").arg(name);
        } else {
            stack.removeLast();
        }
    }
    outside += text.mid(consumed);
    if (!stack.isEmpty())
        return QStringLiteral("unclosed <%1>").arg(stack.join(QStringLiteral(">, <")));
    if (outside.contains(QLatin1Char('<')) || outside.contains(QLatin1Char('>')))
        return QStringLiteral("bare angle bracket (write &lt; or &gt;)");
    return {};
}

// RFCs a reference must not cite: the assigned-numbers lineage, obsoleted in
// 2002 by the online registries (RFC 1700 also lists TCP and UDP for every port).
const QSet<int> kObsoleteRfcs = {1700, 1340, 1060, 1010, 990, 960, 943, 923, 900, 870, 820,
                                 790, 776, 770, 762, 755, 750, 739, 717, 604, 503, 433, 349};
// Standards editions later than this are outside the exams' era.
constexpr int kLastEditionYear = 2005;

// Empty when the reference could prove its key: an http(s) address; an RFC
// cited at the section (or appendix) that states the fact, not at its root;
// no obsoleted RFC; no RFC the exam predates; no IEEE or ISO edition newer
// than the exams.
QString referenceProblem(const QString &reference, bool ccna)
{
    if (!QRegularExpression(QStringLiteral("^https?://\\S+$")).match(reference).hasMatch())
        return QStringLiteral("not an http(s) address");
    static const QRegularExpression rfc(QStringLiteral("(?:rfc-editor\\.org|ietf\\.org)/(?:rfc|html|doc/html)/rfc0*(\\d+)(?:\\.\\w+)?/?(#.*)?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = rfc.match(reference); m.hasMatch()) {
        const int number = m.captured(1).toInt();
        if (kObsoleteRfcs.contains(number))
            return QStringLiteral("RFC %1 is obsolete").arg(number);
        if (ccna && number == 7868)
            return QStringLiteral("RFC 7868 (2016) postdates the exam");
        if (!m.captured(2).startsWith(QLatin1String("#section-")) && !m.captured(2).startsWith(QLatin1String("#appendix-")))
            return QStringLiteral("RFC %1 cited without the section that states the fact").arg(number);
    }
    static const QRegularExpression edition(QStringLiteral("(?:802(?:\\.\\d+[a-z]*)?|8802-\\d+[a-z]*|iso[^/]*)[-:_](\\d{4})(?!\\d)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = edition.globalMatch(reference); it.hasNext();) {
        const int year = it.next().captured(1).toInt();
        if (year > kLastEditionYear && year < 2100)
            return QStringLiteral("edition of %1 is later than the exams").arg(year);
    }
    return {};
}

QStringList imgSources(const QString &text)
{
    static const QRegularExpression img(QStringLiteral("<img src\\s*=\\s*\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = img.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}
}  // namespace

class TestBankContent : public QObject {
    Q_OBJECT
    TestProgram m_t;

    const BankData *bankOf(const BankShape &shape)
    {
        QString error;
        const BankData *bank = m_t->banks.bank(shape.name, &error);
        if (!bank)
            qWarning("%s", qPrintable(error));
        return bank;
    }

private slots:
    void bank_isComplete_data() { addBankRows(); }
    void bank_isComplete()
    {
        QFETCH(int, shape);
        const BankShape &s = kShapes[shape];
        const BankData *bank = bankOf(s);
        QVERIFY(bank);
        QCOMPARE(completenessError(*bank), QString());
        QCOMPARE(bank->questions.size(), s.size);
        QVERIFY(fillBankByName(*m_t, s.name));
        QCOMPARE(m_t->header.question_count, qint16(s.size));
    }

    void combinedBank_holdsBoth()
    {
        const BankData *combined = m_t->banks.bank(banks::ccnaCombined);
        QVERIFY(combined);
        QCOMPARE(completenessError(*combined), QString());
        QCOMPARE(combined->questions.size(), 392);
        QCOMPARE(combined->categories.size(), 9);
    }

    void everyQuizCoversEveryCategory_data() { addBankRows(); }
    void everyQuizCoversEveryCategory()
    {
        QFETCH(int, shape);
        const BankData *bank = bankOf(kShapes[shape]);
        QVERIFY(bank);
        for (int quiz = 1; quiz <= 4; ++quiz) {
            QSet<int> seen;
            int n = 0;
            for (int r = quiz; r <= bank->questions.size(); r += 4, ++n)
                seen.insert(bank->questions[r - 1].category);
            QCOMPARE(n, kShapes[shape].size / 4);
            QVERIFY2(seen.size() == bank->categories.size(), qPrintable(QStringLiteral("quiz %1 lacks a category").arg(quiz)));
        }
    }

    void records_areWellFormed_data() { addBankRows(); }
    void records_areWellFormed()
    {
        QFETCH(int, shape);
        const BankShape &s = kShapes[shape];
        const BankData *bank = bankOf(s);
        QVERIFY(bank);
        const QString resources = kSources + s.folder + QLatin1Char('/');
        const QString installed = kInstalled + s.folder + QLatin1Char('/');
        QSet<QString> questions;
        int withDiagram = 0, withExhibit = 0, fillIns = 0;
        for (int i = 0; i < bank->questions.size(); ++i) {
            const BankQuestion &q = bank->questions[i];
            const QString where = QStringLiteral("%1 record %2: ").arg(s.name).arg(i + 1);
            auto check = [&](bool ok, const QString &what) { QVERIFY2(ok, qPrintable(where + what)); };
            const QString marker = q.diagrams.isEmpty() ? QString() : q.diagrams.first();
            const bool task = isSimulatorMarker(marker);
            const bool fillIn = q.qtype.left(4).toUpper() == QLatin1String("FILL");

            check(!task || s.ccna, QStringLiteral("no hands-on tasks in this bank"));
            check(!fillIn || s.ccna, QStringLiteral("no fill-in questions in this bank"));
            if (fillIn) {
                ++fillIns;
                check(q.qtype == QLatin1String("fill_in_the_blank"), QStringLiteral("type ") + q.qtype);
                check(!q.answers.isEmpty(), QStringLiteral("a fill-in needs an accepted answer"));
                for (const QString &a : q.answers)
                    check(!a.trimmed().isEmpty() && !a.contains(QLatin1Char('<')), QStringLiteral("accepted answer must be plain text: ") + a);
            } else if (task) {
                check(q.correct.isEmpty(), QStringLiteral("a hands-on task has no correct flags"));
                check(!q.answers.isEmpty(), QStringLiteral("a hands-on task needs grading lines or its task number"));
            } else {
                check(q.qtype == QLatin1String("single_answer") || q.qtype == QLatin1String("multi_answer"), QStringLiteral("type ") + q.qtype);
                check(q.answers.size() >= 2 && q.answers.size() <= 6, QStringLiteral("2 to 6 answers"));
                if (q.qtype == QLatin1String("single_answer"))
                    check(q.correct.size() == 1, QStringLiteral("a single answer needs exactly one correct flag"));
                else
                    check(q.correct.size() >= 2, QStringLiteral("a multiple answer needs two or more correct flags"));
            }
            check(!q.question.trimmed().isEmpty(), QStringLiteral("no question"));
            check(q.explanation.trimmed().size() > 40, QStringLiteral("no real explanation"));
            const QString refProblem = referenceProblem(q.reference, s.ccna);
            check(refProblem.isEmpty(), refProblem + QStringLiteral(": ") + q.reference);
            check(q.tutor.isEmpty(), QStringLiteral("tutor must stay empty"));

            const QString key = q.question.simplified().toLower();
            check(!questions.contains(key), QStringLiteral("duplicate question"));
            questions.insert(key);
            QSet<QString> answers;
            for (const QString &a : q.answers) {
                check(!answers.contains(a.simplified().toLower()), QStringLiteral("duplicate answer ") + a);
                answers.insert(a.simplified().toLower());
            }

            for (const QString &text : QStringList{q.question, q.explanation, q.clue} + q.answers) {
                const QString problem = htmlProblem(text);
                check(problem.isEmpty(), problem + QStringLiteral(" in: ") + text.left(80));
                for (const QString &src : imgSources(text))
                    check(QFile::exists(resources + src), QStringLiteral("picture missing: ") + src);
            }
            int pictures = 0;
            for (int slot = 0; slot < q.diagrams.size(); ++slot) {
                const QString &d = q.diagrams[slot];
                if ((slot == 0 && task) || d.isEmpty())
                    continue;
                ++pictures;
                check(QRegularExpression(QStringLiteral("\\.(gif|jpe?g)$"), QRegularExpression::CaseInsensitiveOption).match(d).hasMatch(),
                      QStringLiteral("diagram is not a GIF or JPEG: ") + d);
                check(QFile::exists(resources + d) && QFile::exists(installed + d), QStringLiteral("diagram missing: ") + d);
            }
            int texts = 0;
            for (int slot = 0; slot < q.exhibits.size(); ++slot) {
                const QString &e = q.exhibits[slot];
                // A router task's second slot names its lab, not an exhibit.
                if (e.isEmpty() || (slot == 1 && marker == QLatin1String("xxsim")))
                    continue;
                ++texts;
                check(e.toUpper().contains(QLatin1String(".TXT")), QStringLiteral("exhibit is not a text file: ") + e);
                check(QFile::exists(resources + e) && QFile::exists(installed + e), QStringLiteral("exhibit missing: ") + e);
            }
            withDiagram += pictures ? 1 : 0;
            withExhibit += texts ? 1 : 0;
        }
        // Pictures and exhibits where they help: a fair share of every bank has them.
        const int least = s.ccna ? 8 : 20;
        QVERIFY2(withDiagram >= least, qPrintable(QString::number(withDiagram)));
        QVERIFY2(withExhibit >= least, qPrintable(QString::number(withExhibit)));
        if (s.ccna)
            QVERIFY2(fillIns >= 10, qPrintable(QString::number(fillIns)));
    }

    void htmlChecker_catchesFaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "Which LSA?" << true;
        QTest::newRow("markup") << "<b>set</b> protocols ospf<br>area &lt;id&gt;" << true;
        QTest::newRow("unclosed") << "<b>bold" << false;
        QTest::newRow("crossed") << "<b><i>x</b></i>" << false;
        QTest::newRow("bare bracket") << "set area <id>" << false;
        QTest::newRow("less than") << "metric < 10" << false;
    }
    void htmlChecker_catchesFaults()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(htmlProblem(text).isEmpty(), ok);
    }

    void referenceChecker_catchesFaults_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("ccna");
        QTest::addColumn<bool>("ok");
        QTest::newRow("RFC section") << "https://www.rfc-editor.org/rfc/rfc2328#section-16.4" << false << true;
        QTest::newRow("RFC appendix") << "https://www.rfc-editor.org/rfc/rfc2328#appendix-B" << false << true;
        QTest::newRow("bare RFC root") << "https://www.rfc-editor.org/rfc/rfc2328" << false << false;
        QTest::newRow("bare RFC root with a slash") << "https://www.rfc-editor.org/rfc/rfc2328/" << false << false;
        QTest::newRow("bare RFC, text form") << "https://www.rfc-editor.org/rfc/rfc2328.txt" << false << false;
        QTest::newRow("bare RFC on the datatracker") << "https://datatracker.ietf.org/doc/html/rfc4271" << false << false;
        QTest::newRow("datatracker section") << "https://datatracker.ietf.org/doc/html/rfc4271#section-4.2" << false << true;
        QTest::newRow("obsolete assigned numbers") << "https://www.rfc-editor.org/rfc/rfc1700#section-1" << true << false;
        QTest::newRow("EIGRP RFC for a CCNA question") << "https://www.rfc-editor.org/rfc/rfc7868#section-5.1" << true << false;
        QTest::newRow("IEEE edition of the era") << "https://standards.ieee.org/getieee802/download/802.1Q-2005.pdf" << true << true;
        QTest::newRow("IEEE edition too late") << "https://standards.ieee.org/ieee/802.3/10422/802.3-2022/" << true << false;
        QTest::newRow("ISO edition too late") << "https://standards.ieee.org/ieee/8802-1Q/10323/8802-1Q-2020" << true << false;
        QTest::newRow("vendor page") << "https://www.cisco.com/c/en/us/support/docs/ip/open-shortest-path-first-ospf/7039-1.html" << true << true;
        QTest::newRow("not http") << "ftp://example.org/rfc2328" << false << false;
    }
    void referenceChecker_catchesFaults()
    {
        QFETCH(QString, reference);
        QFETCH(bool, ccna);
        QFETCH(bool, ok);
        QVERIFY2(referenceProblem(reference, ccna).isEmpty() == ok, qPrintable(referenceProblem(reference, ccna)));
    }

    void installationFiles_arePresent_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("juniper") << "juniper";
        QTest::newRow("ccna") << "ccna";
    }
    void installationFiles_arePresent()
    {
        QFETCH(QString, folder);
        for (const char *f : {"Question.gif", "Question_active.gif", "blank.htm"})
            QVERIFY2(QFile::exists(kInstalled + folder + QLatin1Char('/') + QLatin1String(f)), f);
        QFile bottom(QStringLiteral(KZ_BIN_DIR "/q_bottom.ini"));
        QVERIFY(bottom.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(bottom.readAll()).toLower();
        QVERIFY(text.contains(QLatin1String("<html")));
        QVERIFY(text.contains(QLatin1String("<body")));
        QVERIFY(text.contains(QLatin1String("<form name=\"frm\"")));
        QVERIFY(!text.contains(QLatin1String("</form")));
        QVERIFY(!text.contains(QLatin1String("</body")));
        QVERIFY(QFile::exists(QStringLiteral(KZ_BIN_DIR "/EULA.txt")));
    }
};

QTEST_GUILESS_MAIN(TestBankContent)
#include "tst_bank_content.moc"
