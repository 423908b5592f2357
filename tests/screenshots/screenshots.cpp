// Takes the README's and the metainfo's screenshots from the real windows:
// the program is driven as a candidate would drive it, with the dialogs
// scripted, and each window is grabbed from the X screen it is shown on.
// Run under Xvfb with the xcb platform (make screenshots):
//   screenshots OUTPUT_FOLDER

#include "doubles.h"
#include "saver/security.h"
#include "shell/settingsstore.h"
#include "testrun/quest.h"
#include "testrun/webbrowser.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QApplication>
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
#include <unistd.h>

using namespace kz;
using kz::test::TestProgram;

namespace {
const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");
const QString kBin = QStringLiteral(KZ_BIN_DIR "/");
QString g_out;
int g_failures = 0;

void grab(const QRect &r, const QString &name)
{
    const QPixmap p = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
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
    if (!w) {
        std::fprintf(stderr, "no window for %s\n", qPrintable(name));
        ++g_failures;
        return;
    }
    w->raise();
    w->activateWindow();
    QTest::qWait(1500);
    grab(w->frameGeometry(), name);
}

template <typename T>
T *control(QWidget *w, const char *name)
{
    return w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// The program in its own current directory, with a program folder that holds
// the installation files of one edition.
struct Started {
    TestProgram t;
    WindowRegistry windows{*t};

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
        QDir::setCurrent(cwd);
        t->executable_folder = program;
        registerWindows(*t, windows);
    }
    ~Started() { QDir::setCurrent(QDir::tempPath()); }

    // Shows the test window on the given records, as the start step would.
    quest *testOn(const QList<int> &records)
    {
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
        windows.hide(kz::WindowId::pick_a_quiz);
        auto *q = qobject_cast<quest *>(windows.show(kz::WindowId::quest));
        if (q)
            q->start_first_question();
        return q;
    }
    // First record of the bank for which `pick` holds.
    int find(const std::function<bool(const QuestionRecord &)> &pick) const
    {
        for (int r = 1; r <= t.program->header.question_count; ++r) {
            if (pick(t.program->questions[r]))
                return r;
        }
        return 0;
    }
};

bool hasDiagram(const QuestionRecord &r)
{
    return r.diagrams[1].endsWith(QLatin1String(".gif")) && r.question.startsWith(QLatin1String("Refer to the diagram"));
}

void juniperWindows()
{
    Started s(QStringLiteral("juniper"));
    s.windows.load(kz::WindowId::Welcome);
    QWidget *welcome = s.windows.show(kz::WindowId::Welcome);
    shot(welcome, QStringLiteral("welcome"));

    control<QAbstractButton>(welcome, "cmd_start_real")->click();
    QWidget *setup = s.windows.window(kz::WindowId::pick_a_quiz);
    shot(setup, QStringLiteral("setup"));
    control<QTabWidget>(setup, "SSTab1")->setCurrentIndex(1);
    shot(setup, QStringLiteral("setup-options"));
    control<QTabWidget>(setup, "SSTab1")->setCurrentIndex(0);

    const int pictured = s.find(hasDiagram);
    const int exhibit = s.find([](const QuestionRecord &r) { return r.exhibits[1].endsWith(QLatin1String(".txt")); });
    const int multi = s.find([](const QuestionRecord &r) { return r.qtype == QLatin1String("multi_answer"); });
    s.t->options.show_when_wrong = 1;
    quest *q = s.testOn({pictured, exhibit, multi, 1, 2});
    if (!q)
        return;
    q->resize(900, 680);
    shot(q, QStringLiteral("test"));
    q->diagrambutton[0]->click();
    shot(s.windows.window(kz::WindowId::Diagram), QStringLiteral("diagram"));
    s.windows.unload(kz::WindowId::Diagram);

    // A wrong answer brings up the answer window, which is modal: grab it from a timer.
    const QuestionRecord &w = s.t->run.working;
    int wrong = 0;
    while (wrong < kAnswerPositions && w.correct[wrong + 1] == 1)
        ++wrong;
    q->WebBrowser1->evaluate(QStringLiteral("document.forms['frm'].elements['radio1'][%1].checked = true").arg(wrong));
    QTimer poll;
    bool done = false;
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
    poll.stop();
    shot(q, QStringLiteral("test-exhibit-question"));
    q->exhibitbutton[0]->click();
    shot(s.windows.window(kz::WindowId::Exhibit), QStringLiteral("exhibit"));
    s.windows.unload(kz::WindowId::Exhibit);

    // One more answer, then the end of the quiz.
    s.t->options.show_when_wrong = 0;
    q->WebBrowser1->evaluate(QStringLiteral("document.forms['frm'].elements['radio1'] && (document.forms['frm'].elements['radio1'][0].checked = true)"));
    q->cmd_buttons[0]->click();
    QTest::qWait(500);
    s.t.dialogs->answers = {Dialogs::Yes};
    q->menu_quittest->trigger();
    shot(s.windows.window(kz::WindowId::finalscore), QStringLiteral("results"));
}

void flashCardsAndSaver()
{
    Started s(QStringLiteral("juniper"));
    s.windows.load(kz::WindowId::Welcome);
    s.windows.hide(kz::WindowId::Welcome);
    s.t->screen_saver_mode = 0;
    QWidget *cards = s.windows.show(kz::WindowId::Security);
    shot(cards, QStringLiteral("flashcards"));
    s.windows.unload(kz::WindowId::Security);

    writeSetting(s.t.settings(), keys::aspeed, QStringLiteral("3"));
    writeSetting(s.t.settings(), keys::cspeed, QStringLiteral("6"));
    s.t->screen_saver_mode = 1;
    auto *saver = static_cast<Security *>(s.windows.show(kz::WindowId::Security));
    if (!saver)
        return;
    for (int i = 0; i < 12; ++i) {
        s.t.clock->advanceSeconds(1);
        saver->fadeTimerPoll();
    }
    shot(saver, QStringLiteral("saver"));
}

void ccnaWindows()
{
    Started s(QStringLiteral("ccna"));
    s.t->start_bank = banks::ccnaIntro;
    s.t->start_data_file = QStringLiteral("ccna.dat");
    s.windows.load(kz::WindowId::Welcome);
    QWidget *welcome = s.windows.show(kz::WindowId::Welcome);
    control<QAbstractButton>(welcome, "cmd_start_real")->click();
    shot(s.windows.window(kz::WindowId::pick_a_quiz), QStringLiteral("ccna-setup"));

    const int fill = s.find([](const QuestionRecord &r) { return r.qtype == QLatin1String("fill_in_the_blank"); });
    const int router = s.find([](const QuestionRecord &r) { return r.diagrams[1] == QLatin1String("xxsim"); });
    const int dnd = s.find([](const QuestionRecord &r) { return r.diagrams[1] == QLatin1String("xxxdnd"); });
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
    for (const QString &name : {QStringLiteral("ccna-router-task"), QStringLiteral("ccna-drag-and-drop")}) {
        if (records.size() < 2)
            break;
        records.removeFirst();
        q->cmd_buttons[0]->click();
        shot(q, name);
    }
}

// A companion program as the test window starts it, grabbed on its own.
void companion(const QString &program, const QString &argument, const QString &name, const QString &taskText = {})
{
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
    p.kill();
    p.waitForFinished();
}
}  // namespace

int main(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    g_out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots")).absolutePath();
    QDir().mkpath(g_out);
    WebBrowser::warmUp();

    juniperWindows();
    flashCardsAndSaver();
    ccnaWindows();
    companion(QStringLiteral("quorlab"), QStringLiteral("intro_rip"), QStringLiteral("router-simulator"),
              QStringLiteral("Configure RIP on Summit so that every directly connected network is advertised."));
    companion(QStringLiteral("Pellant"), QStringLiteral("50011Q1"), QStringLiteral("drag-and-drop"));
    companion(QStringLiteral("Sims/merrox"), QStringLiteral("50011Q200"), QStringLiteral("workstation"));
    return g_failures == 0 ? 0 : 1;
}
