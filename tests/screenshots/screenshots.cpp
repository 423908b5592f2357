// Takes the README's and the metainfo's screenshots from the real windows:
// the program is driven as a candidate would drive it, with the dialogs
// scripted, and each window is grabbed from the X screen it is shown on.
// Run under Xvfb with the xcb platform (make screenshots):
//   screenshots OUTPUT_FOLDER [GROUP...]   groups: juniper, cards, ccna, companions, study (all by default)

#include "accesscheck.h"
#include "doubles.h"
#include "guitools.h"
#include "saver/security.h"
#include "setup/pick_a_quiz.h"
#include "shell/settingsstore.h"
#include "study/flashstudy.h"
#include "study/studymenu.h"
#include "study/studyprogress.h"
#include "study/studysession.h"
#include "testrun/quest.h"
#include "testrun/webbrowser.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <random>
#include <unistd.h>

using namespace kz;
using kz::test::control;
using kz::test::TestProgram;

namespace {
const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");
const QString kBin = QStringLiteral(KZ_BIN_DIR "/");
// Absolute output folder, set in main before any grab; each picture's name is appended to it after
// a slash.
QString g_out;
// Counts every missing window and every failed grab or save; main returns 1 when it is not zero,
// so a run that saved most of its pictures still fails.
int g_failures = 0;

// Grabs a rectangle of the whole screen (window id 0) rather than one widget, so title bars and
// any popup lying over the rectangle are in the picture. Saves it as name.png in g_out.
void grab(const QRect &r, const QString &name)
{
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    // A null pixmap and a failed save both count as failures and print nothing to stdout, so
    // stdout lists only the files actually written.
    if (p.isNull() || !p.save(file)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// Lets the window and its page paint, then grabs it.
void shot(QWidget *w, const QString &name)
{
    // Callers pass the result of a registry lookup, which can be null; that counts as a failure
    // instead of a crash.
    if (!w) {
        std::fprintf(stderr, "no window for %s\n", qPrintable(name));
        ++g_failures;
        return;
    }
    w->raise();
    w->activateWindow();
    // The wait runs the event loop so the window and its web page can paint; frameGeometry then
    // takes in the window frame as well as the client area.
    QTest::qWait(1500);
    grab(w->frameGeometry(), name);
}

// The program in its own current directory, with a program folder that holds
// the installation files of one edition.
struct Started {
    // Declared before windows on purpose: members are built in declaration order, and windows is
    // built from *t.
    TestProgram t;
    WindowRegistry windows{*t};

    // Copies q_bottom.ini and the plain files of the edition folder (no subfolders) into a fresh
    // program folder; a failed copy is not checked.
    explicit Started(const QString &folder)
    {
        const QString cwd = t.dir.filePath(QStringLiteral("cwd"));
        const QString program = t.dir.filePath(QStringLiteral("program"));
        QDir().mkpath(cwd);
        QDir().mkpath(program + QLatin1Char('/') + folder);
        QFile::copy(kInstall + QStringLiteral("q_bottom.ini"), program + QStringLiteral("/q_bottom.ini"));
        QDirIterator it(kInstall + folder, QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), program + QLatin1Char('/') + folder + QLatin1Char('/') + it.fileName());
        }
        // The current directory is process-wide and the destructor resets it, so only one Started
        // should be alive at a time; usabilityWindows keeps each in its own block for this.
        QDir::setCurrent(cwd);
        // Set before the windows are registered, so everything they load later looks in the copied
        // program folder.
        t->install.executable_folder = program;
        registerWindows(*t, windows);
    }
    ~Started() { QDir::setCurrent(QDir::tempPath()); }

    // The welcome window as Main brings it up: loaded (its load step does the
    // start-up work), then shown.
    QWidget *showWelcome()
    {
        windows.load(kz::WindowId::Welcome);
        return windows.show(kz::WindowId::Welcome);
    }

    // Shows the test window on the given records, as the start step would.
    quest *testOn(const QList<int> &records)
    {
        // Fills the plan so asked[1..N] holds the records in the given order, 1-based, and marks
        // each record with status 3. For example {7, 12} gives N = 2, asked[1] = 7, asked[2] = 12.
        TestPlan &plan = t->plan;
        plan.quiz_option = 1;
        plan.quiz_base = 1;
        plan.quiz_stride = 1;
        plan.N = qint16(records.size());
        for (int i = 0; i < records.size(); ++i) {
            plan.asked[i + 1] = qint16(records[i]);
            t->questions[records[i]].status = 3;
        }
        plan.student_name = QStringLiteral("ALEX");
        // The setup window is hidden before the test window is shown. If the shown window is not a
        // quest, null comes back and the callers stop that group.
        windows.hide(kz::WindowId::pick_a_quiz);
        auto *q = qobject_cast<quest *>(windows.show(kz::WindowId::quest));
        if (q)
            q->start_first_question();
        return q;
    }
    // First record of the bank for which `pick` holds.
    int find(const std::function<bool(const QuestionRecord &)> &pick) const
    {
        // Scans records 1 to question_count in order; 0 means no record matched, and is not a
        // valid record.
        for (int r = 1; r <= t.program->header.question_count; ++r) {
            if (pick(t.program->questions[r]))
                return r;
        }
        return 0;
    }
};

// Both conditions must hold: the first diagram is a .gif and the question text opens with the
// diagram phrase.
bool hasDiagram(const QuestionRecord &r)
{
    return r.diagrams[1].endsWith(QLatin1String(".gif")) && r.question.startsWith(QLatin1String("Refer to the diagram"));
}

void juniperWindows()
{
    Started s(QStringLiteral("juniper"));
    QWidget *welcome = s.showWelcome();
    shot(welcome, QStringLiteral("welcome"));

    // Starting from the welcome window opens the setup window, which is then fetched from the
    // registry rather than from the click.
    control<QAbstractButton>(welcome, "cmd_start_real")->click();
    QWidget *setup = s.windows.window(kz::WindowId::pick_a_quiz);
    shot(setup, QStringLiteral("setup"));
    // Tab 1 is grabbed as the options page; tab 0 is restored before the test starts.
    control<QTabWidget>(setup, "SSTab1")->setCurrentIndex(1);
    shot(setup, QStringLiteral("setup-options"));
    control<QTabWidget>(setup, "SSTab1")->setCurrentIndex(0);

    const int pictured = s.find(hasDiagram);
    const int exhibit = s.find([](const QuestionRecord &r) { return r.exhibits[1].endsWith(QLatin1String(".txt")); });
    const int multi = s.find([](const QuestionRecord &r) { return r.qtype == QLatin1String("multi_answer"); });
    // Set before the test so that the wrong answer below opens the answer window.
    s.t->options.show_when_wrong = 1;
    // The order matters: the diagram question comes first for the diagram button, and the exhibit
    // question second, reached after one answer.
    quest *q = s.testOn({pictured, exhibit, multi, 1, 2});
    if (!q)
        return;
    q->resize(900, 680);
    shot(q, QStringLiteral("test"));
    // Each extra window is unloaded once grabbed, so it cannot lie over later pictures.
    q->diagrambutton[0]->click();
    shot(s.windows.window(kz::WindowId::Diagram), QStringLiteral("diagram"));
    s.windows.unload(kz::WindowId::Diagram);

    // A wrong answer brings up the answer window, which is modal: grab it from a timer.
    const QuestionRecord &w = s.t->run.working;
    int wrong = 0;
    // Finds the first answer position whose flag is not 1. Positions run from 1 while the page's
    // radio array is 0-based, so position k is index k-1. If every position is right, wrong ends
    // at kAnswerPositions.
    while (wrong < kAnswerPositions && w.correct[wrong + 1] == 1)
        ++wrong;
    q->WebBrowser1->evaluate(QStringLiteral("document.forms['frm'].elements['radio1'][%1].checked = true").arg(wrong));
    QTimer poll;
    bool done = false;
    // click() below does not return until the modal answer window closes, so this timer fires
    // inside that window's own event loop. done keeps a timeout that is already queued from
    // grabbing twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *a = s.windows.window(kz::WindowId::theanswer);
        if (done || !a || !a->isVisible())
            return;
        done = true;
        poll.stop();
        shot(a, QStringLiteral("answer"));
        control<QPushButton>(a, "Closeb")->click();
    });
    poll.start(100);
    q->cmd_buttons[0]->click();
    // Stops the timer also when no answer window appeared.
    poll.stop();
    shot(q, QStringLiteral("test-exhibit-question"));
    q->exhibitbutton[0]->click();
    shot(s.windows.window(kz::WindowId::Exhibit), QStringLiteral("exhibit"));
    s.windows.unload(kz::WindowId::Exhibit);

    // One more answer, then the end of the quiz.
    s.t->options.show_when_wrong = 0;
    // The guard leaves pages without a radio group untouched, so the script does not fail on the
    // multi-answer question.
    q->WebBrowser1->evaluate(QStringLiteral("document.forms['frm'].elements['radio1'] && (document.forms['frm'].elements['radio1'][0].checked = true)"));
    q->cmd_buttons[0]->click();
    QTest::qWait(500);
    // The scripted Yes is queued before quitting, so the dialog double answers the confirmation
    // the quit step asks for.
    s.t.dialogs->answers = {Dialogs::Yes};
    q->menu_quittest->trigger();
    shot(s.windows.window(kz::WindowId::finalscore), QStringLiteral("results"));
}

void flashCardsAndSaver()
{
    Started s(QStringLiteral("juniper"));
    // Loading runs the start-up work; hiding keeps the welcome window out of these pictures.
    s.windows.load(kz::WindowId::Welcome);
    s.windows.hide(kz::WindowId::Welcome);
    s.t->install.screen_saver_mode = 0;
    // The same Security window is shown twice: with screen_saver_mode 0 for the flash cards, then
    // unloaded and shown again with mode 1 as the saver.
    QWidget *cards = s.windows.show(kz::WindowId::Security);
    shot(cards, QStringLiteral("flashcards"));
    s.windows.unload(kz::WindowId::Security);

    writeSetting(s.t.settings(), keys::aspeed, QStringLiteral("3"));
    writeSetting(s.t.settings(), keys::cspeed, QStringLiteral("6"));
    s.t->install.screen_saver_mode = 1;
    auto *saver = static_cast<Security *>(s.windows.show(kz::WindowId::Security));
    if (!saver)
        return;
    // Each pass moves the test clock one second and polls the fade once, giving the saver's state
    // 12 seconds in without waiting that long.
    for (int i = 0; i < 12; ++i) {
        s.t.clock->advanceSeconds(1);
        saver->fadeTimerPoll();
    }
    shot(saver, QStringLiteral("saver"));
}

void ccnaWindows()
{
    Started s(QStringLiteral("ccna"));
    // Set before the welcome window loads, so its load step starts on this bank and data file.
    s.t->install.start_bank = banks::ccnaIntro;
    s.t->install.start_data_file = QStringLiteral("ccna.dat");
    QWidget *welcome = s.showWelcome();
    control<QAbstractButton>(welcome, "cmd_start_real")->click();
    shot(s.windows.window(kz::WindowId::pick_a_quiz), QStringLiteral("ccna-setup"));

    const int fill = s.find([](const QuestionRecord &r) { return r.qtype == QLatin1String("fill_in_the_blank"); });
    const int router = s.find([](const QuestionRecord &r) { return r.diagrams[1] == QLatin1String("xxsim"); });
    const int dnd = s.find([](const QuestionRecord &r) { return r.diagrams[1] == QLatin1String("xxxdnd"); });
    // The fill-in question is always included; the other two are added only when found.
    QList<int> records{fill};
    for (int r : {router, dnd}) {
        if (r)
            records << r;
    }
    s.t->options.show_when_wrong = 0;
    quest *q = s.testOn(records);
    if (!q)
        return;
    q->resize(900, 680);
    shot(q, QStringLiteral("ccna-fill-in"));
    // Each pass submits the current question to reach the next one, and stops once no records are
    // left. With {fill, router}, the first pass grabs the router task and the second breaks.
    for (const QString &name : {QStringLiteral("ccna-router-task"), QStringLiteral("ccna-drag-and-drop")}) {
        if (records.size() < 2)
            break;
        records.removeFirst();
        q->cmd_buttons[0]->click();
        shot(q, name);
    }
}

// The focus rings as a keyboard user sees them, and the windows on a dark desktop.
void usabilityWindows()
{
    {
        Started s(QStringLiteral("juniper"));
        QWidget *welcome = s.showWelcome();
        // The window must be active before focus is set with TabFocusReason, or no focus ring is
        // drawn as it is for a keyboard user.
        welcome->activateWindow();
        QTest::qWait(300);
        control<QWidget>(welcome, "help_command")->setFocus(Qt::TabFocusReason);
        shot(welcome, QStringLiteral("focus-welcome"));

        const int pictured = s.find(hasDiagram);
        quest *q = s.testOn({pictured, 1, 2});
        if (!q)
            return;
        q->resize(900, 680);
        q->activateWindow();
        QTest::qWait(300);
        q->cmd_buttons[0]->setFocus(Qt::TabFocusReason);
        shot(q, QStringLiteral("focus-test-bar"));
    }

    // The light palette is saved so the later groups run on the usual palette again.
    const QPalette light = QApplication::palette();
    QApplication::setPalette(kz::test::darkDesktopPalette());
    {
        Started s(QStringLiteral("juniper"));
        QWidget *welcome = s.showWelcome();
        shot(welcome, QStringLiteral("dark-welcome"));
        control<QAbstractButton>(welcome, "cmd_start_real")->click();
        QWidget *setup = s.windows.window(kz::WindowId::pick_a_quiz);
        control<QTabWidget>(setup, "SSTab1")->setCurrentIndex(1);
        shot(setup, QStringLiteral("dark-setup-options"));

        s.t->options.show_when_wrong = 0;
        s.t->options.live_scoring = 1;
        quest *q = s.testOn({1, 2, 3, 4});
        if (!q)
            return;
        q->resize(900, 680);
        // The first answer right, the second wrong: the results show both marks.
        for (int k = 1; k <= kAnswerPositions; ++k) {
            if (s.t->run.working.correct[k] == 1)
                q->WebBrowser1->evaluate(QStringLiteral("(function(){ var f = document.forms['frm'];"
                                                        " if (f.elements['radio1']) f.elements['radio1'][%1].checked = true;"
                                                        " else if (f.elements['ans%2']) f.elements['ans%2'].checked = true; })()")
                                             .arg(k - 1)
                                             .arg(k));
        }
        q->cmd_buttons[0]->click();
        shot(q, QStringLiteral("dark-test"));
        q->cmd_buttons[0]->click();
        QTest::qWait(300);
        q->menu_quittest->trigger();
        shot(s.windows.window(kz::WindowId::finalscore), QStringLiteral("dark-results"));
    }
    QApplication::setPalette(light);
}

// A candidate's month of study: tests of rising scores, answers in every
// category, a few flash-card ratings.
void fillStudyRecord(Started &s, const QString &file)
{
    using namespace kz::study;
    // Fifteen tests on days 29, 27, …, 1 before the test clock's now (n = 0 to 14), each with 30
    // randomly drawn answers.
    const Program &p = *s.t;
    const BankKey key = bankKeyFor(p, QStringLiteral("Alex"));
    StudyRecord record(file);
    const QDateTime now = s.t.clock->now();
    // A fixed seed makes the record, and so the progress pictures, the same on every run.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pick(1, p.header.question_count);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (int day = 29, n = 0; day >= 1; day -= 2, ++n) {
        TestRow t;
        t.student = key.student;
        t.product = key.product;
        t.testNumber = key.testNumber;
        // The quiz option cycles 1 to 4, and each start time is moved back by 0 to 4 hours.
        t.quizOption = 1 + n % 4;
        t.selection = QStringLiteral("ALL");
        t.started = now.addDays(-day).addSecs(-3600 * (n % 5)).toUTC();
        const qint64 id = record.startTest(t);
        int right = 0;
        for (int k = 0; k < 30; ++k) {
            const int r = pick(random);
            const int c = p.questions[r].category;
            AnswerRow a;
            a.student = key.student;
            a.product = key.product;
            a.testNumber = key.testNumber;
            a.qid = p.questions[r].qid;
            a.category = p.cats.cat_names[c].trimmed();
            // Better with time, and weaker in some categories than in others.
            a.right = chance(random) < 0.5 + 0.025 * n - 0.04 * (c % 4);
            right += a.right ? 1 : 0;
            a.seconds = 25 + 40 * chance(random) - n;
            // Answers fall one minute apart, up to 1800 s, so the end at 1900 s comes after the
            // last one.
            a.when = t.started.addSecs(60 * (k + 1));
            a.testId = id;
            record.addAnswer(a);
        }
        // The percentage is integer division: 20 right gives 2000 / 30 = 66.
        record.endTest(id, t.started.addSecs(1900), 30, right, right * 100 / 30);
    }
}

void studyWindows()
{
    Started s(QStringLiteral("juniper"));
    // A fixed clock keeps the dates that fillStudyRecord derives from now the same on every run.
    s.t.clock->time = QDateTime(QDate(2024, 5, 20), QTime(18, 30));
    const QString file = s.t.dir.filePath(QStringLiteral("data/study.sqlite"));
    // The study session and the student name are in place before the welcome window loads.
    s.t->study_session = std::make_shared<study::StudySession>(file);
    writeSetting(s.t.settings(), keys::studentname, QStringLiteral("Alex"));
    QWidget *welcome = s.showWelcome();
    control<QAbstractButton>(welcome, "cmd_start_real")->click();
    auto *setup = qobject_cast<pick_a_quiz *>(s.windows.window(WindowId::pick_a_quiz));
    if (!setup) {
        ++g_failures;
        return;
    }
    // The record is filled after the setup window is open, so refresh() is called on the menu
    // before its progress item is used.
    fillStudyRecord(s, file);
    auto *menu = setup->findChild<StudyMenu *>(QStringLiteral("study_menu"));
    menu->refresh();
    menu->mnu_studyprogress->trigger();
    auto *progress = setup->findChild<StudyProgress *>(QStringLiteral("StudyProgress"));
    if (progress) {
        progress->resize(900, 680);
        shot(progress, QStringLiteral("study-progress"));
        // Tab 1 is grabbed as the mastery page.
        progress->findChild<QTabWidget *>(QStringLiteral("tabs"))->setCurrentIndex(1);
        shot(progress, QStringLiteral("study-progress-mastery"));
        progress->close();
    }

    // Opening the flash cards from setup brings up the Security window with a FlashCardStudy child
    // that holds the deck list.
    setup->flashCards();
    auto *cards = qobject_cast<Security *>(s.windows.window(WindowId::Security));
    auto *study = cards ? cards->findChild<FlashCardStudy *>() : nullptr;
    if (!study) {
        std::fprintf(stderr, "no deck choice on the flash cards\n");
        ++g_failures;
        return;
    }
    cards->raise();
    cards->activateWindow();
    QTest::qWait(800);
    study->cboDeck->setFocus();
    study->cboDeck->showPopup();
    QTest::qWait(1200);
    // The open list is a window of its own: grab the cards with it.
    const QRect list = study->cboDeck->view()->window()->frameGeometry();
    grab(cards->frameGeometry().united(list), QStringLiteral("flashcards-deck"));
    study->cboDeck->hidePopup();
}

// A companion program as the test window starts it, grabbed on its own.
void companion(const QString &program, const QString &argument, const QString &name, const QString &taskText = {})
{
    // The temporary folder is the companion's working directory and is removed when the function
    // returns. sim.txt is written there only when a task text is given, ending in CRLF.
    QTemporaryDir cwd;
    if (!taskText.isEmpty()) {
        QFile f(cwd.filePath(QStringLiteral("sim.txt")));
        if (f.open(QIODevice::WriteOnly))
            f.write(taskText.toUtf8() + "\r\n");
    }
    QProcess p;
    p.setWorkingDirectory(cwd.path());
    p.start(kBin + program, {argument});
    if (!p.waitForStarted()) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(program));
        ++g_failures;
        return;
    }
    QTest::qWait(2500);
    // The only other window on the screen: grab the screen and crop to what was drawn.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QRect used;
    const QRgb background = screen.pixel(screen.width() - 1, screen.height() - 1);
    for (int y = 0; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            if (screen.pixel(x, y) != background)
                used |= QRect(x, y, 2, 2);
        }
    }
    grab(used.isValid() ? used : screen.rect(), name);
    // Killed and reaped so that the next companion has the screen to itself.
    p.kill();
    p.waitForFinished();
}
}  // namespace

int main(int argc, char *argv[])
{
    // Web engine pages need their sandbox turned off when run as root; the variable must be set
    // before QApplication is created.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // Maps the font families the windows ask for onto families found on a plain X server, so text
    // does not fall back to an arbitrary font.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    // Made absolute now, because Started later changes the current directory and a relative output
    // folder would then point elsewhere.
    g_out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots")).absolutePath();
    QDir().mkpath(g_out);
    // Called once, before any window with a browser is built.
    WebBrowser::warmUp();

    QStringList groups;
    for (int i = 2; i < argc; ++i)
        groups << QString::fromLocal8Bit(argv[i]);
    // With no group arguments every group runs. Groups always run in this fixed order, whatever
    // order they are named in.
    const auto wanted = [&](const char *group) { return groups.isEmpty() || groups.contains(QLatin1String(group)); };
    if (wanted("juniper"))
        juniperWindows();
    if (wanted("usability"))
        usabilityWindows();
    if (wanted("cards"))
        flashCardsAndSaver();
    if (wanted("ccna"))
        ccnaWindows();
    if (wanted("companions")) {
        companion(QStringLiteral("quorlab"), QStringLiteral("intro_rip"), QStringLiteral("router-simulator"),
                  QStringLiteral("Configure RIP on Summit so that every directly connected network is advertised."));
        companion(QStringLiteral("Pellant"), QStringLiteral("50011Q1"), QStringLiteral("drag-and-drop"));
        companion(QStringLiteral("Sims/merrox"), QStringLiteral("50011Q200"), QStringLiteral("workstation"));
    }
    if (wanted("study"))
        studyWindows();
    return g_failures == 0 ? 0 : 1;
}
