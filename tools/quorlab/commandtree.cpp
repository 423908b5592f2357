#include "commandtree.h"

#include "ipv4.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace quorlab {

CmdNode *CommandTree::add(CmdNode *parent)
{
    m_nodes.emplace_back();
    CmdNode *n = &m_nodes.back();
    if (parent)
        parent->kids.push_back(n);
    return n;
}

CmdNode *CommandTree::newRoot()
{
    CmdNode *r = add(nullptr);
    m_roots.push_back(r);
    return r;
}

CmdNode *CommandTree::add(CmdNode *parent, ArgKind kind, const QString &word, const QString &help, const QString &name)
{
    CmdNode *n = add(parent);
    n->kind = kind;
    n->word = word;
    n->help = help;
    n->name = name;
    return n;
}

CmdNode *CommandTree::keyword(CmdNode *parent, const QString &word, const QString &help, const QString &name)
{
    return add(parent, ArgKind::Keyword, word, help, name);
}

CmdNode *CommandTree::word(CmdNode *parent, const QString &help, const QString &name, const QString &label)
{
    return add(parent, ArgKind::Word, label, help, name);
}

CmdNode *CommandTree::line(CmdNode *parent, const QString &help, const QString &name)
{
    return add(parent, ArgKind::Line, QStringLiteral("LINE"), help, name);
}

CmdNode *CommandTree::number(CmdNode *parent, qint64 low, qint64 high, const QString &help, const QString &name)
{
    CmdNode *n = add(parent, ArgKind::Number, QStringLiteral("<%1-%2>").arg(low).arg(high), help, name);
    n->low = low;
    n->high = high;
    return n;
}

CmdNode *CommandTree::address(CmdNode *parent, const QString &help, const QString &name)
{
    return add(parent, ArgKind::Address, QStringLiteral("A.B.C.D"), help, name);
}

void CommandTree::link(CmdNode *parent, CmdNode *child)
{
    parent->kids.push_back(child);
}

namespace {

bool markNegatable(CmdNode *n, QHash<CmdNode *, bool> &memo)
{
    const auto it = memo.constFind(n);
    if (it != memo.constEnd())
        return it.value();
    memo.insert(n, false);  // a node met again while being marked adds nothing
    bool any = bool(n->runNo);
    for (CmdNode *k : n->kids) {
        if (!k->negation && markNegatable(k, memo))
            any = true;
    }
    n->negatable = any;
    memo.insert(n, any);
    return any;
}

}  // namespace

void CommandTree::finish()
{
    QHash<CmdNode *, bool> memo;
    for (CmdNode &n : m_nodes)
        markNegatable(&n, memo);
}

Action ParseResult::action() const
{
    if (!node)
        return {};
    return invocation.negate ? node->runNo : node->run;
}

namespace {

struct Token {
    QString text;
    int column = 0;
};

QList<Token> tokenize(const QString &line)
{
    QList<Token> out;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t'))
            ++i;
        out.append({line.mid(start, i - start), start});
    }
    return out;
}

bool isDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool usable(const CmdNode *kid, bool negate)
{
    return kid->isAvailable() && (!negate || kid->negatable || kid->negation);
}

struct Match {
    enum Status { Matched, NoMatch, Ambiguous } status = NoMatch;
    CmdNode *node = nullptr;
    bool split = false;  // "e0": the keyword took the letters, the number follows as its own word
    Token rest;
};

bool numberFits(const CmdNode *k, const QString &text, qint64 *value)
{
    if (!isDigits(text) || text.size() > 10)
        return false;
    const qint64 v = text.toLongLong();
    if (v < k->low || v > k->high)
        return false;
    if (!k->allowed.isEmpty() && !k->allowed.contains(v))
        return false;
    *value = v;
    return true;
}

Match matchToken(const CmdNode *cur, bool negate, const Token &t)
{
    Match m;
    QList<CmdNode *> prefix;
    for (CmdNode *k : cur->kids) {
        if (k->kind != ArgKind::Keyword || !usable(k, negate))
            continue;
        if (k->word.compare(t.text, Qt::CaseInsensitive) == 0) {
            m.status = Match::Matched;
            m.node = k;
            return m;
        }
        if (k->word.startsWith(t.text, Qt::CaseInsensitive))
            prefix.append(k);
    }
    if (prefix.size() == 1) {
        m.status = Match::Matched;
        m.node = prefix.first();
        return m;
    }
    if (prefix.size() > 1) {
        m.status = Match::Ambiguous;
        return m;
    }
    static const QRegularExpression attached(QStringLiteral("^([A-Za-z]+)([0-9].*)$"));
    const QRegularExpressionMatch am = attached.match(t.text);
    if (am.hasMatch()) {
        const QString letters = am.captured(1);
        QList<CmdNode *> types;
        for (CmdNode *k : cur->kids) {
            if (k->kind == ArgKind::Keyword && k->attachedNumber && usable(k, negate)
                && k->word.startsWith(letters, Qt::CaseInsensitive))
                types.append(k);
        }
        if (types.size() > 1) {
            m.status = Match::Ambiguous;
            return m;
        }
        if (types.size() == 1) {
            m.status = Match::Matched;
            m.node = types.first();
            m.split = true;
            m.rest = {am.captured(2), t.column + int(letters.size())};
            return m;
        }
    }
    qint64 value = 0;
    quint32 addr = 0;
    for (CmdNode *k : cur->kids) {
        if (!usable(k, negate))
            continue;
        if ((k->kind == ArgKind::Number && numberFits(k, t.text, &value))
            || (k->kind == ArgKind::Address && parseIpv4(t.text, &addr))) {
            m.status = Match::Matched;
            m.node = k;
            return m;
        }
    }
    for (CmdNode *k : cur->kids) {
        if (usable(k, negate) && (k->kind == ArgKind::Word || k->kind == ArgKind::Line)) {
            m.status = Match::Matched;
            m.node = k;
            return m;
        }
    }
    return m;
}

QString storedValue(const CmdNode *k, const QString &text)
{
    switch (k->kind) {
    case ArgKind::Keyword:
        return k->word;
    case ArgKind::Number:
        return QString::number(text.toLongLong());
    case ArgKind::Address: {
        quint32 a = 0;
        parseIpv4(text, &a);
        return ipv4Text(a);
    }
    default:
        return text;
    }
}

struct Walk {
    const CmdNode *node = nullptr;
    Invocation inv;
    ParseResult::Status status = ParseResult::Complete;
    int errorColumn = 0;
    bool firstWord = false;
};

// Follows the words through the tree; false at the first word that fits nowhere.
bool walk(const CmdNode *root, const QString &line, QList<Token> tokens, Walk &w)
{
    w.node = root;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token t = tokens[i];
        const Match m = matchToken(w.node, w.inv.negate, t);
        if (m.status == Match::Ambiguous) {
            w.status = ParseResult::Ambiguous;
            w.errorColumn = t.column;
            w.firstWord = i == 0;
            return false;
        }
        if (m.status == Match::NoMatch) {
            w.status = ParseResult::Invalid;
            w.errorColumn = t.column;
            w.firstWord = i == 0;
            return false;
        }
        CmdNode *k = m.node;
        if (k->kind == ArgKind::Line) {
            QString rest = line.mid(t.column);
            while (!rest.isEmpty() && rest.back().isSpace())
                rest.chop(1);
            if (!k->name.isEmpty())
                w.inv.args.insert(k->name, rest);
            w.node = k;
            return true;
        }
        if (!k->name.isEmpty())
            w.inv.args.insert(k->name, storedValue(k, t.text));
        if (k->negation)
            w.inv.negate = true;
        if (m.split)
            tokens.insert(i + 1, m.rest);
        w.node = k;
    }
    return true;
}

bool isTerminal(const CmdNode *n, bool negate)
{
    return negate ? bool(n->runNo) : bool(n->run);
}

}  // namespace

ParseResult parseCommand(const CmdNode *root, const QString &line)
{
    ParseResult r;
    const QList<Token> tokens = tokenize(line);
    if (tokens.isEmpty())
        return r;
    Walk w;
    if (!walk(root, line, tokens, w)) {
        r.status = w.status;
        r.errorColumn = w.errorColumn;
        r.faultInFirstWord = w.firstWord;
        return r;
    }
    r.invocation = w.inv;
    if (isTerminal(w.node, w.inv.negate)) {
        r.status = ParseResult::Complete;
        r.node = w.node;
    } else {
        r.status = ParseResult::Incomplete;
    }
    return r;
}

QStringList commandHelp(const CmdNode *root, const QString &typed, const QString &header, int promptLength)
{
    const bool partial = !typed.isEmpty() && !typed.back().isSpace();
    QList<Token> tokens = tokenize(typed);
    Token last;
    if (partial && !tokens.isEmpty())
        last = tokens.takeLast();
    Walk w;
    if (!walk(root, typed, tokens, w)) {
        if (w.status == ParseResult::Ambiguous)
            return ambiguousLines(typed.trimmed());
        if (w.firstWord)
            return {QStringLiteral("% Unrecognized command"), QString()};
        return invalidInputLines(promptLength + w.errorColumn);
    }
    const bool negate = w.inv.negate;
    if (w.node->kind == ArgKind::Line)
        return partial ? QStringList{w.node->word, QString()} : QStringList{QStringLiteral("  <cr>"), QString()};

    if (partial) {
        QStringList words;
        for (const CmdNode *k : w.node->kids) {
            if (!usable(k, negate) || k->hidden)
                continue;
            const bool fits = k->kind == ArgKind::Keyword ? k->word.startsWith(last.text, Qt::CaseInsensitive)
                : k->kind == ArgKind::Number                ? isDigits(last.text)
                : k->kind == ArgKind::Address
                ? std::all_of(last.text.begin(), last.text.end(), [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); })
                : true;
            if (fits && !words.contains(k->word))
                words.append(k->word);
        }
        if (words.isEmpty())
            return {QStringLiteral("% Unrecognized command"), QString()};
        std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return a.toLatin1() < b.toLatin1(); });
        return {words.join(QStringLiteral("  ")), QString()};
    }

    QList<QPair<QString, QString>> rows;
    QList<QPair<QString, QString>> listed;  // a number taking only some values lists them first, in order
    for (const CmdNode *k : w.node->kids) {
        if (!usable(k, negate) || k->hidden)
            continue;
        if (k->kind == ArgKind::Number && !k->allowed.isEmpty()) {
            for (qint64 v : k->allowed)
                listed.append({QString::number(v), QString()});
            listed.append({k->word, k->help});
        } else {
            rows.append({k->word, k->help});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first.toLatin1() < b.first.toLatin1(); });
    rows = listed + rows;
    if (w.node != root && isTerminal(w.node, negate))
        rows.append({QStringLiteral("<cr>"), QString()});
    qsizetype width = 0;
    for (const auto &r : rows)
        width = qMax(width, r.first.size());
    QStringList out;
    if (w.node == root && !header.isEmpty())
        out << header;
    for (const auto &r : rows) {
        QString s = QStringLiteral("  ") + r.first.leftJustified(width) + QStringLiteral("  ") + r.second;
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        out << s;
    }
    out << QString();
    return out;
}

QString completeCommand(const CmdNode *root, const QString &typed)
{
    if (typed.isEmpty() || typed.back().isSpace())
        return typed;
    QList<Token> tokens = tokenize(typed);
    const Token last = tokens.takeLast();
    Walk w;
    if (!walk(root, typed, tokens, w) || w.node->kind == ArgKind::Line)
        return typed;
    const CmdNode *only = nullptr;
    int count = 0;
    for (const CmdNode *k : w.node->kids) {
        if (k->kind != ArgKind::Keyword || !usable(k, w.inv.negate) || k->hidden)
            continue;
        if (k->word.compare(last.text, Qt::CaseInsensitive) == 0) {
            only = k;
            count = 1;
            break;
        }
        if (k->word.startsWith(last.text, Qt::CaseInsensitive)) {
            only = k;
            ++count;
        }
    }
    if (count != 1)
        return typed;
    return typed.left(last.column) + only->word + QLatin1Char(' ');
}

QStringList invalidInputLines(int caretColumn)
{
    return {QString(qMax(0, caretColumn), QLatin1Char(' ')) + QLatin1Char('^'),
            QStringLiteral("% Invalid input detected at '^' marker."), QString()};
}

QStringList incompleteLines()
{
    return {QStringLiteral("% Incomplete command."), QString()};
}

QStringList ambiguousLines(const QString &line)
{
    return {QStringLiteral("% Ambiguous command: \"") + line + QLatin1Char('"'), QString()};
}

}  // namespace quorlab
