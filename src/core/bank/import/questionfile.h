#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the readers of outside question files (GIFT, Aiken, Moodle XML) make
// of a file before it becomes a bank: the questions in those formats' own
// terms (kinds, fractions of the mark, feedback), each with the line it
// starts on, so a question that cannot become a record can be named.

namespace kz::qfile {

// Larger files are refused before they are read: a bank holds at most 1000
// questions, and even with pictures embedded that stays far below this.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

enum class Kind { Choice, TrueFalse, ShortAnswer, Matching, Numerical, Essay, Description, Cloze, Other };

struct Answer {
    QString text;         // HTML; for a short answer the accepted text as typed
    double fraction = 0;  // percent of the mark, -100..100
    QString feedback;     // HTML
};

struct File {
    QString name;
    QByteArray data;
};

struct Question {
    Kind kind = Kind::Choice;
    QString typeName;         // the format's own name of the kind, for messages
    QString name;
    QString text;             // HTML
    QString generalFeedback;  // HTML
    QList<Answer> answers;    // true/false: "True" then "False"
    bool single = true;       // choice: one answer is chosen
    bool shuffle = true;      // choice: the answers may be shown in any order
    QStringList hints;        // HTML
    QString category;         // the category path as written, empty for none
    int line = 0;             // where the question starts
    QString extras;           // our own fields, from a file this program wrote
    QList<File> files;        // files of the question text
    QList<File> otherFiles;   // files of the answers and the feedback
};

struct QuestionFile {
    QString fileName;  // as messages show it
    QString format;    // "gift", "aiken" or "moodlexml"
    QList<Question> questions;
    QStringList declaredCategories;  // category paths in the order the file sets them
    QString bankExtras;  // our own header fields, from a file this program wrote
};

// A read file, or why it could not be read ("<file>: line L, column C: ...").
struct ReadResult {
    std::optional<QuestionFile> file;
    QString error;
};

// How a text of the formats is written; each becomes an HTML fragment.
enum class TextFormat { Html, Moodle, Plain, Markdown };

// "<file>: line L, column C: what" (column left out when 0).
QString located(const QString &fileName, int line, int column, const QString &what);

// The file's text: UTF-8 without its byte-order mark, line ends made "\n".
// Nothing when the bytes are not UTF-8 text; `error` then names the first
// offending byte's line and column.
std::optional<QString> decodeText(const QByteArray &bytes, const QString &fileName, QString *error);

QString escapeHtml(const QString &text);
QString toHtml(const QString &text, TextFormat format);
// The words of an HTML fragment: tags dropped, common entities decoded, runs
// of white space made one blank.
QString plainText(const QString &html);

// A category path of the formats ("$course$/top/Networking/OSPF") as the
// name of one category ("Networking/OSPF"); empty for the default category.
QString categoryName(const QString &path);

// The format of a file, from its name and first bytes: "gift", "aiken" or "moodlexml".
QString detectFormat(const QString &fileName, const QByteArray &bytes);

ReadResult readGift(const QByteArray &bytes, const QString &fileName);
ReadResult readAiken(const QByteArray &bytes, const QString &fileName);
ReadResult readMoodleXml(const QByteArray &bytes, const QString &fileName);

// The bytes of the file at `path`; nothing, with `error` set, for what is
// not a regular file or is larger than kMaxFileBytes.
std::optional<QByteArray> readSourceBytes(const QString &path, QString *error);
// Reads the bytes of a file in the format its name and content show.
ReadResult readQuestionBytes(const QByteArray &bytes, const QString &path);
// Both of the above: the file at `path`, read as a question file.
ReadResult readQuestionFile(const QString &path);

}  // namespace kz::qfile

namespace kz::qfile {
// The comments that carry the fields of our own records through files this
// program writes (reference, clue, tutor, diagrams, exhibits, the exact
// question type); other platforms skip comments, so they pass unseen.
inline const QString kExtrasTag = QStringLiteral("kavex-zerud:");
inline const QString kBankExtrasTag = QStringLiteral("kavex-zerud bank:");
}  // namespace kz::qfile
