// A whole test in the CCNA edition: the exam options of the setup window, then
// a fill-in question, a router task and a drag-and-drop task taken in the real
// test window. The companion programs are played by the test: it types the
// reference solution into the router's command engine and leaves the result
// files the programs leave, then presses Next as the candidate does.

#include "doubles.h"
#include "guitools.h"
#include "quorlab/resultkeys.h"
#include "quorlab/session.h"
#include "shell/conversions.h"
#include "testrun/judging.h"
#include "testrun/quest.h"
#include "testrun/webbrowser.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace kz;
using namespace kz::test;
using kz::test::TestProgram;

namespace {
const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");
const QString kSolutions = QStringLiteral(KZ_SOURCE_DIR "/tests/content/solutions/");

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The CCNA edition as Main starts it: INTRO is the start bank and "ccna.dat"
// names the resource folder; the program folder holds what the build puts beside it.
struct CcnaStarted {
    Program &p() { return *t; }
    TestProgram t;
    QString oldDir = QDir::currentPath();
    QString cwd;
    QString folder;
    WindowRegistry windows{*t};

    CcnaStarted()
    {
        cwd = t.dir.filePath(QStringLiteral("cwd"));
        folder = t.dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
        QDir().mkpath(cwd);
        QDir().mkpath(folder);
        QFile::copy(kInstall + QStringLiteral("q_bottom.ini"), folder + QStringLiteral("q_bottom.ini"));
        for (const char *sub : {"ccna", "labs", "dnd"})
            copyTree(kInstall + QLatin1String(sub) + QLatin1Char('/'), folder + QLatin1String(sub) + QLatin1Char('/'));
        QDir::setCurrent(cwd);
        t->install.executable_folder = folder;
        t->install.start_bank = banks::ccnaIntro;
        t->install.start_data_file = QStringLiteral("ccna.dat");
        registerWindows(*t, windows);
    }
    ~CcnaStarted() { QDir::setCurrent(oldDir); }

    int firstRecord(const std::function<bool(const QuestionRecord &)> &pick) const
    {
        for (int r = 1; r <= t.program->header.question_count; ++r) {
            if (pick(t.program->questions[r]))
                return r;
        }
        return 0;
    }
};
}  // namespace

class TestCcnaFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WebBrowser::warmUp(); }

    void examOptions_offerTheThreeBanks()
    {
        CcnaStarted s;
        s.windows.load(WindowId::Welcome);
        QWidget *welcome = s.windows.show(WindowId::Welcome);
        QVERIFY(welcome);
        QVERIFY(welcome->windowTitle().contains(QStringLiteral("CCNA: 640-801 Test #1")));
        welcome->findChild<QAbstractButton *>(QStringLiteral("cmd_start_real"))->click();
        QWidget *setup = s.windows.window(WindowId::pick_a_quiz);
        QVERIFY(setup && setup->isVisible());
        auto *frame = setup->findChild<QWidget *>(QStringLiteral("frmCCNASelect"));
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(label(setup, "lblHowMany").trimmed(), QStringLiteral("204"));

        const struct {
            int option;
            QString caption;
            QString count;
        } choices[] = {{2, QStringLiteral("ICND (640-811)"), QStringLiteral("188")},
                       {3, QStringLiteral("CCNA (640-801)"), QStringLiteral("392")},
                       {1, QStringLiteral("INTRO (640-821)"), QStringLiteral("204")}};
        for (const auto &c : choices) {
            auto *radio = setup->findChild<QRadioButton *>(QStringLiteral("CCNA_Select_%1").arg(c.option));
            QVERIFY2(radio, qPrintable(c.caption));
            QCOMPARE(radio->text(), c.caption);
            radio->click();
            QCOMPARE(label(setup, "lblHowMany").trimmed(), c.count);
            QCOMPARE(s.t->header.question_count, qint16(c.count.toInt()));
            // Every CCNA bank keeps the INTRO product number: one history per candidate.
            QCOMPARE(s.t->header.product_number, QStringLiteral("50011"));
        }
        // Enter presses the frame's default "&Next", wherever the focus is in the window.
        setup->activateWindow();
        QTRY_VERIFY(setup->isActiveWindow());
        auto *radio = setup->findChild<QRadioButton *>(QStringLiteral("CCNA_Select_2"));
        radio->setFocus();
        QTest::keyClick(radio, Qt::Key_Return);
        QVERIFY(!frame->isVisible());
        QVERIFY(!s.windows.isLoaded(WindowId::quest));
    }

    void fillInRouterTaskAndDragAndDrop_judgedRight()
    {
        CcnaStarted s;
        Program &p = s.p();
        s.windows.load(WindowId::Welcome);
        s.windows.show(WindowId::Welcome)->findChild<QAbstractButton *>(QStringLiteral("cmd_start_real"))->click();
        QWidget *setup = s.windows.window(WindowId::pick_a_quiz);
        QVERIFY(setup);

        const int fill = s.firstRecord([](const QuestionRecord &r) { return isFillIn(r) && r.answers[1].contains(QLatin1Char('.')); });
        const int router = s.firstRecord([](const QuestionRecord &r) { return r.diagrams[1] == QLatin1String("xxsim"); });
        const int dnd = s.firstRecord([](const QuestionRecord &r) { return r.diagrams[1] == QLatin1String("xxxdnd"); });
        QVERIFY(fill && router && dnd);

        // The start step's plan for these three records.
        TestPlan &plan = p.plan;
        plan.quiz_option = 1;
        plan.quiz_base = 1;
        plan.quiz_stride = 1;
        plan.N = 3;
        plan.asked[1] = qint16(fill);
        plan.asked[2] = qint16(router);
        plan.asked[3] = qint16(dnd);
        plan.student_name = QStringLiteral("SAM");
        for (int r : {fill, router, dnd})
            p.questions[r].status = 3;
        p.options.show_when_wrong = 0;
        s.windows.hide(WindowId::pick_a_quiz);
        auto *test = qobject_cast<quest *>(s.windows.show(WindowId::quest));
        QVERIFY(test);
        test->start_first_question();
        QPushButton *next = test->cmd_buttons[0];

        // 1. The fill-in: typed with blanks around and in capitals where that does not matter.
        const QString accepted = p.questions[fill].answers[1];
        QTRY_VERIFY(test->WebBrowser1->evaluate(QStringLiteral("!!(document.forms['frm'] && document.forms['frm'].elements['txt_fill'])")).toBool());
        test->WebBrowser1->evaluate(QStringLiteral("document.forms['frm'].elements['txt_fill'].value = '  %1 '").arg(accepted.toUpper()));
        next->click();
        QVERIFY2(p.questions[fill].status == 1, qPrintable(p.questions[fill].typed_answer + QStringLiteral(" / ") + accepted));

        // 2. The router task: the page has written the simulator's files, the
        // button starts the simulator on the task's lab.
        QCOMPARE(p.run.input_kind, QStringLiteral("Sim"));
        QVERIFY(test->cmd_buttons[2]->isVisible());
        QCOMPARE(test->cmd_buttons[2]->text(), QStringLiteral("Launch Simulator"));
        QVERIFY(readAll(QStringLiteral("sim.txt")).startsWith(p.questions[router].question.left(40)));
        const QString lab = vbTrim(p.questions[router].exhibits[2]);
        test->cmd_buttons[2]->click();
        QCOMPARE(s.t.processes->calls.size(), 1);
        QCOMPARE(QFileInfo(s.t.processes->calls[0].program).fileName(), QStringLiteral("quorlab"));
        QCOMPARE(s.t.processes->calls[0].arguments, QStringList{lab});
        // The candidate types the solution and presses Done.
        quorlab::Session session = quorlab::openSession(s.folder, lab);
        QVERIFY(session.labUsed);
        session.engine->startSession();
        QFile solution(kSolutions + lab + QStringLiteral(".txt"));
        QVERIFY(solution.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(solution.readAll()).split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            session.engine->enter(line);
        }
        QVERIFY(quorlab::writeResults(s.folder, *session.engine));
        next->click();
        QCOMPARE(p.questions[router].status, qint16(1));

        // 3. The drag-and-drop task: the program is started with the task code.
        QCOMPARE(p.run.input_kind, QStringLiteral("Drag_Drop"));
        QVERIFY(test->cmd_buttons[3]->isVisible());
        test->cmd_buttons[3]->click();
        QCOMPARE(s.t.processes->calls.size(), 2);
        QCOMPARE(QFileInfo(s.t.processes->calls[1].program).fileName(), QStringLiteral("Pellant"));
        QCOMPARE(s.t.processes->calls[1].arguments, QStringList{QStringLiteral("50011Q") + vbTrim(p.questions[dnd].answers[1])});
        QFile out(outIniPath(s.folder));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[Answer]\r\nresult=Success\r\n");
        out.close();
        next->click();

        // The results: three of three, and the history under the CCNA product.
        QWidget *results = s.windows.window(WindowId::finalscore);
        QVERIFY(results && results->isVisible());
        QCOMPARE(p.questions[dnd].status, qint16(1));
        QCOMPARE(label(results, "rig"), QStringLiteral(" 3"));
        QCOMPARE(label(results, "tot"), QStringLiteral(" 3"));
        QVERIFY(QFile::exists(QStringLiteral("history.50011.SAM.htm")));
        // The drag-and-drop result file is consumed by the judging.
        QVERIFY(!QFile::exists(outIniPath(s.folder)));
    }
};

KZ_TEST_MAIN(TestCcnaFlow)
#include "tst_ccna_flow.moc"
