/*
 * Builds and appends the lines of error.log. errorDescription maps an error number to its fixed
 * text, and errorLogLine joins the time, context, source, number and text into one line. logError
 * supplies the text when none is given, encodes the line and appends it through appendWhole.
 * WindowErrorLog::failure adds the window's source name, its load context and the clock's time.
 */
#include "errorlog.h"
#include "seams.h"

#include "conversions.h"
#include "wholefile.h"

#include <QHash>

namespace kz {

QString errorDescription(int number)
{
    // Built once, on the first call; later calls only look numbers up.
    static const QHash<int, QString> table = {
        {errInvalidCall, QStringLiteral("Invalid procedure call or argument")},
        {errOverflow, QStringLiteral("Overflow")},
        {errOutOfMemory, QStringLiteral("Out of memory")},
        {errSubscript, QStringLiteral("Subscript out of range")},
        {errDivisionByZero, QStringLiteral("Division by zero")},
        {errTypeMismatch, QStringLiteral("Type mismatch")},
        {errBadFileName, QStringLiteral("Bad file name or number")},
        {errFileNotFound, QStringLiteral("File not found")},
        {errBadFileMode, QStringLiteral("Bad file mode")},
        {errFileAlreadyOpen, QStringLiteral("File already open")},
        {errDeviceIO, QStringLiteral("Device I/O error")},
        {errFileExists, QStringLiteral("File already exists")},
        {errDiskFull, QStringLiteral("Disk full")},
        {errInputPastEnd, QStringLiteral("Input past end of file")},
        {errPermissionDenied, QStringLiteral("Permission denied")},
        {errPathFileAccess, QStringLiteral("Path/File access error")},
        {errPathNotFound, QStringLiteral("Path not found")},
        {errObjectNotSet, QStringLiteral("Object variable or With block variable not set")},
        {errInvalidNull, QStringLiteral("Invalid use of Null")},
        {errObjectUnloaded, QStringLiteral("Object was unloaded")},
        {errInvalidProperty, QStringLiteral("Invalid property value")},
        {errInvalidPropertyIndex, QStringLiteral("Invalid property array index")},
        {errFormAlreadyShown, QStringLiteral("Form already displayed; can't show modally")},
        {errObjectRequired, QStringLiteral("Object required")},
        {errNoSuchMember, QStringLiteral("Object doesn't support this property or method")},
        {errInvalidPicture, QStringLiteral("Invalid picture")},
        {errPrinter, QStringLiteral("Printer error")},
    };
    // Any number not in the table, such as 999, gets this generic text, so the result is never
    // empty.
    return table.value(number, QStringLiteral("Application-defined or object-defined error"));
}

QString errorLogLine(const QDateTime &when, const QString &context, const QString &source,
                     int number, const QString &description)
{
    return generalDateTime(when) + QStringLiteral(" - ") + context + QStringLiteral(" - ") + source
        + QString::number(number) + QStringLiteral(" - ") + description + QStringLiteral(" - ");
}

bool logError(const QDateTime &when, const QString &context, const QString &source, int number,
              const QString &description)
{
    // An explicit description wins. Only an empty one falls back to the table, so failure(53) logs
    // "File not found".
    const QString text = description.isEmpty() ? errorDescription(number) : description;
    // The line is written as UTF-8 with a CR LF ending, one line per call.
    const QByteArray line = errorLogLine(when, context, source, number, text).toUtf8() + "\r\n";
    // Any WriteFault other than None reads as not written; nothing is raised to the caller.
    return appendWhole(QStringLiteral("error.log"), line) == WriteFault::None;
}

bool WindowErrorLog::failure(int number, const QString &context, const QString &description) const
{
    // m_clock refers to the owning unique_ptr rather than to a clock, so the time comes from
    // whichever clock it holds at this call.
    return logError(m_clock->now(), context.isEmpty() ? m_loadContext : context, m_source, number, description);
}

}  // namespace kz
