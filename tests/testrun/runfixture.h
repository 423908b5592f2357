#pragma once

// A program with the small test-run bank, started in its own current
// directory, with a program folder that holds the page opening and a resource
// folder with the blank page, the tab pictures, one exhibit and one diagram.

#include "bank/bankfill.h"
#include "doubles.h"
#include "results/finalscore.h"
#include "testrun/quest.h"
#include "testrun/theanswer.h"
#include "ui/windowregistry.h"
#include "ui/windows.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>

namespace kz::test {

inline const QString kRunFixtures = QStringLiteral(KZ_SOURCE_DIR "/tests/testrun/fixtures");
inline const QString kInstall = QStringLiteral(KZ_SOURCE_DIR "/data/install/");

struct RunFixture {
    TestProgram t{kRunFixtures};
    QString oldDir = QDir::currentPath();
    QString cwd;
    WindowRegistry windows{*t};
    QObject guard;  // timers of a test die with its fixture
    bool ready = false;

    RunFixture()
    {
        cwd = t.dir.filePath(QStringLiteral("cwd"));
        QDir().mkpath(cwd);
        QDir::setCurrent(cwd);
        QDir().mkpath(t->install.program_folder);
        QFile::copy(kInstall + QStringLiteral("q_bottom.ini"), t->install.program_folder + QStringLiteral("q_bottom.ini"));
        t->install.start_bank = QStringLiteral("run");
        t->edition.qc_address = QStringLiteral("qc_run@kavexzerud.example");
        if (!runStartBank(*t))
            return;
        deriveAtStartup(*t);
        t->plan.bank_size = t->header.question_count;
        QDir().mkpath(t->install.resource_folder);
        for (const char *f : {"blank.htm", "Question.gif", "Question_active.gif"})
            QFile::copy(kInstall + QStringLiteral("juniper/") + QLatin1String(f), t->install.resource_folder + QLatin1String(f));
        QFile::copy(kInstall + QStringLiteral("juniper/bgp_01.gif"), t->install.resource_folder + QStringLiteral("net1.gif"));
        writeFile(t->install.resource_folder + QStringLiteral("ex1.txt"), "show ip route\r\n");
        registerWindows(*t, windows);
        ready = true;
    }
    ~RunFixture() { QDir::setCurrent(oldDir); }

    Program &p() { return *t; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The plan of a whole-bank test asking `records` in this order; statuses
    // and flags as the start step leaves them.
    void plan(const QList<int> &records, int quizOption = 5)
    {
        TestPlan &plan = t->plan;
        plan.quiz_option = qint16(quizOption);
        plan.quiz_base = 1;
        plan.quiz_stride = 1;
        plan.N = qint16(records.size());
        for (int i = 0; i < records.size(); ++i)
            plan.asked[i + 1] = qint16(records[i]);
        plan.student_name = QStringLiteral("JOHN");
        plan.test_start_time = t.clock->now();
        t->run.right_count = 0;
        for (int r : records) {
            t->questions[r].status = 3;
            t->plan.answer_flags[t->questions[r].qid] = QStringLiteral("1");
        }
    }

    // Shows the test window and its first question, as the start step does:
    // the setup window is loaded (and hidden) first, then the plan and the
    // options are set; `prepare` may change them before the first question.
    quest *start(const QList<int> &records, const std::function<void(Program &)> &prepare = {}, int quizOption = 5)
    {
        windows.load(WindowId::pick_a_quiz);
        TestOptions &o = t->options;
        o = TestOptions();
        o.show_when_wrong = 0;
        o.shuffle_answers = 0;
        plan(records, quizOption);
        if (prepare)
            prepare(*t);
        auto *q = qobject_cast<quest *>(windows.show(WindowId::quest));
        if (q)
            q->start_first_question();
        return q;
    }

    theanswer *answerWindow() const { return qobject_cast<theanswer *>(windows.window(WindowId::theanswer)); }
    finalscore *results() const { return qobject_cast<finalscore *>(windows.window(WindowId::finalscore)); }

    // Runs `inspect` on the answer window once its modal display has begun,
    // then presses "&Close". Returns how many times it ran, through `runs`.
    void whenAnswerShows(const std::function<void(theanswer *)> &inspect, int *runs)
    {
        auto *poll = new QTimer(&guard);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, inspect, runs] {
            theanswer *a = answerWindow();
            if (!a || !a->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            if (inspect)
                inspect(a);
            ++*runs;
            a->Closeb->click();
        });
        poll->start();
    }
};

}  // namespace kz::test
