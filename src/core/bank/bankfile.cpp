#include "bankfile.h"

#include "records.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace kz {

namespace {

struct Reader {
    QString file;
    QString error;

    bool fail(const QString &where, const QString &what)
    {
        if (error.isEmpty())
            error = file + QStringLiteral(": ") + (where.isEmpty() ? QString() : where + QStringLiteral(": ")) + what;
        return false;
    }

    bool onlyKeys(const QJsonObject &o, const QSet<QString> &allowed, const QString &where)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!allowed.contains(it.key()))
                return fail(where, QStringLiteral("unknown field \"%1\"").arg(it.key()));
        }
        return true;
    }

    bool text(const QJsonObject &o, const QString &key, const QString &where, QString &out, bool required = true)
    {
        const auto v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                return fail(where, QStringLiteral("missing field \"%1\"").arg(key));
            return true;
        }
        if (!v.isString())
            return fail(where, QStringLiteral("field \"%1\" must be a text").arg(key));
        out = v.toString();
        return true;
    }

    bool texts(const QJsonObject &o, const QString &key, const QString &where, QStringList &out, int max)
    {
        const auto v = o.value(key);
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(where, QStringLiteral("field \"%1\" must be a list of texts").arg(key));
        const auto a = v.toArray();
        if (a.size() > max)
            return fail(where, QStringLiteral("field \"%1\" has %2 entries, at most %3 fit")
                                   .arg(key).arg(a.size()).arg(max));
        for (const auto &e : a) {
            if (!e.isString())
                return fail(where, QStringLiteral("field \"%1\" must be a list of texts").arg(key));
            out << e.toString();
        }
        return true;
    }

    bool header(const QJsonObject &h, BankData &b)
    {
        const QString where = QStringLiteral("header");
        if (!onlyKeys(h, {QStringLiteral("author_email"), QStringLiteral("feedback_address"),
                          QStringLiteral("description"), QStringLiteral("product_number"),
                          QStringLiteral("test_number"), QStringLiteral("test_name"),
                          QStringLiteral("version"), QStringLiteral("title_name")}, where))
            return false;
        QString pn, tn;
        const bool ok = text(h, QStringLiteral("author_email"), where, b.author_email)
            && text(h, QStringLiteral("feedback_address"), where, b.feedback_address)
            && text(h, QStringLiteral("description"), where, b.description)
            && text(h, QStringLiteral("test_name"), where, b.test_name)
            && text(h, QStringLiteral("version"), where, b.version)
            && text(h, QStringLiteral("title_name"), where, b.title_name)
            && text(h, QStringLiteral("product_number"), where, pn, false)
            && text(h, QStringLiteral("test_number"), where, tn, false);
        if (!ok)
            return false;
        if (h.contains(QStringLiteral("product_number")))
            b.product_number = pn;
        if (h.contains(QStringLiteral("test_number")))
            b.test_number = tn;
        return true;
    }

    bool categories(const QJsonValue &v, BankData &b)
    {
        if (!v.isArray())
            return fail(QString(), QStringLiteral("\"categories\" must be a list"));
        const auto a = v.toArray();
        if (a.size() > kMaxCategories)
            return fail(QString(), QStringLiteral("%1 categories, at most %2 fit").arg(a.size()).arg(kMaxCategories));
        int index = 0;
        for (const auto &e : a) {
            const QString where = QStringLiteral("category %1").arg(++index);
            if (!e.isObject())
                return fail(where, QStringLiteral("must be an object with name and count"));
            const auto o = e.toObject();
            BankCategory c;
            if (!onlyKeys(o, {QStringLiteral("name"), QStringLiteral("count")}, where)
                || !text(o, QStringLiteral("name"), where, c.name))
                return false;
            if (c.name.trimmed().isEmpty())
                return fail(where, QStringLiteral("empty name"));
            const auto n = o.value(QStringLiteral("count"));
            if (!n.isDouble() || n.toDouble() != n.toInt() || n.toInt() < 0)
                return fail(where, QStringLiteral("\"count\" must be a whole number of 0 or more"));
            c.count = n.toInt();
            b.categories << c;
        }
        return true;
    }

    bool question(const QJsonValue &v, int record, const BankData &b, BankQuestion &q)
    {
        const QString where = QStringLiteral("record %1").arg(record);
        if (!v.isObject())
            return fail(where, QStringLiteral("must be an object"));
        const auto o = v.toObject();
        if (!onlyKeys(o, {QStringLiteral("category"), QStringLiteral("qtype"), QStringLiteral("question"),
                          QStringLiteral("answers"), QStringLiteral("correct"), QStringLiteral("explanation"),
                          QStringLiteral("reference"), QStringLiteral("clue"), QStringLiteral("diagrams"),
                          QStringLiteral("exhibits"), QStringLiteral("tutor"), QStringLiteral("name")}, where))
            return false;
        for (const char *k : {"category", "answers", "correct"}) {
            if (!o.contains(QLatin1String(k)))
                return fail(where, QStringLiteral("missing field \"%1\"").arg(QLatin1String(k)));
        }
        if (!text(o, QStringLiteral("qtype"), where, q.qtype) || !text(o, QStringLiteral("question"), where, q.question)
            || !text(o, QStringLiteral("explanation"), where, q.explanation)
            || !text(o, QStringLiteral("reference"), where, q.reference)
            || !text(o, QStringLiteral("clue"), where, q.clue, false)
            || !text(o, QStringLiteral("tutor"), where, q.tutor, false)
            || !text(o, QStringLiteral("name"), where, q.name, false)
            || !texts(o, QStringLiteral("answers"), where, q.answers, kAnswerPositions)
            || !texts(o, QStringLiteral("diagrams"), where, q.diagrams, kSlots)
            || !texts(o, QStringLiteral("exhibits"), where, q.exhibits, kSlots))
            return false;

        const auto cat = o.value(QStringLiteral("category"));
        if (cat.isString()) {
            const auto it = std::find_if(b.categories.begin(), b.categories.end(),
                                         [&](const BankCategory &c) { return c.name == cat.toString(); });
            if (it == b.categories.end())
                return fail(where, QStringLiteral("unknown category \"%1\"").arg(cat.toString()));
            q.category = int(it - b.categories.begin()) + 1;
        } else if (cat.isDouble() && cat.toDouble() == cat.toInt()) {
            q.category = cat.toInt();
            if (q.category < 1 || q.category > kMaxCategories)
                return fail(where, QStringLiteral("category %1 is outside 1..%2").arg(q.category).arg(kMaxCategories));
        } else {
            return fail(where, QStringLiteral("\"category\" must be a category name or index"));
        }

        const auto cor = o.value(QStringLiteral("correct"));
        if (!cor.isArray())
            return fail(where, QStringLiteral("\"correct\" must be a list of answer positions"));
        for (const auto &e : cor.toArray()) {
            if (!e.isDouble() || e.toDouble() != e.toInt())
                return fail(where, QStringLiteral("\"correct\" must be a list of answer positions"));
            const int p = e.toInt();
            if (p < 1 || p > kAnswerPositions)
                return fail(where, QStringLiteral("correct answer %1 is beyond positions 1..%2").arg(p).arg(kAnswerPositions));
            if (p > q.answers.size() || q.answers[p - 1].trimmed().isEmpty())
                return fail(where, QStringLiteral("correct answer %1 names an empty position").arg(p));
            if (q.correct.contains(p))
                return fail(where, QStringLiteral("correct answer %1 given twice").arg(p));
            q.correct << p;
        }
        // Readers address positions 1..answer count, so answers must leave no gaps.
        bool seenEmpty = false;
        for (const auto &a : q.answers) {
            if (a.trimmed().isEmpty())
                seenEmpty = true;
            else if (seenEmpty)
                return fail(where, QStringLiteral("answers leave an empty position before a filled one"));
        }
        return true;
    }
};

}  // namespace

std::optional<BankData> parseBank(const QByteArray &json, const QString &fileName, QString *error)
{
    Reader r{fileName, {}};
    auto done = [&](bool ok) -> bool {
        if (!ok && error)
            *error = r.error;
        return ok;
    };

    QJsonParseError pe;
    const auto doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        r.fail(QString(), QStringLiteral("not valid JSON at offset %1: %2").arg(pe.offset).arg(pe.errorString()));
        done(false);
        return std::nullopt;
    }
    if (!doc.isObject()) {
        r.fail(QString(), QStringLiteral("must hold one object"));
        done(false);
        return std::nullopt;
    }
    const auto root = doc.object();
    BankData b;
    b.file = fileName;
    const bool combined = root.contains(QStringLiteral("combine"));
    const QSet<QString> allowed = combined
        ? QSet<QString>{QStringLiteral("header"), QStringLiteral("combine"), QStringLiteral("question_count")}
        : QSet<QString>{QStringLiteral("header"), QStringLiteral("categories"), QStringLiteral("question_count"),
                        QStringLiteral("questions")};
    if (!r.onlyKeys(root, allowed, QString())) {
        done(false);
        return std::nullopt;
    }
    for (const auto &k : allowed) {
        if (!root.contains(k)) {
            r.fail(QString(), QStringLiteral("missing field \"%1\"").arg(k));
            done(false);
            return std::nullopt;
        }
    }
    if (!root.value(QStringLiteral("header")).isObject()) {
        r.fail(QString(), QStringLiteral("\"header\" must be an object"));
        done(false);
        return std::nullopt;
    }
    if (!r.header(root.value(QStringLiteral("header")).toObject(), b)) {
        done(false);
        return std::nullopt;
    }
    const auto qc = root.value(QStringLiteral("question_count"));
    if (!qc.isDouble() || qc.toDouble() != qc.toInt() || qc.toInt() < 0 || qc.toInt() > kMaxQuestions) {
        r.fail(QString(), QStringLiteral("\"question_count\" must be a whole number in 0..%1").arg(kMaxQuestions));
        done(false);
        return std::nullopt;
    }
    b.question_count = qc.toInt();

    if (combined) {
        const auto parts = root.value(QStringLiteral("combine"));
        if (!parts.isArray() || parts.toArray().isEmpty()) {
            r.fail(QString(), QStringLiteral("\"combine\" must list the banks it is built from"));
            done(false);
            return std::nullopt;
        }
        for (const auto &p : parts.toArray()) {
            if (!p.isString()) {
                r.fail(QString(), QStringLiteral("\"combine\" must list bank file names"));
                done(false);
                return std::nullopt;
            }
            b.combine << p.toString();
        }
        return b;
    }

    if (!r.categories(root.value(QStringLiteral("categories")), b)) {
        done(false);
        return std::nullopt;
    }
    int sum = 0;
    for (const auto &c : b.categories)
        sum += c.count;
    if (sum != b.question_count) {
        r.fail(QString(), QStringLiteral("the category counts add up to %1, not to the question count %2")
                              .arg(sum).arg(b.question_count));
        done(false);
        return std::nullopt;
    }
    const auto qs = root.value(QStringLiteral("questions"));
    if (!qs.isArray()) {
        r.fail(QString(), QStringLiteral("\"questions\" must be a list"));
        done(false);
        return std::nullopt;
    }
    const auto arr = qs.toArray();
    if (arr.size() > b.question_count) {
        r.fail(QString(), QStringLiteral("%1 records, more than the question count %2")
                              .arg(arr.size()).arg(b.question_count));
        done(false);
        return std::nullopt;
    }
    int record = 0;
    for (const auto &v : arr) {
        BankQuestion q;
        if (!r.question(v, ++record, b, q)) {
            done(false);
            return std::nullopt;
        }
        b.questions << q;
    }
    return b;
}

namespace {

// Format of the compiled form; a reader meets only the version it was built with.
constexpr int kCompiledVersion = 1;

void writeTexts(QCborStreamWriter &w, const QStringList &list)
{
    w.startArray(quint64(list.size()));
    for (const QString &t : list)
        w.append(t);
    w.endArray();
}

void writeOptional(QCborStreamWriter &w, const std::optional<QString> &t)
{
    if (t)
        w.append(*t);
    else
        w.appendNull();
}

// Reads the compiled form in one pass; the first fault stops it.
class CompiledReader {
public:
    explicit CompiledReader(const QByteArray &data) : m_r(data) {}
    bool ok() { return m_ok && m_r.lastError() == QCborError::NoError; }

    QString text()
    {
        QString out;
        if (!expect(m_r.isString()))
            return out;
        auto chunk = m_r.readString();
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = m_r.readString();
        }
        expect(chunk.status == QCborStreamReader::EndOfString);
        return out;
    }
    std::optional<QString> optionalText()
    {
        if (m_r.isNull()) {
            m_r.next();
            return std::nullopt;
        }
        return text();
    }
    int number(int low, int high)
    {
        if (!expect(m_r.isUnsignedInteger()))
            return low;
        const quint64 v = m_r.toUnsignedInteger();
        m_r.next();
        expect(v >= quint64(low) && v <= quint64(high));
        return int(v);
    }
    // Enters an array of at most `max` entries and gives its length.
    int enter(int max)
    {
        if (!expect(m_r.isArray() && m_r.isLengthKnown()))
            return 0;
        const quint64 n = m_r.length();
        if (!expect(n <= quint64(max)) || !m_r.enterContainer())
            return 0;
        return int(n);
    }
    void leave()
    {
        if (expect(!m_r.hasNext()))
            m_r.leaveContainer();
    }
    QStringList texts(int max)
    {
        QStringList out;
        const int n = enter(max);
        for (int i = 0; i < n && ok(); ++i)
            out << text();
        leave();
        return out;
    }
    bool atEnd(const QByteArray &data) { return m_r.currentOffset() == data.size(); }

private:
    bool expect(bool condition)
    {
        if (!condition)
            m_ok = false;
        return condition && m_ok;
    }
    QCborStreamReader m_r;
    bool m_ok = true;
};

}  // namespace

QByteArray compileBank(const BankData &b)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startArray(14);
    w.append(kCompiledVersion);
    w.append(b.file);
    w.append(b.author_email);
    w.append(b.feedback_address);
    w.append(b.description);
    writeOptional(w, b.product_number);
    writeOptional(w, b.test_number);
    w.append(b.test_name);
    w.append(b.version);
    w.append(b.title_name);
    w.startArray(quint64(b.categories.size()));
    for (const BankCategory &c : b.categories) {
        w.startArray(2);
        w.append(c.name);
        w.append(c.count);
        w.endArray();
    }
    w.endArray();
    w.append(b.question_count);
    w.startArray(quint64(b.questions.size()));
    for (const BankQuestion &q : b.questions) {
        w.startArray(12);
        w.append(q.category);
        w.append(q.qtype);
        w.append(q.question);
        writeTexts(w, q.answers);
        w.startArray(quint64(q.correct.size()));
        for (int c : q.correct)
            w.append(c);
        w.endArray();
        w.append(q.explanation);
        w.append(q.reference);
        w.append(q.clue);
        writeTexts(w, q.diagrams);
        writeTexts(w, q.exhibits);
        w.append(q.tutor);
        w.append(q.name);
        w.endArray();
    }
    w.endArray();
    writeTexts(w, b.combine);
    w.endArray();
    return out;
}

std::optional<BankData> readCompiledBank(const QByteArray &cbor, const QString &fileName, QString *error)
{
    CompiledReader r(cbor);
    BankData b;
    if (r.enter(14) == 14 && r.number(kCompiledVersion, kCompiledVersion) == kCompiledVersion) {
        b.file = r.text();
        b.author_email = r.text();
        b.feedback_address = r.text();
        b.description = r.text();
        b.product_number = r.optionalText();
        b.test_number = r.optionalText();
        b.test_name = r.text();
        b.version = r.text();
        b.title_name = r.text();
        const int categories = r.enter(kMaxCategories);
        b.categories.reserve(categories);
        for (int i = 0; i < categories && r.ok(); ++i) {
            BankCategory c;
            r.enter(2);
            c.name = r.text();
            c.count = r.number(0, kMaxQuestions);
            r.leave();
            b.categories << c;
        }
        r.leave();
        b.question_count = r.number(0, kMaxQuestions);
        const int questions = r.enter(kMaxQuestions);
        b.questions.reserve(questions);
        for (int i = 0; i < questions && r.ok(); ++i) {
            BankQuestion q;
            r.enter(12);
            q.category = r.number(1, kMaxCategories);
            q.qtype = r.text();
            q.question = r.text();
            q.answers = r.texts(kAnswerPositions);
            const int correct = r.enter(kAnswerPositions);
            for (int k = 0; k < correct && r.ok(); ++k)
                q.correct << r.number(1, kAnswerPositions);
            r.leave();
            q.explanation = r.text();
            q.reference = r.text();
            q.clue = r.text();
            q.diagrams = r.texts(kSlots);
            q.exhibits = r.texts(kSlots);
            q.tutor = r.text();
            q.name = r.text();
            r.leave();
            b.questions << q;
        }
        r.leave();
        b.combine = r.texts(kMaxCategories);
        r.leave();
    }
    if (!r.ok() || !r.atEnd(cbor) || b.file != fileName) {
        if (error)
            *error = fileName + QStringLiteral(": the compiled bank data is damaged");
        return std::nullopt;
    }
    return b;
}

BankData combineBanks(const BankData &header, const QList<BankData> &parts)
{
    BankData b = header;
    b.combine.clear();
    b.categories.clear();
    b.questions.clear();
    for (const auto &p : parts) {
        const int raise = int(b.categories.size());
        b.categories += p.categories;
        for (auto q : p.questions) {
            q.category += raise;
            b.questions << q;
        }
    }
    return b;
}

QByteArray bankToJson(const BankData &bank)
{
    QJsonObject header{{QStringLiteral("author_email"), bank.author_email},
                       {QStringLiteral("feedback_address"), bank.feedback_address},
                       {QStringLiteral("description"), bank.description},
                       {QStringLiteral("test_name"), bank.test_name},
                       {QStringLiteral("version"), bank.version},
                       {QStringLiteral("title_name"), bank.title_name}};
    if (bank.product_number)
        header[QStringLiteral("product_number")] = *bank.product_number;
    if (bank.test_number)
        header[QStringLiteral("test_number")] = *bank.test_number;
    QJsonArray categories;
    for (const BankCategory &c : bank.categories)
        categories.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("count"), c.count}});
    QJsonArray questions;
    for (const BankQuestion &q : bank.questions) {
        QJsonObject o{{QStringLiteral("category"), q.category},
                      {QStringLiteral("qtype"), q.qtype},
                      {QStringLiteral("question"), q.question},
                      {QStringLiteral("answers"), QJsonArray::fromStringList(q.answers)},
                      {QStringLiteral("explanation"), q.explanation},
                      {QStringLiteral("reference"), q.reference}};
        QJsonArray correct;
        for (int c : q.correct)
            correct.append(c);
        o[QStringLiteral("correct")] = correct;
        auto optional = [&](const char *key, const QString &value) {
            if (!value.isEmpty())
                o[QLatin1String(key)] = value;
        };
        optional("clue", q.clue);
        optional("tutor", q.tutor);
        optional("name", q.name);
        if (!q.diagrams.isEmpty())
            o[QStringLiteral("diagrams")] = QJsonArray::fromStringList(q.diagrams);
        if (!q.exhibits.isEmpty())
            o[QStringLiteral("exhibits")] = QJsonArray::fromStringList(q.exhibits);
        questions.append(o);
    }
    const QJsonObject root{{QStringLiteral("header"), header},
                           {QStringLiteral("categories"), categories},
                           {QStringLiteral("question_count"), bank.question_count},
                           {QStringLiteral("questions"), questions}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString completenessError(const BankData &bank)
{
    QList<int> have(bank.categories.size() + 1, 0);
    for (const auto &q : bank.questions) {
        if (q.category >= 1 && q.category <= bank.categories.size())
            ++have[q.category];
    }
    QStringList gaps;
    for (int i = 1; i <= bank.categories.size(); ++i) {
        const auto &c = bank.categories[i - 1];
        if (have[i] < c.count)
            gaps << QStringLiteral("%1 lacks %2").arg(c.name).arg(c.count - have[i]);
        else if (have[i] > c.count)
            gaps << QStringLiteral("%1 has %2 too many").arg(c.name).arg(have[i] - c.count);
    }
    if (bank.questions.size() == bank.question_count && gaps.isEmpty())
        return {};
    return QStringLiteral("%1 holds %2 of its %3 questions (%4)")
        .arg(bank.file)
        .arg(bank.questions.size())
        .arg(bank.question_count)
        .arg(gaps.join(QStringLiteral(", ")));
}

}  // namespace kz
