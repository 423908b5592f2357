#include "bankconvert.h"

#include "shell/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>
#include <QXmlStreamWriter>

// A loaded bank as Moodle XML or GIFT. What the formats have a place for goes
// there (category, name, text, answers with their share of the mark,
// explanation as general feedback, clue as hint, diagrams and exhibits as
// embedded files); the rest of a record rides in a comment that other
// platforms skip, so reading the file back gives the same records.

namespace kz {

namespace {

struct Slot {
    QString name;
    bool picture = false;  // a diagram; otherwise an exhibit
    int number = 0;
};

// The diagram and exhibit files of a question found in the resource folder.
QList<Slot> fileSlots(const BankQuestion &q, const QString &resourceFolder, QList<qfile::File> &files,
                      QSet<QString> &seen, QStringList &missing)
{
    QList<Slot> out;
    auto add = [&](const QStringList &slotValues, bool picture) {
        for (int i = 0; i < slotValues.size(); ++i) {
            const QString &name = slotValues[i];
            // Simulator markers, lab names and reserved numbers are not files.
            if (name.isEmpty() || isSimulatorMarker(name) || !name.contains(QLatin1Char('.')) || !isSafeSlotValue(name))
                continue;
            if (!picture && !name.toUpper().contains(QLatin1String(".TXT")))
                continue;
            QFile f(resourceFolder + name);
            if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly)) {
                if (!missing.contains(name))
                    missing << name;
                continue;
            }
            out << Slot{name, picture, i + 1};
            if (!seen.contains(name)) {
                seen.insert(name);
                files << qfile::File{name, f.readAll()};
            }
        }
    };
    add(q.diagrams, true);
    add(q.exhibits, false);
    return out;
}

int correctIn(const BankQuestion &q)
{
    return int(q.correct.size());
}

bool fillIn(const BankQuestion &q)
{
    return q.qtype.left(4).toUpper() == QLatin1String("FILL");
}

// The share of the mark of each answer of a choice question with several right ones.
QString share(int parts, bool right)
{
    return QString::number((right ? 100.0 : -100.0) / parts, 'g', 7);
}

// Our own fields the format has no place for; `qtype` only when reading the
// file back would not give it anyway.
qfile::Extras extrasOf(const BankQuestion &q, const QString &naturalQtype, bool clue)
{
    qfile::Extras e;
    if (q.qtype != naturalQtype)
        e.qtype = q.qtype;
    if (!q.reference.isEmpty())
        e.reference = q.reference;
    if (!q.tutor.isEmpty())
        e.tutor = q.tutor;
    if (clue && !q.clue.isEmpty())
        e.clue = q.clue;
    if (!q.diagrams.isEmpty())
        e.diagrams = q.diagrams;
    if (!q.exhibits.isEmpty())
        e.exhibits = q.exhibits;
    return e;
}

QByteArray bankExtras(const BankData &b)
{
    const QJsonObject o{{QStringLiteral("test_name"), b.test_name},     {QStringLiteral("title_name"), b.title_name},
                        {QStringLiteral("description"), b.description}, {QStringLiteral("version"), b.version},
                        {QStringLiteral("author_email"), b.author_email},
                        {QStringLiteral("feedback_address"), b.feedback_address}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString categoryPath(const BankData &b, int category)
{
    QString name = category >= 1 && category <= b.categories.size() ? b.categories[category - 1].name : QString();
    if (name.isEmpty())
        name = QStringLiteral("General");
    // A name read from a path ("Networking/OSPF") is written as that path, so
    // platforms nest it; one that would not read back so is one category, its
    // slashes doubled.
    const QStringList segments = name.split(QLatin1Char('/'));
    const bool nested = std::all_of(segments.begin(), segments.end(),
                                    [](const QString &s) { return !s.isEmpty() && s == s.simplified(); });
    if (!nested)
        name.replace(QLatin1Char('/'), QLatin1String("//"));
    return QStringLiteral("$course$/top/") + name;
}

// A name for a question without one: the start of its text, as the platforms make it.
QString nameFor(const BankQuestion &q)
{
    if (!q.name.isEmpty())
        return q.name;
    const QString plain = qfile::plainText(q.question);
    QString name = plain.left(60).trimmed();
    return name.isEmpty() ? QStringLiteral("Question") : name;
}

// XML 1.0 has no place for most control characters.
QString xmlText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
            continue;
        }
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// An XML comment may not hold "--"; inside the JSON strings "\u002d" is the same dash.
QString commentSafe(QString json)
{
    while (json.contains(QLatin1String("--")))
        json.replace(QLatin1String("--"), QLatin1String("-\\u002d"));
    return json;
}

void textElement(QXmlStreamWriter &w, const QString &name, const QString &text, const char *format = "html")
{
    w.writeStartElement(name);
    if (format)
        w.writeAttribute(QStringLiteral("format"), QLatin1String(format));
    w.writeTextElement(QStringLiteral("text"), xmlText(text));
    w.writeEndElement();
}

void categoryQuestion(QXmlStreamWriter &w, const QString &path)
{
    w.writeStartElement(QStringLiteral("question"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
    w.writeStartElement(QStringLiteral("category"));
    w.writeTextElement(QStringLiteral("text"), xmlText(path));
    w.writeEndElement();
    w.writeEndElement();
}

QString pluginFile(const QString &name)
{
    return QStringLiteral("@@PLUGINFILE@@/") + QString::fromUtf8(QUrl::toPercentEncoding(name, "()_-. "));
}

// GIFT: the characters with a meaning of their own are escaped, line breaks written as "\n".
QString giftText(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        if (QStringView(u"\\~=#{}:").contains(c)) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c != QLatin1Char('\r')) {
            out += c;
        }
    }
    return out;
}

// An answer or feedback text that starts like a weight or a format tag gets
// its format written in front, so it reads back as text.
QString giftPart(const QString &s)
{
    const QString t = giftText(s);
    return t.startsWith(QLatin1Char('[')) || t.startsWith(QLatin1Char('%')) ? QStringLiteral("[html]") + t : t;
}

}  // namespace

ExportedBank exportMoodleXml(const BankData &bank, const QString &resourceFolder)
{
    ExportedBank out;
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeComment(QLatin1Char(' ') + kz::qfile::kBankExtrasTag + QLatin1Char(' ')
                   + commentSafe(xmlText(QString::fromUtf8(bankExtras(bank)))) + QLatin1Char(' '));
    w.writeStartElement(QStringLiteral("quiz"));
    // Every category first, in the bank's order, so reading back numbers them alike.
    for (int i = 1; i <= bank.categories.size(); ++i)
        categoryQuestion(w, categoryPath(bank, i));
    int current = -1;
    for (const BankQuestion &q : bank.questions) {
        if (q.category != current) {
            categoryQuestion(w, categoryPath(bank, q.category));
            current = q.category;
        }
        // A platform keeps files per question, so each question embeds its own.
        QList<qfile::File> files;
        QSet<QString> embedded;
        const QList<Slot> slotValues = fileSlots(q, resourceFolder, files, embedded, out.missing);
        const bool shortAnswer = fillIn(q);
        const int right = correctIn(q);
        const bool single = q.qtype != QLatin1String("multi_answer") && right <= 1;
        const bool shuffle = q.qtype.toLower() != QLatin1String("no_reorder");
        const QString natural = shortAnswer ? QStringLiteral("fill_in_the_blank")
            : !shuffle                      ? QStringLiteral("no_reorder")
            : single                        ? QStringLiteral("single_answer")
                                            : QStringLiteral("multi_answer");

        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), shortAnswer ? QStringLiteral("shortanswer") : QStringLiteral("multichoice"));
        // A hint is read back trimmed; a clue that would not survive that rides in the comment too.
        const QString extras = qfile::extrasJson(extrasOf(q, natural, q.clue != q.clue.trimmed()));
        if (!extras.isEmpty())
            w.writeComment(QLatin1Char(' ') + qfile::kExtrasTag + QLatin1Char(' ') + commentSafe(xmlText(extras)) + QLatin1Char(' '));
        w.writeStartElement(QStringLiteral("name"));
        w.writeTextElement(QStringLiteral("text"), xmlText(nameFor(q)));
        w.writeEndElement();

        // The pictures show in the question on a platform; reading back puts them in their slotValues again.
        QString text = q.question;
        for (const Slot &s : slotValues) {
            text += s.picture ? QStringLiteral("<p><img src=\"%1\" alt=\"Diagram %2\"></p>").arg(pluginFile(s.name)).arg(s.number)
                              : QStringLiteral("<p><a href=\"%1\">Exhibit %2</a></p>").arg(pluginFile(s.name)).arg(s.number);
        }
        w.writeStartElement(QStringLiteral("questiontext"));
        w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        w.writeTextElement(QStringLiteral("text"), xmlText(text));
        for (const qfile::File &f : files) {
            w.writeStartElement(QStringLiteral("file"));
            w.writeAttribute(QStringLiteral("name"), f.name);
            w.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            w.writeCharacters(QString::fromLatin1(f.data.toBase64()));
            w.writeEndElement();
        }
        w.writeEndElement();
        textElement(w, QStringLiteral("generalfeedback"), q.explanation);
        w.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0.3333333"));
        w.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        if (shortAnswer) {
            // Typed answers are compared without regard to case.
            w.writeTextElement(QStringLiteral("usecase"), QStringLiteral("0"));
        } else {
            w.writeTextElement(QStringLiteral("single"), single ? QStringLiteral("true") : QStringLiteral("false"));
            w.writeTextElement(QStringLiteral("shuffleanswers"), shuffle ? QStringLiteral("true") : QStringLiteral("false"));
            w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        }
        const int wrong = int(q.answers.size()) - right;
        for (int i = 1; i <= q.answers.size(); ++i) {
            const bool isRight = q.correct.contains(i);
            QString fraction = QStringLiteral("0");
            if (shortAnswer || (single && isRight))
                fraction = QStringLiteral("100");
            else if (!single && isRight)
                fraction = share(right, true);
            else if (!single && wrong > 0)
                fraction = share(wrong, false);
            QString answer = q.answers[i - 1];
            if (shortAnswer)
                answer.replace(QLatin1Char('*'), QStringLiteral("\\*"));
            w.writeStartElement(QStringLiteral("answer"));
            w.writeAttribute(QStringLiteral("fraction"), fraction);
            w.writeAttribute(QStringLiteral("format"), shortAnswer ? QStringLiteral("moodle_auto_format") : QStringLiteral("html"));
            w.writeTextElement(QStringLiteral("text"), xmlText(answer));
            textElement(w, QStringLiteral("feedback"), QString());
            w.writeEndElement();
        }
        if (!q.clue.isEmpty())
            textElement(w, QStringLiteral("hint"), q.clue);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    out.text = xml;
    return out;
}

ExportedBank exportGift(const BankData &bank, const QString &resourceFolder)
{
    ExportedBank out;
    QSet<QString> seen;
    QString g;
    g += QStringLiteral("// ") + qfile::kBankExtrasTag + QLatin1Char(' ') + QString::fromUtf8(bankExtras(bank)) + QLatin1Char('\n');
    g += QStringLiteral("// Written by Kavex Zerud: diagrams and exhibits are in the folder beside this file.\n\n");
    for (int i = 1; i <= bank.categories.size(); ++i)
        g += QStringLiteral("$CATEGORY: ") + categoryPath(bank, i) + QStringLiteral("\n\n");
    int current = -1;
    for (const BankQuestion &q : bank.questions) {
        if (q.category != current) {
            g += QStringLiteral("$CATEGORY: ") + categoryPath(bank, q.category) + QStringLiteral("\n\n");
            current = q.category;
        }
        fileSlots(q, resourceFolder, out.files, seen, out.missing);
        const bool shortAnswer = fillIn(q);
        const int right = correctIn(q);
        // "=" marks the one right answer; without one, the shares of the mark say which are right.
        // Answers that are all "=" would read back as a short answer, so a lone answer takes a share too.
        const bool equals = !shortAnswer && right == 1 && q.qtype != QLatin1String("multi_answer") && q.answers.size() > 1;
        const QString natural = shortAnswer ? QStringLiteral("fill_in_the_blank")
            : equals                        ? QStringLiteral("single_answer")
                                            : QStringLiteral("multi_answer");
        const QString extras = qfile::extrasJson(extrasOf(q, natural, true));
        if (!extras.isEmpty())
            g += QStringLiteral("// ") + qfile::kExtrasTag + QLatin1Char(' ') + QString(extras).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n');
        if (!q.name.isEmpty())
            g += QStringLiteral("::") + giftText(q.name) + QStringLiteral("::");
        g += QStringLiteral("[html]") + giftText(q.question) + QStringLiteral(" {\n");
        const int wrong = int(q.answers.size()) - right;
        for (int i = 1; i <= q.answers.size(); ++i) {
            const bool isRight = q.correct.contains(i);
            QString answer = q.answers[i - 1];
            if (shortAnswer) {
                answer.replace(QLatin1Char('*'), QStringLiteral("\\*"));
                g += QStringLiteral("\t=") + giftPart(answer) + QLatin1Char('\n');
            } else if (equals) {
                g += (isRight ? QStringLiteral("\t=") : QStringLiteral("\t~")) + giftPart(answer) + QLatin1Char('\n');
            } else {
                const QString weight = isRight ? share(right, true) : wrong > 0 ? share(wrong, false) : QStringLiteral("0");
                g += QStringLiteral("\t~%") + weight + QLatin1Char('%') + giftPart(answer) + QLatin1Char('\n');
            }
        }
        if (!q.explanation.isEmpty())
            g += QStringLiteral("\t####") + giftPart(q.explanation) + QLatin1Char('\n');
        g += QStringLiteral("}\n\n");
    }
    out.text = g.toUtf8();
    return out;
}

QString writeExport(const ExportedBank &exported, const QString &path)
{
    if (replaceWhole(path, exported.text) != WriteFault::None)
        return QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(path));
    if (exported.files.isEmpty())
        return {};
    const QString folder = giftFilesFolder(path);
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
    for (const qfile::File &f : exported.files) {
        if (replaceWhole(QDir(folder).filePath(f.name), f.data) != WriteFault::None)
            return QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(QDir(folder).filePath(f.name)));
    }
    return {};
}

}  // namespace kz
