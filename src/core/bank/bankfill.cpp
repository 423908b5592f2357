/*
 * Copies a parsed bank from the library into the program's header, question table and category
 * table, and prepares those tables for a test. runStartBank works out the data file name and
 * resource folder, then calls fillBankByName, which asks p.banks for the cached bank and hands it
 * to fillBank. reloadBankForTest runs that refill on each setup-window load and then resets each
 * record's answering state. Both tables are indexed from 1, so a bank's first record and first
 * category land at index 1.
 */
#include "bankfill.h"

#include "bankfile.h"
#include "import/userbanks.h"
#include "shell/program.h"

#include <QDir>

namespace kz {

void fillBank(Program &p, const BankData &bank)
{
    TestHeader &h = p.header;
    // 1. Header. Banks without a product number keep the one loaded before.
    h.author_email = bank.author_email;
    h.feedback_address = bank.feedback_address;
    h.description = bank.description;
    if (bank.product_number)
        h.product_number = *bank.product_number;
    if (bank.test_number)
        h.test_number = *bank.test_number;
    h.test_name = bank.test_name;
    h.version = bank.version;
    h.title_name = bank.title_name;

    // 2. Clear the question table. Question text, explanation and type of
    // records beyond the bank are left as they were.
    for (int n = 1; n <= kMaxQuestions; ++n) {
        // Every record up to kMaxQuestions is cleared, not just those the bank fills, so a smaller
        // bank loaded after a larger one keeps none of the larger bank's answers, slots, clues or
        // categories.
        QuestionRecord &r = p.questions[n];
        for (int i = 1; i <= kAnswerPositions; ++i) {
            r.answers[i].clear();
            r.correct[i] = 0;
        }
        for (int i = 1; i <= kSlots; ++i) {
            r.diagrams[i].clear();
            r.exhibits[i].clear();
        }
        r.clue.clear();
        r.reference.clear();
        r.tutor.clear();
        r.name.clear();
        r.category = 1;
    }

    // 3. and 4. Category names.
    CategoryTable &c = p.cats;
    for (int i = 1; i <= kMaxCategories; ++i)
        c.cat_names[i].clear();
    for (int i = 0; i < bank.categories.size(); ++i)
        c.cat_names[i + 1] = bank.categories[i].name;
    // Set on every fill, even for a bank with no categories.
    c.has_categories = -1;
    c.cat_count = qint16(bank.categories.size());

    // 5. The records.
    int n = 0;
    for (const BankQuestion &q : bank.questions) {
        // The pre-increment puts the bank's first record at index 1, matching the 1-based table.
        QuestionRecord &r = p.questions[++n];
        r.question = q.question;
        r.explanation = q.explanation;
        r.qtype = q.qtype;
        r.reference = q.reference;
        for (int i = 0; i < q.answers.size(); ++i)
            r.answers[i + 1] = q.answers[i];
        for (int pos : q.correct)
            r.correct[pos] = 1;
        r.category = qint16(q.category);
        r.clue = q.clue;
        for (int i = 0; i < q.diagrams.size(); ++i)
            r.diagrams[i + 1] = q.diagrams[i];
        for (int i = 0; i < q.exhibits.size(); ++i)
            r.exhibits[i + 1] = q.exhibits[i];
        r.tutor = q.tutor;
        r.name = q.name;
    }

    // 6. Last, the question count: the number of records the bank holds.
    h.question_count = qint16(bank.questions.size());
}

bool fillBankByName(Program &p, const QString &name)
{
    QString error;
    const BankData *bank = p.banks.bank(name, &error);
    if (!bank) {
        p.last_fill_error = error;
        return false;
    }
    // Cleared on success so an error from an earlier failed fill does not remain after a good one.
    p.last_fill_error.clear();
    fillBank(p, *bank);
    return true;
}

bool runStartBank(Program &p)
{
    // Example: an empty start_data_file and a start_bank of "juniper" give "juniper.dat"; chopping
    // four characters leaves "juniper", so the resource folder is program_folder + "juniper" + the
    // separator.
    p.install.data_file_name = p.install.start_data_file.isEmpty() ? p.install.start_bank + QStringLiteral(".dat") : p.install.start_data_file;
    QString base = p.install.data_file_name;
    base.chop(4);
    p.install.resource_folder = p.install.program_folder + base + QDir::separator();
    if (!p.install.user_bank_folder.isEmpty()) {
        // A user bank keeps its pictures and exhibits in its own folder, which
        // then needs the page files of the installation's resource folder too.
        providePageFiles(p.install.resource_folder, p.install.user_bank_folder);
        p.install.resource_folder = p.install.user_bank_folder;
        // The full path of the user's bank.json is passed as the bank name; load keeps a name that
        // already ends in ".json", and the path is also this bank's cache key.
        return fillBankByName(p, p.install.user_bank_folder + QStringLiteral("bank.json"));
    }
    return fillBankByName(p, p.install.start_bank);
}

void deriveAtStartup(Program &p)
{
    TestHeader &h = p.header;
    // Rounds down to a multiple of 4 so the bank divides into four equal quizzes: 1003 becomes
    // 1000, and quiz_size then comes to 250.
    h.question_count = qint16((h.question_count / 4) * 4);
    h.test_number = h.product_number;
    for (int i = 1; i <= kQidRecords; ++i) {
        p.questions[i].qid = qint16(i);
        p.questions[i].quiz_number = qint16(quizOfRecord(i));
    }
    p.plan.quiz_size = qint16(h.question_count / 4);
}

bool reloadBankForTest(Program &p)
{
    bool showFrame = false;
    if (p.header.product_number == kCcnaProduct)
        showFrame = ccnaSelect(p, 1);
    p.plan.quiz_stride = 4;
    // bank_size is read after runStartBank, so it follows the last fill made here.
    runStartBank(p);
    p.plan.bank_size = p.header.question_count;
    // The answering state of every record up to kMaxQuestions is reset, including records beyond
    // the newly loaded bank.
    for (int n = 1; n <= kMaxQuestions; ++n) {
        QuestionRecord &r = p.questions[n];
        r.typed_answer.clear();
        r.shuffled = 0;
        r.status = 0;
        for (int i = 1; i <= kAnswerPositions; ++i)
            r.chosen[i] = 0;
    }
    return showFrame;
}

bool ccnaSelect(Program &p, int index)
{
    if (p.header.product_number != kCcnaProduct)
        return false;
    const QString name = index == 2 ? banks::ccnaIcnd : index == 3 ? banks::ccnaCombined : banks::ccnaIntro;
    fillBankByName(p, name);
    p.plan.bank_size = p.header.question_count;
    return true;
}

}  // namespace kz
