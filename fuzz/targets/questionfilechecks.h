#pragma once

#include "bankchecks.h"

#include "bank/import/bankconvert.h"
#include "bank/import/questionfile.h"

// What every question-file reader promises: a file is refused with a located
// message or read; a read file becomes a bank that stays inside the program's
// tables, with every question either kept or listed as skipped; the files it
// would write stay inside the bank's folder; and the bank written as Moodle
// XML or GIFT reads back to the same records.

namespace kzfuzz {

inline bool sameQuestions(const kz::BankData &a, const kz::BankData &b)
{
    if (a.questions.size() != b.questions.size() || a.categories.size() != b.categories.size())
        return false;
    for (qsizetype i = 0; i < a.categories.size(); ++i) {
        if (a.categories[i].name != b.categories[i].name || a.categories[i].count != b.categories[i].count)
            return false;
    }
    for (qsizetype i = 0; i < a.questions.size(); ++i) {
        const kz::BankQuestion &x = a.questions[i], &y = b.questions[i];
        if (x.question != y.question || x.answers != y.answers || x.correct != y.correct || x.explanation != y.explanation
            || x.qtype != y.qtype || x.category != y.category || x.clue != y.clue || x.reference != y.reference
            || x.tutor != y.tutor || x.name != y.name || x.diagrams != y.diagrams || x.exhibits != y.exhibits)
            return false;
    }
    return true;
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
    KZ_FUZZ_CHECK(sameQuestions(first.bank, second.bank));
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
