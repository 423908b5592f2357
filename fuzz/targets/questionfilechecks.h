#pragma once

#include "bankchecks.h"

#include "bank/import/bankconvert.h"
#include "bank/import/questionfile.h"

#include <cstdio>

// What every question-file reader promises: a file is refused with a located
// message or read; a read file becomes a bank that stays inside the program's
// tables, with every question either kept or listed as skipped; the files it
// would write stay inside the bank's folder; and the bank written as Moodle
// XML or GIFT reads back to the same records.

namespace kzfuzz {

// The first difference between two banks' questions and categories, or an empty text.
inline QString questionsDiffer(const kz::BankData &a, const kz::BankData &b)
{
    if (a.questions.size() != b.questions.size() || a.categories.size() != b.categories.size())
        return QStringLiteral("%1 questions in %2 categories, read back %3 in %4")
            .arg(a.questions.size()).arg(a.categories.size()).arg(b.questions.size()).arg(b.categories.size());
    for (qsizetype i = 0; i < a.categories.size(); ++i) {
        if (a.categories[i].name != b.categories[i].name || a.categories[i].count != b.categories[i].count)
            return QStringLiteral("category %1: %2 | %3").arg(i + 1).arg(a.categories[i].name, b.categories[i].name);
    }
    for (qsizetype i = 0; i < a.questions.size(); ++i) {
        const kz::BankQuestion &x = a.questions[i], &y = b.questions[i];
        auto field = [&](const char *what, const QString &u, const QString &v) {
            return u == v ? QString() : QStringLiteral("question %1, %2: [%3] | [%4]").arg(i + 1).arg(QLatin1String(what), u, v);
        };
        QString d = field("text", x.question, y.question);
        if (d.isEmpty()) d = field("answers", x.answers.join(QLatin1Char('|')), y.answers.join(QLatin1Char('|')));
        if (d.isEmpty() && x.correct != y.correct) d = QStringLiteral("question %1, correct").arg(i + 1);
        if (d.isEmpty()) d = field("explanation", x.explanation, y.explanation);
        if (d.isEmpty()) d = field("qtype", x.qtype, y.qtype);
        if (d.isEmpty() && x.category != y.category) d = QStringLiteral("question %1, category").arg(i + 1);
        if (d.isEmpty()) d = field("clue", x.clue, y.clue);
        if (d.isEmpty()) d = field("reference", x.reference, y.reference);
        if (d.isEmpty()) d = field("tutor", x.tutor, y.tutor);
        if (d.isEmpty()) d = field("name", x.name, y.name);
        if (d.isEmpty()) d = field("diagrams", x.diagrams.join(QLatin1Char('|')), y.diagrams.join(QLatin1Char('|')));
        if (d.isEmpty()) d = field("exhibits", x.exhibits.join(QLatin1Char('|')), y.exhibits.join(QLatin1Char('|')));
        if (!d.isEmpty())
            return d;
    }
    return {};
}

// GIFT has no way to write "->" in a short answer: such an answer reads as a matching pair.
inline bool giftCanHold(const kz::BankData &b)
{
    for (const kz::BankQuestion &q : b.questions) {
        if (q.qtype.left(4).toUpper() != QLatin1String("FILL"))
            continue;
        for (const QString &a : q.answers) {
            if (a.contains(QLatin1String("->")))
                return false;
        }
    }
    return true;
}

inline void checkReadBackAs(const kz::ConvertedBank &first, const QByteArray &written, const QString &name)
{
    const kz::qfile::ReadResult again = kz::qfile::readQuestionBytes(written, name);
    KZ_FUZZ_CHECK(again.file.has_value());
    if (!again.file)
        return;
    const kz::ConvertedBank second = kz::convertQuestionFile(*again.file, QStringLiteral("fuzz"));
    KZ_FUZZ_CHECK(second.skipped.isEmpty());
    const QString difference = questionsDiffer(first.bank, second.bank);
    if (!difference.isEmpty())
        std::fprintf(stderr, "kzfuzz: %s read back differs: %s\n", qPrintable(name),
                     qPrintable(QString(difference).replace(QLatin1Char('\n'), QLatin1String("\\n"))));
    KZ_FUZZ_CHECK(difference.isEmpty());
}

inline void checkQuestionFile(const kz::qfile::ReadResult &r, const QString &fileName)
{
    KZ_FUZZ_CHECK(r.file.has_value() == r.error.isEmpty());
    if (!r.file) {
        KZ_FUZZ_CHECK(r.error.startsWith(fileName + QStringLiteral(": ")));
        return;
    }
    const kz::ConvertedBank c = kz::convertQuestionFile(*r.file, QStringLiteral("fuzz"));
    KZ_FUZZ_CHECK(c.bank.questions.size() + c.skipped.size() >= r.file->questions.size());
    KZ_FUZZ_CHECK(c.bank.questions.size() % 4 == 0);
    KZ_FUZZ_CHECK(c.bank.question_count == c.bank.questions.size());
    for (const kz::qfile::File &f : c.files)
        KZ_FUZZ_CHECK(kz::isSafeSlotValue(f.name) && !f.name.isEmpty());
    for (const kz::BankQuestion &q : c.bank.questions) {
        for (const QString &s : q.diagrams + q.exhibits)
            KZ_FUZZ_CHECK(kz::isSafeSlotValue(s));
    }
    if (c.bank.questions.isEmpty())
        return;
    checkAcceptedBank(c.bank);
    fillAcceptedBank(c.bank);
    checkReadBackAs(c, kz::exportMoodleXml(c.bank, QString()).text, QStringLiteral("again.xml"));
    if (giftCanHold(c.bank))
        checkReadBackAs(c, kz::exportGift(c.bank, QString()).text, QStringLiteral("again.gift"));
}

}  // namespace kzfuzz
