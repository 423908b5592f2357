#pragma once

#include "bank/bankfile.h"
#include "bank/records.h"
#include "questionfile.h"

#include <QList>
#include <QString>
#include <QStringList>

// Between the question files of other platforms and our bank records: a read
// file becomes a bank (with the questions a record cannot hold listed, never
// half taken), and a loaded bank becomes a Moodle XML or GIFT file that reads
// back to the same records.

namespace kz {

struct SkippedQuestion {
    int line = 0;
    QString name;
    QString reason;
};

struct ConvertedBank {
    BankData bank;                 // product and test number not given yet
    QList<qfile::File> files;      // to be written into the bank's folder under these names
    QStringList besideSource;      // diagram and exhibit files to copy from beside the source file
    QList<SkippedQuestion> skipped;
    int leftOver = 0;  // questions left out so the count is a multiple of 4
};

// A question text longer than this (as plain text) keeps its name for lists.
constexpr int kLongQuestionText = 80;

// `title` names the bank when the file itself does not.
ConvertedBank convertQuestionFile(const qfile::QuestionFile &file, const QString &title);

// Names in a bank's folder that belong to the program, not to a question.
bool isReservedFileName(const QString &name);
// A diagram or exhibit slot value that stays inside the bank's folder: empty,
// or a plain name without folders, not hidden and not one of the program's own.
bool isSafeSlotValue(const QString &value);

// The bank the program holds: records 1..question_count, its categories and header.
BankData bankFromRecords(const QuestionTable &questions, const TestHeader &header, const CategoryTable &cats);

struct ExportedBank {
    QByteArray text;
    QList<qfile::File> files;  // diagrams and exhibits to place beside a GIFT file
    QStringList missing;       // diagram and exhibit files not found in the resource folder
};

// Diagram and exhibit files are taken from `resourceFolder`; Moodle XML embeds them.
ExportedBank exportMoodleXml(const BankData &bank, const QString &resourceFolder);
ExportedBank exportGift(const BankData &bank, const QString &resourceFolder);

// The folder a GIFT export keeps its diagrams and exhibits in: "quiz.gift" -> "quiz_files".
QString giftFilesFolder(const QString &giftPath);

// Writes an export to `path` (each file written whole), its files into the
// GIFT files folder beside it. Returns what went wrong, empty on success.
QString writeExport(const ExportedBank &exported, const QString &path);

namespace qfile {
// Our own fields of one question, as its comment carries them.
struct Extras {
    bool valid = true;
    std::optional<QString> qtype, reference, clue, tutor;
    std::optional<QStringList> diagrams, exhibits;
};
Extras parseExtras(const QString &json);
QString extrasJson(const Extras &e);
}  // namespace qfile

}  // namespace kz
