/*
 * Reads a Moodle XML question file into a QuestionFile in two passes. Reader first builds a Node
 * tree of the whole document with QXmlStreamReader, rejecting a DOCTYPE, any outermost element but
 * a single <quiz> and nesting deeper than kMaxDepth, and keeping comments for the extras tags.
 * readMoodleXml then walks the <question> children of <quiz> in order: category questions set the
 * category for those after them, and choice, true/false and short-answer questions also get their
 * texts, answers, hints and base64 files decoded. Reader::fail keeps only the first error, which
 * readMoodleXml copies into the result.
 */
#include "questionfile.h"

#include <QXmlStreamReader>

// Moodle XML: <quiz> holds <question type="..."> elements; a question of type
// "category" sets the category of the questions after it. Texts sit in <text>
// children, with a format attribute on their parent; pictures and other files
// are <file> children of the text's parent, base64-encoded.

namespace kz::qfile {

namespace {

constexpr int kMaxDepth = 32;

// An element with its attributes, its own character data (without its children's text), its child
// elements and comments in document order, and where its start tag begins.
struct Node {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QList<Node> children;
    QStringList comments;
    int line = 0;
    int column = 0;

    // The first child with that name, or nullptr; the pointer stays valid only while children is
    // not changed.
    const Node *child(const char *n) const
    {
        for (const Node &c : children) {
            if (c.name == QLatin1String(n))
                return &c;
        }
        return nullptr;
    }
    QList<const Node *> all(const char *n) const
    {
        QList<const Node *> out;
        for (const Node &c : children) {
            if (c.name == QLatin1String(n))
                out << &c;
        }
        return out;
    }
    QString attribute(const char *n) const { return attributes.value(QLatin1String(n)).toString(); }
    // The text of the <text> child, or the element's own text when it has none.
    QString textChild() const
    {
        if (const Node *t = child("text"))
            return t->text;
        return text;
    }
};

// Call readDocument once per Reader; error and topComments are filled as it runs.
class Reader {
public:
    explicit Reader(const QString &fileName) : m_fileName(fileName) {}

    QString error;
    // Comments outside <quiz>, later searched for the bank extras tag.
    QStringList topComments;

    // m_text points at the caller's string so tagStart can look back into the source for start
    // tags.
    bool readDocument(const QString &text, Node &root)
    {
        m_text = &text;
        QXmlStreamReader r(text);
        bool haveRoot = false;
        while (!r.atEnd()) {
            r.readNext();
            switch (r.tokenType()) {
            case QXmlStreamReader::DTD:
                return fail(int(r.lineNumber()), int(r.columnNumber()) + 1,
                            QStringLiteral("expected no DOCTYPE declaration; question files do not need one"));
            case QXmlStreamReader::Comment:
                topComments << r.text().toString();
                break;
            case QXmlStreamReader::StartElement:
                // haveRoot makes a second top-level element an error too, as in "<quiz/><quiz/>".
                if (haveRoot || r.name() != QLatin1String("quiz")) {
                    int line = 0, column = 0;
                    tagStart(r, &line, &column);
                    return fail(line, column, QStringLiteral("expected <quiz> as the outermost element, found <%1>").arg(r.name()));
                }
                haveRoot = true;
                // A false return without a reader error comes from the depth check, whose message
                // fail has already set.
                if (!readElement(r, root, 0))
                    return r.hasError() ? fail(int(r.lineNumber()), int(r.columnNumber()) + 1,
                                               QStringLiteral("not well-formed XML: ") + r.errorString())
                                        : false;
                break;
            default:
                break;
            }
        }
        if (r.hasError())
            return fail(int(r.lineNumber()), int(r.columnNumber()) + 1,
                        QStringLiteral("not well-formed XML: ") + r.errorString());
        if (!haveRoot)
            return fail(int(r.lineNumber()), 0, QStringLiteral("expected a <quiz> element"));
        return true;
    }

    bool fail(int line, int column, const QString &what)
    {
        // Only the first call sets error, so a later, more general message cannot replace the
        // precise one.
        if (error.isEmpty())
            error = located(m_fileName, line, column, what);
        return false;
    }

private:
    // The reader stands after a start tag; messages name where the tag starts.
    void tagStart(const QXmlStreamReader &r, int *line, int *column) const
    {
        // characterOffset stands just past the ">" of the start tag, and the last "<" before it
        // opens that tag, since "<" cannot occur inside an attribute value. The line is the
        // reader's line minus the line breaks inside the tag; the column counts from the character
        // after the previous line break. For "<question" at the start of a line, continued by a
        // type attribute on the next, the line is one less than the reader's and the column is 1.
        const qsizetype end = qsizetype(r.characterOffset());
        const qsizetype start = end > 0 ? m_text->lastIndexOf(QLatin1Char('<'), end - 1) : -1;
        if (start < 0) {
            *line = int(r.lineNumber());
            *column = int(r.columnNumber()) + 1;
            return;
        }
        *line = int(r.lineNumber()) - int(QStringView(*m_text).mid(start, end - start).count(QLatin1Char('\n')));
        *column = int(start - (m_text->lastIndexOf(QLatin1Char('\n'), start - 1) + 1)) + 1;
    }

    // Called on the element's start tag; returns after its end tag.
    bool readElement(QXmlStreamReader &r, Node &node, int depth)
    {
        node.name = r.name().toString();
        node.attributes = r.attributes();
        tagStart(r, &node.line, &node.column);
        while (!r.atEnd()) {
            r.readNext();
            switch (r.tokenType()) {
            case QXmlStreamReader::StartElement: {
                // depth is 0 for <quiz>, so with kMaxDepth at 32 at most 32 levels, <quiz>
                // included, are accepted.
                if (depth + 1 >= kMaxDepth)
                    return fail(int(r.lineNumber()), int(r.columnNumber()) + 1,
                                QStringLiteral("expected elements nested at most %1 deep").arg(kMaxDepth));
                node.children.append(Node());
                if (!readElement(r, node.children.last(), depth + 1))
                    return false;
                break;
            }
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                // Character data can arrive in several pieces, split by child elements or
                // comments, so it is appended.
                node.text += r.text();
                break;
            case QXmlStreamReader::Comment:
                node.comments << r.text().toString();
                break;
            default:
                break;
            }
        }
        // The reader's own error says what it expected; readDocument reports it.
        return !r.hasError();
    }

    QString m_fileName;
    const QString *m_text = nullptr;
};

// Maps the format attribute; a missing or unknown value gives TextFormat::Moodle.
TextFormat formatOf(const Node &n)
{
    const QString f = n.attribute("format");
    if (f == QLatin1String("html"))
        return TextFormat::Html;
    if (f == QLatin1String("plain_text"))
        return TextFormat::Plain;
    if (f == QLatin1String("markdown"))
        return TextFormat::Markdown;
    return TextFormat::Moodle;
}

// The node's text converted with the node's own format attribute; an absent node gives an empty
// string.
QString htmlOf(const Node *n)
{
    return n ? toHtml(n->textChild().trimmed(), formatOf(*n)) : QString();
}

// Accepts "true", "1", "false" and "0" in any case and with surrounding whitespace; an absent node
// or any other value gives `otherwise`.
bool truthOf(const Node *n, bool otherwise)
{
    if (!n)
        return otherwise;
    const QString v = n->text.trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    return otherwise;
}

// Some kinds accept two type names; any other type gives Kind::Other and is still kept as a
// question.
Kind kindOf(const QString &type)
{
    if (type == QLatin1String("multichoice"))
        return Kind::Choice;
    if (type == QLatin1String("truefalse"))
        return Kind::TrueFalse;
    if (type == QLatin1String("shortanswer"))
        return Kind::ShortAnswer;
    if (type == QLatin1String("match") || type == QLatin1String("matching"))
        return Kind::Matching;
    if (type == QLatin1String("numerical"))
        return Kind::Numerical;
    if (type == QLatin1String("essay"))
        return Kind::Essay;
    if (type == QLatin1String("description"))
        return Kind::Description;
    if (type == QLatin1String("cloze") || type == QLatin1String("multianswer"))
        return Kind::Cloze;
    return Kind::Other;
}

// The rest of the first trimmed comment starting with `tag`; later matches are ignored.
QString extrasOf(const QStringList &comments, const QString &tag)
{
    for (const QString &c : comments) {
        const QString t = c.trimmed();
        if (t.startsWith(tag))
            return t.mid(tag.size()).trimmed();
    }
    return {};
}

}  // namespace

ReadResult readMoodleXml(const QByteArray &bytes, const QString &fileName)
{
    ReadResult result;
    const auto text = decodeText(bytes, fileName, &result.error);
    if (!text)
        return result;
    Reader reader(fileName);
    Node root;
    if (!reader.readDocument(*text, root)) {
        result.error = reader.error;
        return result;
    }

    QuestionFile file;
    file.fileName = fileName;
    file.format = QStringLiteral("moodlexml");
    // Comments directly inside <quiz> count as well as those outside it, with the outside ones
    // searched first.
    file.bankExtras = extrasOf(reader.topComments + root.comments, kBankExtrasTag);

    // Files go with the text element they belong to.
    auto filesOf = [&](const Node *n, QList<File> &out) {
        if (!n)
            return true;
        for (const Node *f : n->all("file")) {
            const QString name = f->attribute("name").trimmed();
            if (name.isEmpty())
                return reader.fail(f->line, f->column, QStringLiteral("expected a name attribute on <file>"));
            const QString encoding = f->attribute("encoding");
            if (!encoding.isEmpty() && encoding != QLatin1String("base64"))
                return reader.fail(f->line, f->column,
                                   QStringLiteral("expected encoding=\"base64\" on the file \"%1\"").arg(name));
            QByteArray data = f->text.toLatin1();
            // Layout whitespace inside the base64 data is removed first, because decoding aborts
            // on any character outside the encoding.
            data.replace(' ', "").replace('\n', "").replace('\t', "");
            const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return reader.fail(f->line, f->column, QStringLiteral("expected base64 data in the file \"%1\"").arg(name));
            out << File{name, *decoded};
        }
        return true;
    };

    QString category;
    // Only <question> children of <quiz> are read; other elements are skipped.
    for (const Node &qn : root.children) {
        if (qn.name != QLatin1String("question"))
            continue;
        const QString type = qn.attribute("type").trimmed();
        if (type.isEmpty()) {
            reader.fail(qn.line, qn.column, QStringLiteral("expected a type attribute on <question>, such as type=\"multichoice\""));
            result.error = reader.error;
            return result;
        }
        if (type == QLatin1String("category")) {
            const Node *c = qn.child("category");
            // A category question without a <category> child resets the category to empty, and
            // that empty name is still recorded as declared.
            category = c ? c->textChild().trimmed() : QString();
            file.declaredCategories << category;
            continue;
        }
        Question q;
        q.kind = kindOf(type);
        // typeName keeps the type as written, so an unknown type stays visible next to
        // Kind::Other.
        q.typeName = type;
        q.line = qn.line;
        q.category = category;
        q.extras = extrasOf(qn.comments, kExtrasTag);
        if (const Node *n = qn.child("name"))
            q.name = n->textChild().trimmed();
        // Other kinds keep only their name, category, extras and position; their texts and files
        // are not read.
        if (q.kind == Kind::Choice || q.kind == Kind::TrueFalse || q.kind == Kind::ShortAnswer) {
            const Node *qt = qn.child("questiontext");
            if (!qt) {
                reader.fail(qn.line, qn.column, QStringLiteral("expected <questiontext> in this %1 question").arg(type));
                result.error = reader.error;
                return result;
            }
            q.text = htmlOf(qt);
            const Node *gf = qn.child("generalfeedback");
            q.generalFeedback = htmlOf(gf);
            // Files of the question text go to q.files; those of feedback, answers and hints go to
            // q.otherFiles.
            bool ok = filesOf(qt, q.files) && filesOf(gf, q.otherFiles);
            for (const Node *a : qn.all("answer")) {
                if (!ok)
                    break;
                Answer answer;
                const QString fraction = a->attribute("fraction").trimmed();
                bool number = true;
                // A missing fraction counts as 0; fraction="50" gives 50, while "abc" or "150"
                // stops the read with an error.
                answer.fraction = fraction.isEmpty() ? 0.0 : fraction.toDouble(&number);
                if (!number || answer.fraction < -100 || answer.fraction > 100) {
                    ok = reader.fail(a->line, a->column,
                                     QStringLiteral("expected a number from -100 to 100 in fraction=\"%1\"").arg(fraction));
                    break;
                }
                // A short answer is what the candidate types, not markup.
                answer.text = q.kind == Kind::ShortAnswer ? a->textChild().trimmed() : htmlOf(a);
                const Node *fb = a->child("feedback");
                answer.feedback = htmlOf(fb);
                // ok is checked before the next answer and after the loops, so the first file
                // error ends reading the question.
                ok = filesOf(a, q.otherFiles) && filesOf(fb, q.otherFiles);
                q.answers << answer;
            }
            for (const Node *h : qn.all("hint")) {
                if (!ok)
                    break;
                const QString hint = htmlOf(h);
                // An empty hint is dropped, but its files are still read.
                if (!hint.isEmpty())
                    q.hints << hint;
                ok = filesOf(h, q.otherFiles);
            }
            if (!ok) {
                result.error = reader.error;
                return result;
            }
            // Both default to true when the element is missing or holds no recognised truth value.
            q.single = truthOf(qn.child("single"), true);
            q.shuffle = truthOf(qn.child("shuffleanswers"), true);
            if (q.kind == Kind::TrueFalse) {
                // Whatever the order and case in the file: "True" first, then "False".
                Answer t{QStringLiteral("True"), 0, {}}, f{QStringLiteral("False"), 0, {}};
                for (const Answer &a : q.answers) {
                    // For answers "FALSE" with fraction 100 and "true" with 0, the result is True
                    // with 0 then False with 100. An answer naming neither word is dropped, and a
                    // side with no answer keeps fraction 0 and no feedback.
                    const QString word = plainText(a.text).toLower();
                    if (word == QLatin1String("true"))
                        t = Answer{t.text, a.fraction, a.feedback};
                    else if (word == QLatin1String("false"))
                        f = Answer{f.text, a.fraction, a.feedback};
                }
                q.answers = {t, f};
            }
        }
        file.questions << q;
    }
    result.file = file;
    return result;
}

}  // namespace kz::qfile
