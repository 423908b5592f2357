/*
 * Turns a question file read from another quiz format into a bank, and turns the program's records
 * back into a bank. convertQuestionFile runs each question through convertOne, which cleans its
 * texts, sets its answers and correct positions, places its embedded files in a shared FilePool
 * and rewrites their references. The kept questions are then limited to the category and record
 * tables and to a multiple of four, and only the pooled files they still refer to are returned.
 * parseExtras and extrasJson read and write the optional per-question JSON fields that override
 * what the conversion would choose.
 */
#include "bankconvert.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace kz {

namespace qfile {

// An empty or blank text returns the Extras as constructed. A key of the wrong type, or a slot
// list longer than kSlots, sets valid to false without stopping the other keys from being read,
// and an absent key leaves its field unset.
Extras parseExtras(const QString &json)
{
    Extras e;
    if (json.trimmed().isEmpty())
        return e;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        e.valid = false;
        return e;
    }
    const QJsonObject o = doc.object();
    auto text = [&](const char *key, std::optional<QString> &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString())
            e.valid = false;
        else
            out = v.toString();
    };
    auto slotValues = [&](const char *key, std::optional<QStringList> &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray() || v.toArray().size() > kSlots) {
            e.valid = false;
            return;
        }
        QStringList l;
        for (const QJsonValue &s : v.toArray()) {
            if (!s.isString()) {
                e.valid = false;
                return;
            }
            l << s.toString();
        }
        out = l;
    };
    text("qtype", e.qtype);
    text("reference", e.reference);
    text("clue", e.clue);
    text("tutor", e.tutor);
    slotValues("diagrams", e.diagrams);
    slotValues("exhibits", e.exhibits);
    return e;
}

// Writes only the fields that are set, so a field that was unset stays unset when parseExtras
// reads the result; with no field set, the result is an empty string.
QString extrasJson(const Extras &e)
{
    QJsonObject o;
    auto text = [&](const char *key, const std::optional<QString> &v) {
        if (v)
            o[QLatin1String(key)] = *v;
    };
    text("qtype", e.qtype);
    text("reference", e.reference);
    text("clue", e.clue);
    text("tutor", e.tutor);
    if (e.diagrams)
        o[QStringLiteral("diagrams")] = QJsonArray::fromStringList(*e.diagrams);
    if (e.exhibits)
        o[QStringLiteral("exhibits")] = QJsonArray::fromStringList(*e.exhibits);
    if (o.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace qfile

bool isReservedFileName(const QString &name)
{
    // Compared in lower case, so "Bank.JSON" counts as reserved too.
    static const QSet<QString> reserved = {QStringLiteral("bank.json"), QStringLiteral("import.json"),
                                           QStringLiteral("blank.htm"), QStringLiteral("question.gif"),
                                           QStringLiteral("question_active.gif")};
    return reserved.contains(name.toLower());
}

bool isSafeSlotValue(const QString &value)
{
    if (value.isEmpty())
        return true;
    // The leading-dot test rules out "." and "..", and with no slash or backslash a value is a
    // single name within the bank's folder.
    if (value.size() > 255 || value.startsWith(QLatin1Char('.')) || value.contains(QLatin1Char('/'))
        || value.contains(QLatin1Char('\\')) || isReservedFileName(value))
        return false;
    return std::none_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

namespace {

bool isPicture(const QString &name)
{
    static const QSet<QString> kinds = {QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("webp")};
    return kinds.contains(QFileInfo(name).suffix().toLower());
}

bool isExhibit(const QString &name)
{
    return QFileInfo(name).suffix().toLower() == QLatin1String("txt");
}

// The bank's folder keeps pictures and text exhibits only: the pages and the
// desktop open what lies there, and nothing else is a question's to bring.
bool isKeptFileKind(const QString &name)
{
    return isPicture(name) || isExhibit(name);
}

// A file name from another platform as a plain name in the bank's folder.
QString safeFileName(const QString &name)
{
    // Example: "C:\pics\my pic.png" keeps only "my pic.png" and becomes "my_pic.png"; "..." loses
    // all its dots and becomes "file".
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString out;
    for (QChar c : base) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringView(u"._-()").contains(c);
        out += plain ? c : QLatin1Char('_');
    }
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out = out.trimmed();
    // A name over 100 characters keeps its first 90 characters and up to 9 characters of its
    // suffix, so a 120-character name ending in ".png" comes to 94 characters.
    if (out.size() > 100)
        out = out.left(90) + QLatin1Char('.') + QFileInfo(out).suffix().left(9);
    return out.isEmpty() ? QStringLiteral("file") : out;
}

// The files of all questions in one folder: equal names with different
// contents are told apart, equal files are kept once.
class FilePool {
public:
    // Names are compared in lower case. A file whose name is taken by different data, or is
    // reserved, gets "_2", "_3" and so on after the base of its wanted name. A file whose name or
    // numbered name already holds the same data gets that name back and adds nothing. Example: two
    // different "a.png" files become "a.png" and "a_2.png", and a third equal to the second
    // returns "a_2.png".
    QString place(const qfile::File &f)
    {
        const QString wanted = safeFileName(f.name);
        QString name = wanted;
        for (int n = 2;; ++n) {
            const auto it = m_index.constFind(name.toLower());
            if (it == m_index.constEnd() && !isReservedFileName(name))
                break;
            if (it != m_index.constEnd() && files[*it].data == f.data)
                return files[*it].name;
            const QFileInfo info(wanted);
            name = info.completeBaseName() + QStringLiteral("_%1").arg(n)
                + (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
        }
        m_index.insert(name.toLower(), files.size());
        files << qfile::File{name, f.data};
        return name;
    }
    // Every placed file, once, under its final name; convertQuestionFile later keeps only the
    // files a kept question refers to.
    QList<qfile::File> files;

private:
    QHash<QString, qsizetype> m_index;
};

const QString kPluginFile = QStringLiteral("@@PLUGINFILE@@/");

QString decodedName(const QString &encoded)
{
    // References in the HTML are percent-encoded; decoding them lets each one be looked up by the
    // file's plain name.
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

// Takes out the picture or link of each file now held in a diagram or
// exhibit slot (with the paragraph around it, when it held nothing else), and
// points every other reference at the file's name in the bank's folder.
QString placeReferences(QString html, const QHash<QString, QString> &finalNames, const QSet<QString> &inSlots)
{
    static const QRegularExpression element(QStringLiteral(R"(<img\b[^>]*>|<a\b[^>]*>.*?</a>)"),
                                            QRegularExpression::DotMatchesEverythingOption
                                                | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reference(QStringLiteral(R"(@@PLUGINFILE@@/([^"'\s<>?#]+))"));
    static const QRegularExpression openPara(QStringLiteral(R"(<p>\s*$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closePara(QStringLiteral(R"(^\s*</p>)"), QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(kPluginFile))
        return html;
    // This first pass runs only when some file went into a slot. Each img element or link is
    // checked by its first reference; when that reference names a slotted file the element is
    // dropped, and when the element sat alone between "<p>" and "</p>" those tags are dropped too.
    if (!inSlots.isEmpty()) {
        QString out;
        qsizetype last = 0;
        for (auto it = element.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const auto ref = reference.match(m.captured(0));
            if (!ref.hasMatch() || !inSlots.contains(decodedName(ref.captured(1))))
                continue;
            QString before = html.mid(last, m.capturedStart() - last);
            qsizetype end = m.capturedEnd();
            const auto open = openPara.match(before);
            const auto close = closePara.match(QStringView(html).mid(end));
            if (open.hasMatch() && close.hasMatch()) {
                before.chop(open.capturedLength());
                end += close.capturedLength();
            }
            out += before;
            last = end;
        }
        out += html.mid(last);
        html = out;
    }
    QString out;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString name = decodedName(m.captured(1));
        out += html.mid(last, m.capturedStart() - last);
        // Each remaining reference becomes the file's final name, percent-encoded except for
        // "()_-. "; a name missing from finalNames gets its safeFileName. Example:
        // "@@PLUGINFILE@@/my%20pic.png" decodes to "my pic.png" and, if the pool placed that file
        // as "my_pic.png", is written as "my_pic.png".
        out += QString::fromUtf8(QUrl::toPercentEncoding(finalNames.value(name, safeFileName(name)), "()_-. "));
        last = m.capturedEnd();
    }
    out += html.mid(last);
    return out;
}

// True when a short answer holds the "*" wildcard (a "\*" is a plain star).
bool hasWildcard(const QString &answer)
{
    for (qsizetype i = 0; i < answer.size(); ++i) {
        // A backslash skips the character after it: "a\*b" has no wildcard, while "a*b" has one.
        if (answer[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (answer[i] == QLatin1Char('*'))
            return true;
    }
    return false;
}

// Control characters have no place in a question and none in the XML we
// write; they are dropped so every bank reads back as it was written.
QString clean(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const ushort u = c.unicode();
        // CR is dropped with the other controls while tab and LF stay, so "a\r\nb" becomes "a\nb";
        // U+FFFE and U+FFFF are dropped as well.
        if ((u < 0x20 && u != 0x09 && u != 0x0A) || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// A converted record with what convertQuestionFile still needs: its category by name, before the
// category's index is known, and the source line and name used if it is skipped later.
struct Candidate {
    BankQuestion q;
    QString categoryName;
    int line = 0;
    QString name;
};

QString kindReason(const qfile::Question &q)
{
    // An empty reason means the kind can become a record; every kind not listed here falls to the
    // default.
    switch (q.kind) {
    case qfile::Kind::Description:
        return QStringLiteral("a description, not a question");
    case qfile::Kind::Matching:
        return QStringLiteral("matching questions cannot be held by a record");
    case qfile::Kind::Numerical:
        return QStringLiteral("numerical questions cannot be held by a record");
    case qfile::Kind::Essay:
        return QStringLiteral("essay questions cannot be held by a record");
    case qfile::Kind::Cloze:
        return QStringLiteral("embedded-answer (cloze) questions cannot be held by a record");
    case qfile::Kind::Other:
        return QStringLiteral("\"%1\" questions cannot be held by a record").arg(q.typeName);
    default:
        return {};
    }
}

QString naturalQtype(const qfile::Question &q)
{
    // The tests run in order, so a choice question without shuffling is "no_reorder" even when
    // several answers are right, and a true/false question ends at "single_answer".
    if (q.kind == qfile::Kind::ShortAnswer)
        return QStringLiteral("fill_in_the_blank");
    if (q.kind == qfile::Kind::Choice && !q.shuffle)
        return QStringLiteral("no_reorder");
    if (q.kind == qfile::Kind::Choice && !q.single)
        return QStringLiteral("multi_answer");
    return QStringLiteral("single_answer");
}

// A question with the control characters of all its texts dropped, and
// the blanks they may have hidden at either end.
qfile::Question cleaned(const qfile::Question &q)
{
    qfile::Question c = q;
    auto tidy = [](QString &s) { s = clean(s).trimmed(); };
    // Only these texts are tidied; the extras JSON and the files are left as the reader gave them.
    for (QString *text : {&c.name, &c.text, &c.generalFeedback, &c.category})
        tidy(*text);
    for (qfile::Answer &a : c.answers) {
        tidy(a.text);
        tidy(a.feedback);
    }
    for (QString &h : c.hints)
        tidy(h);
    return c;
}

// One question as a record, or the reason it cannot be one.
QString convertOne(const qfile::Question &raw, FilePool &pool, QStringList &besideSource, Candidate &out)
{
    const qfile::Question in = cleaned(raw);
    const QString kind = kindReason(in);
    // A non-empty return is the reason the question is skipped; an empty return means out.q and
    // out.categoryName are set.
    if (!kind.isEmpty())
        return kind;
    const qfile::Extras extras = qfile::parseExtras(in.extras);
    if (!extras.valid)
        return QStringLiteral("its kavex-zerud comment is not a valid field list");
    BankQuestion &b = out.q;
    QList<qfile::Answer> answers;
    if (in.kind == qfile::Kind::ShortAnswer) {
        // For a short-answer question only answers with a positive fraction count, and each one
        // becomes a correct position; "\*" is turned back into a plain star once no wildcard has
        // been found.
        for (const qfile::Answer &a : in.answers) {
            if (a.fraction <= 0)
                continue;
            if (hasWildcard(a.text))
                return QStringLiteral("an accepted answer uses the * wildcard, which typed answers are not matched with");
            qfile::Answer plain = a;
            plain.text.replace(QStringLiteral("\\*"), QStringLiteral("*"));
            answers << plain;
        }
        if (answers.isEmpty())
            return QStringLiteral("no answer is accepted");
        if (answers.size() > kAnswerPositions)
            return QStringLiteral("%1 accepted answers; at most %2 fit").arg(answers.size()).arg(kAnswerPositions);
        for (int i = 1; i <= answers.size(); ++i)
            b.correct << i;
    } else {
        // Blank answers are dropped first, so correct positions count only the answers that are
        // kept.
        for (const qfile::Answer &a : in.answers) {
            if (!a.text.trimmed().isEmpty())
                answers << a;
        }
        if (answers.isEmpty())
            return QStringLiteral("the question has no answers");
        if (answers.size() > kAnswerPositions)
            return QStringLiteral("%1 answers; at most %2 fit").arg(answers.size()).arg(kAnswerPositions);
        const bool one = in.kind == qfile::Kind::TrueFalse || in.single;
        for (int i = 1; i <= answers.size(); ++i) {
            const double f = answers[i - 1].fraction;
            // A single choice or true/false answer needs a full mark, and 99.99 allows for a
            // rounded 100; a multiple choice takes any positive fraction. Example: fractions 50,
            // 50 and -100 give positions 1 and 2, but as a single choice, 50 and 50 give none.
            if (one ? f >= 99.99 : f > 0)
                b.correct << i;
        }
        if (one && b.correct.size() > 1)
            return QStringLiteral("several answers are fully right where only one may be chosen");
    }
    for (const qfile::Answer &a : answers)
        b.answers << a.text;
    b.qtype = extras.qtype.value_or(naturalQtype(in));

    // Files of the question text become its diagrams and exhibits.
    for (const qfile::File &f : in.files + in.otherFiles) {
        if (!isKeptFileKind(f.name))
            return QStringLiteral("it embeds \"%1\", a kind of file a bank does not keep (pictures and .txt exhibits only)")
                .arg(f.name);
    }
    QHash<QString, QString> finalNames;
    for (const qfile::File &f : in.files)
        finalNames.insert(f.name, pool.place(f));
    for (const qfile::File &f : in.otherFiles)
        finalNames.insert(f.name, pool.place(f));
    QSet<QString> inSlots;
    // A slot value that names an embedded file takes that file's pool name and marks it as shown
    // in a slot. Any other value with a dot is a file expected beside the source and is reported
    // in besideSource. A value with no dot is passed through unchanged.
    auto fromExtras = [&](const std::optional<QStringList> &given, QStringList &slotValues) {
        for (const QString &v : *given) {
            // Markers, lab names and reserved numbers have no dot; files are pictures or text.
            if (!isSafeSlotValue(v) || (v.contains(QLatin1Char('.')) && !isKeptFileKind(v)))
                return false;
            slotValues << finalNames.value(v, v);
            if (finalNames.contains(v))
                inSlots.insert(v);
            else if (v.contains(QLatin1Char('.')))
                besideSource << v;
        }
        return true;
    };
    if (extras.diagrams && !fromExtras(extras.diagrams, b.diagrams))
        return QStringLiteral("a diagram names a file outside the bank's folder or of a kind it does not keep");
    if (extras.exhibits && !fromExtras(extras.exhibits, b.exhibits))
        return QStringLiteral("an exhibit names a file outside the bank's folder or of a kind it does not keep");
    // When the extras give no slot list, the pictures and .txt files of the question text fill the
    // slots in order, up to kSlots; files beyond that stay as references in the text.
    for (const qfile::File &f : in.files) {
        if (!extras.diagrams && isPicture(f.name) && b.diagrams.size() < kSlots) {
            b.diagrams << finalNames.value(f.name);
            inSlots.insert(f.name);
        } else if (!extras.exhibits && isExhibit(f.name) && b.exhibits.size() < kSlots) {
            b.exhibits << finalNames.value(f.name);
            inSlots.insert(f.name);
        }
    }
    // value(0) is empty when there is no diagram, so only a record whose first diagram is a
    // simulator marker may have no correct answer.
    if (b.correct.isEmpty() && !isSimulatorMarker(b.diagrams.value(0)))
        return QStringLiteral("no answer is right");

    auto place = [&](const QString &html) { return placeReferences(html, finalNames, inSlots); };
    b.question = place(in.text);
    for (QString &a : b.answers)
        a = place(a);
    // General feedback first, then what each answer's feedback says.
    b.explanation = place(in.generalFeedback);
    // Example: feedback "Right" on answer "Paris" adds "<ul><li>Paris: Right</li></ul>" after the
    // general feedback; answers with blank feedback add nothing.
    QString items;
    for (const qfile::Answer &a : answers) {
        if (!a.feedback.trimmed().isEmpty())
            items += QStringLiteral("<li>") + place(a.text) + QStringLiteral(": ") + place(a.feedback) + QStringLiteral("</li>");
    }
    if (!items.isEmpty())
        b.explanation += QStringLiteral("<ul>") + items + QStringLiteral("</ul>");
    QStringList hints;
    for (const QString &h : in.hints)
        hints << place(h);
    // A clue in the extras replaces the hints, which are otherwise joined with "<br>".
    b.clue = extras.clue.value_or(hints.join(QStringLiteral("<br>")));
    b.reference = extras.reference.value_or(QString());
    b.tutor = extras.tutor.value_or(QString());

    // These fields may come from the extras, which cleaned did not touch.
    for (QString *text : {&b.clue, &b.reference, &b.tutor, &b.qtype})
        *text = clean(*text);

    const QString plain = qfile::plainText(b.question);
    // The name is kept only for a question whose plain text exceeds kLongQuestionText and does not
    // already begin with that name.
    if (!in.name.isEmpty() && plain.size() > kLongQuestionText && !plain.startsWith(in.name))
        b.name = in.name;
    out.categoryName = qfile::categoryName(in.category);
    if (out.categoryName.isEmpty())
        out.categoryName = QStringLiteral("General");
    return {};
}

}  // namespace

ConvertedBank convertQuestionFile(const qfile::QuestionFile &file, const QString &title)
{
    ConvertedBank out;
    BankData &bank = out.bank;
    bank.file = file.fileName;
    bank.test_name = bank.title_name = title;
    bank.description = QStringLiteral("Questions from ") + file.fileName;
    bank.version = QStringLiteral("1.0");
    // The file's bank extras replace the defaults field by field, and only non-blank strings are
    // taken; text that is not a JSON object leaves every default in place.
    if (!file.bankExtras.isEmpty()) {
        const QJsonObject h = QJsonDocument::fromJson(file.bankExtras.toUtf8()).object();
        auto take = [&](const char *key, QString &field) {
            const QJsonValue v = h.value(QLatin1String(key));
            if (v.isString() && !v.toString().trimmed().isEmpty())
                field = v.toString();
        };
        take("test_name", bank.test_name);
        take("title_name", bank.title_name);
        take("description", bank.description);
        take("version", bank.version);
        take("author_email", bank.author_email);
        take("feedback_address", bank.feedback_address);
    }

    FilePool pool;
    QList<Candidate> candidates;
    // A reason from convertOne is recorded rather than stopping the conversion, so a bad question
    // skips only itself.
    for (const qfile::Question &q : file.questions) {
        Candidate c;
        c.line = q.line;
        c.name = q.name;
        const QString reason = convertOne(q, pool, out.besideSource, c);
        if (!reason.isEmpty())
            out.skipped << SkippedQuestion{q.line, q.name, reason};
        else
            candidates << c;
    }

    // Categories in the order the file sets them, then any it only uses.
    QStringList order;
    for (const QString &path : file.declaredCategories) {
        QString name = qfile::categoryName(path);
        if (name.isEmpty())
            name = QStringLiteral("General");
        if (!order.contains(name))
            order << name;
    }
    QSet<QString> used;
    for (const Candidate &c : candidates) {
        used.insert(c.categoryName);
        if (!order.contains(c.categoryName))
            order << c.categoryName;
    }
    // Categories that no converted question uses are removed, then only the first kMaxCategories
    // stay; questions in the others are skipped below.
    order.erase(std::remove_if(order.begin(), order.end(), [&](const QString &n) { return !used.contains(n); }), order.end());
    const QStringList fitting = order.mid(0, kMaxCategories);

    QList<Candidate> kept;
    // Candidates are taken in file order, so the kept records are the first kMaxQuestions that
    // belong to a fitting category.
    for (const Candidate &c : candidates) {
        if (!fitting.contains(c.categoryName))
            out.skipped << SkippedQuestion{c.line, c.name,
                                           QStringLiteral("its category \"%1\" would be one more than the %2 a bank holds")
                                               .arg(c.categoryName).arg(kMaxCategories)};
        else if (kept.size() >= kMaxQuestions)
            out.skipped << SkippedQuestion{c.line, c.name,
                                           QStringLiteral("the bank is full: it holds %1 questions").arg(kMaxQuestions)};
        else
            kept << c;
    }
    // The bank is asked in four quizzes of equal size: a rest of one to three would never be asked.
    while (kept.size() % 4 != 0) {
        // Example: 10 kept questions lose the last two, so leftOver is 2 and 8 records remain.
        ++out.leftOver;
        const Candidate c = kept.takeLast();
        out.skipped << SkippedQuestion{c.line, c.name,
                                       QStringLiteral("left out so the bank splits evenly into Quizzes A to D "
                                                      "(a bank holds a multiple of 4 questions)")};
    }

    QStringList names;
    // Trimming to a multiple of four can empty a category, so only categories that still hold a
    // kept question get an index; indexes are 1-based, and each category's count is the number of
    // records in it.
    for (const QString &n : fitting) {
        if (std::any_of(kept.begin(), kept.end(), [&](const Candidate &c) { return c.categoryName == n; }))
            names << n;
    }
    for (const QString &n : names)
        bank.categories << BankCategory{n, 0};
    for (Candidate &c : kept) {
        c.q.category = int(names.indexOf(c.categoryName)) + 1;
        ++bank.categories[c.q.category - 1].count;
        bank.questions << c.q;
    }
    // The number of records kept, a multiple of 4 after the trimming above.
    bank.question_count = int(bank.questions.size());
    // Only the files the kept questions refer to.
    for (const qfile::File &f : pool.files) {
        // Files of questions skipped after their files were placed are still in the pool and are
        // dropped here. Pool names hold only characters that placeReferences leaves unencoded, so
        // a plain substring test finds them in the rewritten HTML.
        bool needed = false;
        for (const BankQuestion &q : bank.questions) {
            if (q.diagrams.contains(f.name) || q.exhibits.contains(f.name) || q.question.contains(f.name)
                || q.explanation.contains(f.name) || q.clue.contains(f.name)
                || std::any_of(q.answers.begin(), q.answers.end(), [&](const QString &a) { return a.contains(f.name); })) {
                needed = true;
                break;
            }
        }
        if (needed)
            out.files << f;
    }
    out.besideSource.removeDuplicates();
    // A stable sort by source line puts the skip reports in file order, while reports for one line
    // keep the order they were added in.
    std::stable_sort(out.skipped.begin(), out.skipped.end(),
                     [](const SkippedQuestion &a, const SkippedQuestion &b) { return a.line < b.line; });
    return out;
}

// Reads the program's tables back into a bank, the reverse of fillBank; counts taken from the
// tables are first clamped to the table sizes.
BankData bankFromRecords(const QuestionTable &questions, const TestHeader &header, const CategoryTable &cats)
{
    BankData b;
    b.author_email = header.author_email;
    b.feedback_address = header.feedback_address;
    b.description = header.description;
    b.product_number = header.product_number;
    b.test_number = header.test_number;
    b.test_name = header.test_name;
    b.version = header.version;
    b.title_name = header.title_name;
    const int catCount = qBound(0, int(cats.cat_count), kMaxCategories);
    for (int i = 1; i <= catCount; ++i)
        b.categories << BankCategory{cats.cat_names[i], 0};
    const int count = qBound(0, int(header.question_count), kMaxQuestions);
    for (int n = 1; n <= count && n < int(questions.size()); ++n) {
        const QuestionRecord &r = questions[n];
        BankQuestion q;
        q.category = r.category;
        // A category index outside 1..catCount is kept in the question but counted in no category.
        if (q.category >= 1 && q.category <= catCount)
            ++b.categories[q.category - 1].count;
        q.qtype = r.qtype;
        q.question = r.question;
        const int answers = answerCount(r);
        for (int i = 1; i <= answers; ++i) {
            q.answers << r.answers[i];
            // Only answer positions up to answerCount(r) are read, and a correct flag counts only
            // when it is exactly 1.
            if (r.correct[i] == 1)
                q.correct << i;
        }
        q.explanation = r.explanation;
        q.reference = r.reference;
        q.clue = r.clue;
        q.tutor = r.tutor;
        q.name = r.name;
        auto slotValues = [](const std::array<QString, kSlots + 1> &from) {
            QStringList l;
            for (int i = 1; i <= kSlots; ++i)
                l << from[i];
            // Trailing empty slots are dropped, so a question with no slots filled gets an empty
            // list, while an empty slot between filled ones keeps its place.
            while (!l.isEmpty() && l.last().isEmpty())
                l.removeLast();
            return l;
        };
        q.diagrams = slotValues(r.diagrams);
        q.exhibits = slotValues(r.exhibits);
        b.questions << q;
    }
    // Set from the records actually read, which may be fewer than the header's count when that
    // count exceeds the table.
    b.question_count = int(b.questions.size());
    return b;
}

QString giftFilesFolder(const QString &giftPath)
{
    const QFileInfo info(giftPath);
    // Example: "/x/quiz.gift" gives "/x/quiz_files", and "quiz.v2.gift" gives "quiz.v2_files" in
    // the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_files"));
}

}  // namespace kz
