#pragma once

#include "shell/program.h"
#include "shell/seams.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

// Test doubles for the seams, and a Program wired to them with its own folders.
// QtCore only: the tests of the core library use it without an application of widgets.

namespace kz::test {

// Answers message boxes from a script and records what was asked.
class ScriptedDialogs final : public Dialogs {
public:
    struct Asked {
        QString text;
        int buttons = 0;
        QString title;
        bool input = false;
        bool file = false;
        QString proposed;
    };
    QList<Answer> answers;      // next message-box answers; Ok when the script is empty
    QStringList inputs;         // next input-box texts; empty when the script is empty
    QStringList files;          // next files chosen in file dialogs; cancelled when empty
    QList<Asked> asked;

    Answer messageBox(QObject *, const QString &text, int buttons, const QString &title) override
    {
        asked.append({text, buttons, title, false, false, {}});
        return answers.isEmpty() ? Ok : answers.takeFirst();
    }
    QString inputBox(QObject *, const QString &prompt, const QString &title, const QString &) override
    {
        asked.append({prompt, 0, title, true, false, {}});
        return inputs.isEmpty() ? QString() : inputs.takeFirst();
    }
    QString openFileName(QObject *, const QString &title, const QString &filter) override
    {
        asked.append({filter, 0, title, false, true, {}});
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString saveFileName(QObject *, const QString &title, const QString &proposed, const QString &filter) override
    {
        asked.append({filter, 0, title, false, true, proposed});
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};

class ManualClock final : public Clock {
public:
    QDateTime time = QDateTime(QDate(2004, 3, 4), QTime(9, 15, 2));
    QDateTime now() const override { return time; }
    void advanceSeconds(int s) { time = time.addSecs(s); }
};

// Returns scripted numbers in turn, then repeats the last one.
class ScriptedRandom final : public Random {
public:
    QList<double> values{0.5};
    int reseeds = 0;
    double next() override
    {
        if (values.size() > 1)
            return values.takeFirst();
        return values.isEmpty() ? 0.0 : values.first();
    }
    void reseedFromClock() override { ++reseeds; }
};

class RecordingShellOpen final : public ShellOpen {
public:
    struct Call {
        QString target;
        int showMode = 0;
    };
    QList<Call> calls;
    bool open(QObject *, const QString &target, int showMode) override
    {
        calls.append({target, showMode});
        return true;
    }
};

class RecordingProcessStart final : public ProcessStart {
public:
    struct Call {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    QList<Call> calls;
    bool result = true;
    bool start(const QString &program, const QStringList &arguments, const QString &workingDirectory) override
    {
        calls.append({program, arguments, workingDirectory});
        return result;
    }
};

// Answers web fetches from a script (no reply when empty) and records the addresses.
class ScriptedFetch final : public WebFetch {
public:
    QList<std::optional<QByteArray>> replies;
    QStringList asked;
    std::optional<QByteArray> get(const QString &address, int, qint64 maxBytes) override
    {
        asked << address;
        if (replies.isEmpty() || !replies.first())
            return replies.isEmpty() ? std::nullopt : replies.takeFirst();
        return replies.takeFirst()->left(maxBytes);
    }
};

class RecordingAppControl final : public AppControl {
public:
    QList<int> ends;
    void endProcess(int code) override { ends << code; }
};

// A Program whose seams are doubles and whose settings live in a temporary folder.
struct TestProgram {
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
    ScriptedDialogs *dialogs;
    ManualClock *clock;
    ScriptedRandom *random;
    RecordingShellOpen *shell;
    RecordingProcessStart *processes;
    RecordingAppControl *app;

    explicit TestProgram(const QString &bankFolder = QStringLiteral(":/banks"))
        : program(std::make_unique<Program>(bankFolder))
    {
        auto &s = program->seams;
        s.dialogs = std::make_unique<ScriptedDialogs>();
        dialogs = static_cast<ScriptedDialogs *>(s.dialogs.get());
        s.clock = std::make_unique<ManualClock>();
        clock = static_cast<ManualClock *>(s.clock.get());
        s.random = std::make_unique<ScriptedRandom>();
        random = static_cast<ScriptedRandom *>(s.random.get());
        s.shellOpen = std::make_unique<RecordingShellOpen>();
        shell = static_cast<RecordingShellOpen *>(s.shellOpen.get());
        s.processStart = std::make_unique<RecordingProcessStart>();
        processes = static_cast<RecordingProcessStart *>(s.processStart.get());
        s.app = std::make_unique<RecordingAppControl>();
        app = static_cast<RecordingAppControl *>(s.app.get());
        s.settings = std::make_unique<QSettingsStore>(dir.filePath(QStringLiteral("settings")));
        program->install.program_folder = dir.path() + QStringLiteral("/program/");
    }
    Program &operator*() { return *program; }
    Program *operator->() { return program.get(); }
    SettingsStore &settings() { return *program->seams.settings; }
};

}  // namespace kz::test

