#pragma once

#include <QDateTime>
#include <QObject>
#include <QByteArray>
#include <QString>
#include <optional>
#include <QStringList>
#include <random>

// Everything a test cannot do by clicking goes through one of these small
// interfaces. The real implementations live beside them (or, where they need
// widgets, in the windows layer); tests install doubles from tests/support.

namespace kz {

// Message and input boxes. Button sets and answers follow the classic
// message-box codes so callers read like the rules they implement.
class Dialogs {
public:
    enum Buttons { OkOnly = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
    enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
    enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    virtual ~Dialogs() = default;
    // An empty title shows the program's title.
    virtual Answer messageBox(QObject *owner, const QString &text, int buttonsAndIcon = OkOnly,
                              const QString &title = {}) = 0;
    // Returns the text typed, or an empty text when the box was cancelled.
    virtual QString inputBox(QObject *owner, const QString &prompt, const QString &title = {},
                             const QString &proposed = {}) = 0;
    // The file chosen to open or to write, or an empty text when the dialog was
    // cancelled. `filter` lists the kinds as "Name (*.a *.b);;Other (*)".
    virtual QString openFileName(QObject *, const QString &, const QString &) { return {}; }
    virtual QString saveFileName(QObject *, const QString &, const QString &, const QString &) { return {}; }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Uniform numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
    virtual void reseedFromClock() = 0;
};

class SystemRandom final : public Random {
public:
    SystemRandom();
    double next() override;
    void reseedFromClock() override;

private:
    std::mt19937_64 m_engine;
};

// Hands a document, web address or mailto: address to the desktop.
class ShellOpen {
public:
    virtual ~ShellOpen() = default;
    // showMode 1 = normal window, 3 = maximised (a wish the desktop may ignore).
    // Returns whether something was handed over; callers ignore failures.
    virtual bool open(QObject *owner, const QString &target, int showMode) = 0;
};

// Starts an outside program without waiting and without a shell in between.
class ProcessStart {
public:
    virtual ~ProcessStart() = default;
    virtual bool start(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory = {}) = 0;
};

class DetachedProcessStart final : public ProcessStart {
public:
    bool start(const QString &program, const QStringList &arguments,
               const QString &workingDirectory) override;
};

// Fetches a web document, waiting for the whole reply (the upgrade check).
// No value when nothing usable came back.
class WebFetch {
public:
    virtual ~WebFetch() = default;
    virtual std::optional<QByteArray> get(const QString &address, int timeoutMs, qint64 maxBytes) = 0;
};

// Ends the process: the real one leaves every event loop, a test records the call.
class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void endProcess(int code) = 0;
};

class QtAppControl final : public AppControl {
public:
    void endProcess(int code) override;
};

}  // namespace kz
