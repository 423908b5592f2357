#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// The command tree of one router mode and the parser that walks it. Each node
// is a keyword or a parameter; a node with an action ends a command. The walk
// gives the router's answers for free: unique prefixes, the fault's column for
// the caret, ambiguity, incomplete commands, "?" listings and completion.

namespace quorlab {

enum class ArgKind { Keyword, Word, Line, Number, Address };

struct Invocation {
    QHash<QString, QString> args;
    bool negate = false;
    QString arg(const QString &name) const { return args.value(name); }
    bool has(const QString &name) const { return args.contains(name); }
};

using Action = std::function<void(const Invocation &)>;

struct CmdNode {
    ArgKind kind = ArgKind::Keyword;
    QString word;  // the keyword, or a parameter's label: "WORD", "LINE", "A.B.C.D", "<1-99>"
    QString help;
    QString name;  // the key of the matched text in Invocation::args; empty keeps nothing
    qint64 low = 0;
    qint64 high = 0;
    QList<qint64> allowed;        // when not empty, the only numbers taken
    bool attachedNumber = false;  // an interface type: "e0" reads as "ethernet 0"
    bool hidden = false;          // works, but stays out of the "?" listing
    bool negation = false;        // the "no" keyword: what follows is undone
    std::function<bool()> available;  // matched and listed only while this says yes
    Action run;
    Action runNo;
    std::vector<CmdNode *> kids;
    bool negatable = false;  // some node below has runNo; set by CommandTree::finish

    bool isAvailable() const { return !available || available(); }
};

class CommandTree {
public:
    CmdNode *newRoot();
    CmdNode *keyword(CmdNode *parent, const QString &word, const QString &help, const QString &name = {});
    CmdNode *word(CmdNode *parent, const QString &help, const QString &name, const QString &label = QStringLiteral("WORD"));
    CmdNode *line(CmdNode *parent, const QString &help, const QString &name);
    CmdNode *number(CmdNode *parent, qint64 low, qint64 high, const QString &help, const QString &name);
    CmdNode *address(CmdNode *parent, const QString &help, const QString &name);
    // Makes an existing node (and so its whole subtree) a child of another as well.
    static void link(CmdNode *parent, CmdNode *child);
    // Marks the nodes that lead to a "no" form; call once the tree is built.
    void finish();

private:
    CmdNode *add(CmdNode *parent);
    CmdNode *add(CmdNode *parent, ArgKind kind, const QString &word, const QString &help, const QString &name);
    std::deque<CmdNode> m_nodes;
    std::vector<CmdNode *> m_roots;
};

struct ParseResult {
    enum Status { Empty, Complete, Incomplete, Invalid, Ambiguous };
    Status status = Empty;
    int errorColumn = 0;  // Invalid: the column of the fault in the line
    bool faultInFirstWord = false;
    const CmdNode *node = nullptr;  // Complete: the node whose action runs
    Invocation invocation;
    Action action() const;
};

ParseResult parseCommand(const CmdNode *root, const QString &line);

// The "?" answer for the text typed before the question mark. `header` heads
// the listing of a whole mode ("Exec commands:"); `promptLength` places the caret.
QStringList commandHelp(const CmdNode *root, const QString &typed, const QString &header, int promptLength);

// Tab: the last word completed when it names exactly one keyword; otherwise the text unchanged.
QString completeCommand(const CmdNode *root, const QString &typed);

// The answers to faults, as the router prints them (the caret line first).
QStringList invalidInputLines(int caretColumn);
QStringList incompleteLines();
QStringList ambiguousLines(const QString &line);

}  // namespace quorlab
