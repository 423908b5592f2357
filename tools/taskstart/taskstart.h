#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the companion programs share about being started by the engine: the
// task code after the program name, where its definition lives, and the
// Success/Failure result file they leave behind.

namespace kz::taskstart {

// The task code the engine put after the program name: the arguments joined
// and trimmed, so "Pellant  50011Q17" and "Pellant" "" "50011Q17" agree.
QString taskCodeFromArguments(const QStringList &argumentsAfterProgram);

// A code may name a file only inside our own data folder: letters, digits,
// "_" and "-", at most 64 characters, no separators, no dots.
bool isValidTaskCode(const QString &code);

// The code shortened for messages, so a hostile argument cannot flood a window.
QString codeForMessage(const QString &code);

struct Located {
    QString path;   // the definition file, empty on error
    QString error;  // a sentence for the user, empty on success
};

// folder + subfolder + "/" + code + ".json", matched without regard to case.
// `what` names the kind of definition in messages ("exercise", "task").
Located locateDefinition(const QString &folder, const QString &subfolder, const QString &code,
                         const QString &what);

struct JsonRead {
    QJsonObject object;
    QString error;  // empty on success
};

// Reads a definition file that must hold one JSON object of modest size.
JsonRead readJsonObject(const QString &path);

// Writes section "Answer", key "result" = "Success" or "Failure" into
// folder/fileName, reusing a file whose name differs only in case. A planted
// name (another user's link, a FIFO...) is left alone, with the reason in `refused`.
// When `misplaced` names items, key "misplaced" follows with them separated by
// " | " (a "|" inside an item becomes "/"), so the engine can say what to fix.
bool writeResult(const QString &folder, const QString &fileName, bool success, QString *refused = nullptr,
                 const QStringList &misplaced = {});

// The full path writeResult uses.
QString resultPath(const QString &folder, const QString &fileName);

}  // namespace kz::taskstart
