/*
 * Reads a question file in the Aiken format line by line, trimming each line and skipping blank
 * ones. Question lines collect until the first option line, and options collect until the ANSWER
 * line, which closes one multiple-choice question and starts the next. Any line out of this order
 * stops the read with an error that gives its line and column.
 */
#include "questionfile.h"

#include <QRegularExpression>

// Aiken: the question text, then one line per option ("A. text" or
// "A) text"), then "ANSWER: A". Everything is plain text; one answer is right.

namespace kz::qfile {

ReadResult readAiken(const QByteArray &bytes, const QString &fileName)
{
    ReadResult result;
    const auto text = decodeText(bytes, fileName, &result.error);
    if (!text)
        return result;

    // Option letters must be capitals; the ANSWER letter is upper-cased before lookup, so "ANSWER:
    // b" finds option B, though "ANSWER:" itself must be in capitals.
    static const QRegularExpression option(QStringLiteral(R"(^([A-Z])[.)]\s+(\S.*)$)"));
    static const QRegularExpression answer(QStringLiteral(R"(^ANSWER:\s*(.*)$)"));

    QuestionFile file;
    file.fileName = fileName;
    file.format = QStringLiteral("aiken");
    QStringList questionLines;
    QList<QChar> letters;
    QStringList options;
    int startLine = 0;
    auto fail = [&](int line, int column, const QString &what) {
        result.error = located(fileName, line, column, what);
        return result;
    };

    const QStringList lines = text->split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        // The ANSWER test runs before the option test, so a line starting "ANSWER:" is never taken
        // as question text or as an option.
        if (const auto a = answer.match(line); a.hasMatch()) {
            if (options.isEmpty())
                return fail(number, 1, QStringLiteral("expected the options (\"A. ...\", \"B. ...\") before \"ANSWER:\""));
            const QString letter = a.captured(1).trimmed().toUpper();
            const qsizetype at = letter.size() == 1 ? letters.indexOf(letter[0]) : -1;
            if (at < 0) {
                QStringList known;
                for (QChar c : letters)
                    known << QString(c);
                // The column is counted on the untrimmed line: for "ANSWER: Q" the colon is at 6,
                // the space is skipped to reach 8, and the error names column 9, where the Q
                // stands.
                qsizetype column = lines[i].indexOf(QLatin1Char(':')) + 1;
                while (column < lines[i].size() && lines[i][column].isSpace())
                    ++column;
                return fail(number, int(column) + 1,
                            QStringLiteral("expected the letter of one of the options (%1) after \"ANSWER:\"")
                                .arg(known.join(QStringLiteral(", "))));
            }
            Question q;
            q.kind = Kind::Choice;
            q.typeName = QStringLiteral("multiple choice");
            q.line = startLine;
            q.text = escapeHtml(questionLines.join(QLatin1Char('\n'))).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            for (qsizetype k = 0; k < options.size(); ++k)
                q.answers << Answer{escapeHtml(options[k]), k == at ? 100.0 : 0.0, {}};
            file.questions << q;
            questionLines.clear();
            letters.clear();
            options.clear();
            continue;
        }
        // An option line is recognised only after some question text, so a question whose first
        // line looks like "A. ..." keeps that line as its text.
        if (const auto o = option.match(line); o.hasMatch() && !questionLines.isEmpty()) {
            const QChar letter = o.captured(1)[0];
            if (letters.contains(letter))
                return fail(number, 1, QStringLiteral("expected a new option letter; %1 is used twice").arg(letter));
            letters << letter;
            options << o.captured(2).trimmed();
            continue;
        }
        // Once options have begun, any other line is an error; the hint names the letter after the
        // last one, so after "C. ..." it asks for "D. ...", and it stops at Z.
        if (!options.isEmpty())
            return fail(number, 1, QStringLiteral("expected another option (\"%1. ...\") or the \"ANSWER:\" line")
                                       .arg(letters.last() < QLatin1Char('Z') ? QChar(letters.last().unicode() + 1) : QLatin1Char('Z')));
        if (questionLines.isEmpty())
            startLine = number;
        questionLines << line;
    }
    // A question still open at the end of the file has no ANSWER line; the error points at the
    // question's first line with column 0.
    if (!questionLines.isEmpty())
        return fail(startLine, 0, QStringLiteral("expected an \"ANSWER:\" line to end the question that starts here"));
    result.file = file;
    return result;
}

}  // namespace kz::qfile
