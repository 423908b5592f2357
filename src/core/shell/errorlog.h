#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

// The program's "error.log": one line per failure caught by a logging error
// handler, appended in the process's current directory.

namespace kz {

class Clock;

// Error numbers of the platform the program's files were first written on;
// the log keeps these numbers and texts so old and new logs read alike.
enum ErrorNumber {
    errInvalidCall = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscript = 9,
    errDivisionByZero = 11,
    errTypeMismatch = 13,
    errBadFileName = 52,
    errFileNotFound = 53,
    errBadFileMode = 54,
    errFileAlreadyOpen = 55,
    errDeviceIO = 57,
    errFileExists = 58,
    errDiskFull = 61,
    errInputPastEnd = 62,
    errPermissionDenied = 70,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errObjectNotSet = 91,
    errInvalidNull = 94,
    errObjectUnloaded = 364,
    errInvalidProperty = 380,
    errInvalidPropertyIndex = 381,
    errFormAlreadyShown = 400,
    errObjectRequired = 424,
    errNoSuchMember = 438,
    errInvalidPicture = 481,
    errPrinter = 482,
};

// The description the platform gives for an error number ("File not found" for 53).
QString errorDescription(int number);

// The line as written, without its CR LF ending:
// date-time + " - " + context + " - " + source + number + " - " + description + " - "
QString errorLogLine(const QDateTime &when, const QString &context, const QString &source,
                     int number, const QString &description);

// Appends one line to "error.log" in the current directory, whole or not at
// all. Never fails outward: a log that cannot be written is skipped. Returns
// whether it was written.
bool logError(const QDateTime &when, const QString &context, const QString &source, int number,
              const QString &description = {});

// "error.log" as one window writes to it: the window's name in the log, the
// context of its load step, and the program's clock, read at each line (a
// clock a test puts in later counts too).
class WindowErrorLog {
public:
    WindowErrorLog(const std::unique_ptr<Clock> &clock, QString source, QString loadContext)
        : m_clock(clock), m_source(std::move(source)), m_loadContext(std::move(loadContext))
    {
    }
    // One line for error `number`; an empty context is the load step's.
    bool failure(int number, const QString &context = {}, const QString &description = {}) const;
    // A file the window would not open or write, and why.
    bool refusal(const QString &reason, const QString &context = {}) const { return failure(errPathFileAccess, context, reason); }

private:
    const std::unique_ptr<Clock> &m_clock;
    QString m_source;
    QString m_loadContext;
};

}  // namespace kz
