/*
 * Reads a GIFT question file into a QuestionFile. readGift splits the decoded text into blocks at
 * blank lines, drops comment lines while picking up the bank and per-question extras tags, and
 * handles a leading $CATEGORY: line, whose category then applies to every later block. Parser
 * joins each remaining block back into one string, finds the name, the text and the single
 * brace-delimited answer set, and picks the question kind from the answers' marks. The first
 * failing block stops the whole read, and its error carries the source line and column, which
 * Parser recovers from offsets into the joined string.
 */
#include "questionfile.h"

#include <algorithm>

// GIFT: one question per block of lines, blocks parted by blank lines; "//"
// starts a comment line; "::name::", an optional "[format]", the text and
// the answers in braces; backslash escapes the characters ~ = # { } : and
// itself, and "\n" is a line break.

namespace kz::qfile {

namespace {

// A block line with its 1-based number in the decoded file, kept untrimmed so error columns match
// the source.
struct SourceLine {
    QString text;
    int number = 0;
};

// extras holds the text after kExtrasTag from the last such comment seen in the block.
struct Block {
    QList<SourceLine> lines;
    QString extras;
};

// Matches case-sensitively and only at position 0; on no match `format` and `length` are left
// untouched, so callers can pass in the inherited format and a zero length.
bool startsWithFormat(const QString &s, TextFormat *format, qsizetype *length)
{
    static const struct {
        const char *tag;
        TextFormat format;
    } tags[] = {{"[html]", TextFormat::Html}, {"[moodle]", TextFormat::Moodle}, {"[plain]", TextFormat::Plain},
                {"[markdown]", TextFormat::Markdown}};
    for (const auto &t : tags) {
        if (s.startsWith(QLatin1String(t.tag))) {
            *format = t.format;
            *length = qsizetype(qstrlen(t.tag));
            return true;
        }
    }
    return false;
}

// Removes one level of escaping: a backslash before ~ = # { } : or another backslash yields that
// character, "\n" yields a line break, and any other backslash is kept as written.
QString unescape(QStringView v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        // A text written over several lines: the indentation of the next line is layout, not text.
        if (c == QLatin1Char('\n')) {
            out += c;
            // Drops the spaces and tabs after each real line break; e.g. "one\n   two" becomes
            // "one\ntwo".
            while (i + 1 < v.size() && (v[i + 1] == QLatin1Char(' ') || v[i + 1] == QLatin1Char('\t')))
                ++i;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar next = v[i + 1];
            if (QStringView(u"~=#{}:\\").contains(next)) {
                out += next;
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Parses one block; construct it per block, call parse once, and read error when parse returns
// false.
class Parser {
public:
    Parser(const QString &fileName, const Block &block) : m_fileName(fileName)
    {
        for (const SourceLine &l : block.lines) {
            if (!m_text.isEmpty())
                m_text += QLatin1Char('\n');
            // m_starts[k] is the offset in m_text where the block's k-th line begins and
            // m_numbers[k] its number in the file; both ascend, which fail relies on to turn an
            // offset back into a line and column.
            m_starts << m_text.size();
            m_numbers << l.number;
            m_text += l.text;
        }
    }

    // Set only by fail, as a message naming file, line and column.
    QString error;

    // Fills q from the block, or returns false with error set on the first syntax problem. find
    // skips escaped braces, so only bare braces delimit the answer set; exactly one pair is
    // allowed and no bare brace may stand outside it.
    bool parse(Question &q)
    {
        const QString &s = m_text;
        const qsizetype n = s.size();
        qsizetype pos = skipSpace(0, n);
        // The name runs to the next unescaped "::", so "::Q1::What?{}" gives the name "Q1" and
        // parsing continues at "What?".
        if (QStringView(s).mid(pos).startsWith(u"::")) {
            const qsizetype end = find(pos + 2, n, u"::");
            if (end < 0)
                return fail(pos, QStringLiteral("expected \"::\" to close the question name"));
            q.name = unescape(QStringView(s).mid(pos + 2, end - pos - 2)).trimmed();
            pos = end + 2;
        }
        const qsizetype open = find(pos, n, u"{");
        // Searches only up to the opening brace, or through the whole text when there is none.
        const qsizetype strayClose = find(pos, open < 0 ? n : open, u"}");
        if (strayClose >= 0)
            return fail(strayClose, QStringLiteral("expected \"{\" before \"}\" (write \\} for a brace in a text)"));
        TextFormat format = TextFormat::Moodle;
        // With no answer set, the whole rest is the text, with an optional format tag in front.
        if (open < 0) {
            q.kind = Kind::Description;
            q.typeName = QStringLiteral("description");
            q.text = textOf(QStringView(s).mid(pos), &format);
            return true;
        }
        const qsizetype close = find(open + 1, n, u"}");
        if (close < 0)
            return fail(open, QStringLiteral("expected \"}\" to close the answers that start here"));
        const qsizetype inner = find(open + 1, close, u"{");
        if (inner >= 0)
            return fail(inner, QStringLiteral("expected \"}\" before another \"{\" (write \\{ for a brace in a text)"));
        const qsizetype second = find(close + 1, n, u"{");
        if (second >= 0)
            return fail(second, QStringLiteral("expected one set of answers per question; leave a blank line between questions"));
        const qsizetype stray = find(close + 1, n, u"}");
        if (stray >= 0)
            return fail(stray, QStringLiteral("expected \"{\" before \"}\" (write \\} for a brace in a text)"));

        // Text after the answers makes a missing-word question: the answers stand in the gap.
        QString before = QStringView(s).mid(pos, open - pos).trimmed().toString();
        const QString after = QStringView(s).mid(close + 1).trimmed().toString();
        qsizetype tagLength = 0;
        if (startsWithFormat(before, &format, &tagLength))
            before = before.mid(tagLength);
        // For "The capital is {=Paris} of France." before is "The capital is", after is "of
        // France." and the text becomes "The capital is _____ of France.". The format tag is only
        // recognised in front of the text before the braces.
        const QString raw = after.isEmpty() ? before : before.trimmed() + QStringLiteral(" _____ ") + after;
        q.text = toHtml(unescape(raw).trimmed(), format);
        // The format found for the text is passed on as the default for the answers and feedback.
        return answers(open + 1, close, format, q);
    }

private:
    qsizetype skipSpace(qsizetype from, qsizetype to) const
    {
        while (from < to && m_text[from].isSpace())
            ++from;
        return from;
    }

    // The first `needle` in [from, to) that no backslash escapes, or -1.
    qsizetype find(qsizetype from, qsizetype to, QStringView needle) const
    {
        // Steps over the backslash and the character it escapes, so "\{" never matches "{"; a
        // needle must also end within `to` to match.
        for (qsizetype i = from; i < to;) {
            if (m_text[i] == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (i + needle.size() <= to && QStringView(m_text).mid(i, needle.size()) == needle)
                return i;
            ++i;
        }
        return -1;
    }

    // The nearer of the next unescaped "=" and "~", or -1 when neither occurs; used to cut the
    // answer list into one segment per mark.
    qsizetype findAnswerMark(qsizetype from, qsizetype to) const
    {
        const qsizetype eq = find(from, to, u"=");
        const qsizetype tilde = find(from, to, u"~");
        if (eq < 0)
            return tilde;
        if (tilde < 0)
            return eq;
        return qMin(eq, tilde);
    }

    // A text with an optional "[format]" in front, as HTML; `format` is the
    // format it inherits and, when given in front, the one it sets.
    QString textOf(QStringView raw, TextFormat *format) const
    {
        QString t = raw.trimmed().toString();
        qsizetype tagLength = 0;
        if (startsWithFormat(t, format, &tagLength))
            t = t.mid(tagLength);
        return toHtml(unescape(t).trimmed(), *format);
    }

    // Classifies the question from the text between the braces, [from, to), and fills kind,
    // typeName and, for true/false, short-answer and choice questions, the answers. The checks run
    // in order (empty, numerical, true/false, then mark-led answers), so a later case is reached
    // only when the earlier ones did not match.
    bool answers(qsizetype from, qsizetype to, TextFormat format, Question &q)
    {
        // "####" ends the answers, and what follows is the general feedback, read with a copy of
        // the question format so a tag in it cannot change the answers' format.
        const qsizetype general = find(from, to, u"####");
        const qsizetype end = general >= 0 ? general : to;
        if (general >= 0) {
            TextFormat f = format;
            q.generalFeedback = textOf(QStringView(m_text).mid(general + 4, to - general - 4), &f);
        }
        const qsizetype first = skipSpace(from, end);
        if (first >= end) {
            q.kind = Kind::Essay;
            q.typeName = QStringLiteral("essay");
            return true;
        }
        // No answers are stored for essay or numerical questions; only the first character decides
        // the numerical case.
        if (m_text[first] == QLatin1Char('#')) {
            q.kind = Kind::Numerical;
            q.typeName = QStringLiteral("numerical");
            return true;
        }

        const qsizetype hash = find(first, end, u"#");
        // Uppercased so that "t", "True" and "FALSE" are all recognised.
        const QString head = QStringView(m_text).mid(first, (hash < 0 ? end : hash) - first).trimmed().toString().toUpper();
        if (head == QLatin1String("T") || head == QLatin1String("TRUE") || head == QLatin1String("F")
            || head == QLatin1String("FALSE")) {
            const bool truth = head.startsWith(QLatin1Char('T'));
            // The first feedback is shown for a wrong answer, the second for a right one.
            QString wrong, right;
            if (hash >= 0) {
                const qsizetype hash2 = find(hash + 1, end, u"#");
                TextFormat f = format;
                wrong = textOf(QStringView(m_text).mid(hash + 1, (hash2 < 0 ? end : hash2) - hash - 1), &f);
                if (hash2 >= 0) {
                    f = format;
                    right = textOf(QStringView(m_text).mid(hash2 + 1, end - hash2 - 1), &f);
                }
            }
            q.kind = Kind::TrueFalse;
            q.typeName = QStringLiteral("true/false");
            // For "{T#Not so#Well done}" wrong is "Not so" and right is "Well done"; True, being
            // correct, gets 100 and "Well done", False gets 0 and "Not so".
            q.answers = {{QStringLiteral("True"), truth ? 100.0 : 0.0, truth ? right : wrong},
                         {QStringLiteral("False"), truth ? 0.0 : 100.0, truth ? wrong : right}};
            return true;
        }
        if (m_text[first] != QLatin1Char('=') && m_text[first] != QLatin1Char('~'))
            return fail(first, QStringLiteral("expected \"=\" or \"~\" to start an answer, \"#\" to start a numerical answer, or T or F"));

        // One parsed answer segment before the kind is known; weight stays empty unless a %-weight
        // was written, so the kind can pick the default.
        struct Raw {
            QChar mark;
            qsizetype at;
            std::optional<double> weight;
            QString text;  // unescaped, format tag removed
            TextFormat format;
            QString feedback;
        };
        QList<Raw> raws;
        // Each pass handles the segment from the mark at `at` up to the next unescaped "=" or "~",
        // so such a mark inside a feedback text also starts a new answer. The loop ends once
        // findAnswerMark returns -1.
        for (qsizetype at = first; at >= 0 && at < end;) {
            const qsizetype next = findAnswerMark(at + 1, end);
            const qsizetype segEnd = next < 0 ? end : next;
            Raw r{m_text[at], at, std::nullopt, {}, format, {}};
            qsizetype body = skipSpace(at + 1, segEnd);
            if (body < segEnd && m_text[body] == QLatin1Char('%')) {
                // The closing "%" is searched without regard to escapes and must lie inside this
                // segment; otherwise ok stays false and the answer fails. E.g. "~%-25%Lyon" gives
                // the weight -25 and moves body to "Lyon".
                const qsizetype percent = m_text.indexOf(QLatin1Char('%'), body + 1);
                bool ok = false;
                const double w = (percent > body && percent < segEnd)
                    ? QStringView(m_text).mid(body + 1, percent - body - 1).trimmed().toDouble(&ok)
                    : 0.0;
                if (!ok || w < -100 || w > 100)
                    return fail(body, QStringLiteral("expected a weight from -100 to 100 between %-signs, such as %50% or %-25%"));
                r.weight = w;
                body = percent + 1;
            }
            const qsizetype fb = find(body, segEnd, u"#");
            QString text = QStringView(m_text).mid(body, (fb < 0 ? segEnd : fb) - body).trimmed().toString();
            qsizetype tagLength = 0;
            // A format tag in front of the answer text overrides the question format for this
            // answer and its feedback.
            if (startsWithFormat(text, &r.format, &tagLength))
                text = text.mid(tagLength);
            r.text = unescape(text).trimmed();
            // An answer that is only a mark, a weight or a feedback, such as "= #Good", is
            // rejected.
            if (r.text.isEmpty())
                return fail(at, QStringLiteral("expected the text of the answer after \"%1\"").arg(r.mark));
            if (fb >= 0) {
                TextFormat f = r.format;
                r.feedback = textOf(QStringView(m_text).mid(fb + 1, segEnd - fb - 1), &f);
            }
            raws << r;
            at = next;
        }

        const bool allRight = std::all_of(raws.begin(), raws.end(), [](const Raw &r) { return r.mark == QLatin1Char('='); });
        // Matching questions are recognised here, but their pairs are not stored in q.answers.
        if (allRight && std::any_of(raws.begin(), raws.end(), [](const Raw &r) { return r.text.contains(QLatin1String("->")); })) {
            q.kind = Kind::Matching;
            q.typeName = QStringLiteral("matching");
            return true;
        }
        if (allRight) {
            q.kind = Kind::ShortAnswer;
            q.typeName = QStringLiteral("short answer");
            for (const Raw &r : raws)
                q.answers << Answer{r.text, r.weight.value_or(100.0), r.feedback};
            return true;
        }
        q.kind = Kind::Choice;
        q.typeName = QStringLiteral("multiple choice");
        // Without an "=" answer no single answer is worth the whole mark: several are chosen.
        q.single = std::any_of(raws.begin(), raws.end(), [](const Raw &r) { return r.mark == QLatin1Char('='); });
        for (const Raw &r : raws) {
            // For "{=Paris ~London ~%50%Lyon}" the fractions are 100, 0 and 50 and single is true;
            // for "{~%50%A ~%50%B ~C}" single is false.
            const double fraction = r.weight.value_or(r.mark == QLatin1Char('=') ? 100.0 : 0.0);
            q.answers << Answer{toHtml(r.text, r.format), fraction, r.feedback};
        }
        return true;
    }

    bool fail(qsizetype offset, const QString &what)
    {
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        const qsizetype index = qMax<qsizetype>(0, (it - m_starts.begin()) - 1);
        const int line = m_numbers.value(index);
        const int column = int(offset - m_starts.value(index)) + 1;
        error = located(m_fileName, line, column, what);
        return false;
    }

    QString m_fileName;
    // The block's lines joined with "\n"; every offset in Parser refers to this string.
    QString m_text;
    QList<qsizetype> m_starts;
    QList<int> m_numbers;
};

}  // namespace

// Returns a ReadResult whose file is set only when every block parses; otherwise error holds the
// first decoding or syntax error.
ReadResult readGift(const QByteArray &bytes, const QString &fileName)
{
    ReadResult result;
    const auto text = decodeText(bytes, fileName, &result.error);
    if (!text)
        return result;

    QList<Block> blocks;
    Block current;
    QString bankExtras;
    // A block with no question lines is not kept, and resetting current also clears extras, so an
    // extras comment applies only to the block it appears in.
    auto flush = [&] {
        if (!current.lines.isEmpty())
            blocks << current;
        current = Block();
    };
    const QStringList lines = text->split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            flush();
            continue;
        }
        // Comment lines are left out of the block, so they neither split a question nor add text;
        // for the bank extras tag the last one in the file wins.
        if (trimmed.startsWith(QLatin1String("//"))) {
            const QString comment = trimmed.mid(2).trimmed();
            if (comment.startsWith(kBankExtrasTag))
                bankExtras = comment.mid(kBankExtrasTag.size()).trimmed();
            else if (comment.startsWith(kExtrasTag))
                current.extras = comment.mid(kExtrasTag.size()).trimmed();
            continue;
        }
        // Lines are kept untrimmed; unescape later drops the indentation after each line break.
        current.lines << SourceLine{line, int(i + 1)};
    }
    flush();

    QuestionFile file;
    file.fileName = fileName;
    file.format = QStringLiteral("gift");
    file.bankExtras = bankExtras;
    QString category;
    for (Block &b : blocks) {
        const QString first = b.lines.first().text.trimmed();
        // The category carries over to all following blocks until the next $CATEGORY: line; a
        // block holding only that line adds no question.
        if (first.startsWith(QLatin1String("$CATEGORY:"))) {
            category = first.mid(10).trimmed();
            file.declaredCategories << category;
            b.lines.removeFirst();
            if (b.lines.isEmpty())
                continue;
        }
        Question q;
        // The question's line is the first line after any category line.
        q.line = b.lines.first().number;
        q.category = category;
        q.extras = b.extras;
        Parser parser(fileName, b);
        if (!parser.parse(q)) {
            result.error = parser.error;
            return result;
        }
        file.questions << q;
    }
    result.file = file;
    return result;
}

}  // namespace kz::qfile
