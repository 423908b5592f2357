#include "testplan.h"

#include "shell/conversions.h"
#include "shell/program.h"
#include "testrun/testrun.h"

namespace kz {

QString cleanStudentName(const QString &typed)
{
    // Letters beyond A..Z stay (with their accents, and the digits of other
    // scripts), so "JOSÉ" and "JOSÈ" keep files of their own; none of them can
    // name a folder or step out of one. Composed and decomposed accents are
    // one form first, so the same typed name always finds the same files.
    const QString upper = typed.toUpper().normalized(QString::NormalizationForm_C);
    QString name;
    name.reserve(upper.size());
    for (const char32_t c : upper.toUcs4()) {
        bool kept = c == 32 || (c >= 48 && c <= 57) || (c >= 65 && c <= 90);
        if (c > 127) {
            switch (QChar::category(c)) {
            case QChar::Letter_Uppercase:
            case QChar::Letter_Lowercase:
            case QChar::Letter_Titlecase:
            case QChar::Letter_Modifier:
            case QChar::Letter_Other:
            case QChar::Mark_NonSpacing:
            case QChar::Mark_SpacingCombining:
            case QChar::Mark_Enclosing:
            case QChar::Number_DecimalDigit:
                kept = true;
                break;
            default:
                break;
            }
        }
        if (kept)
            name += QString::fromUcs4(&c, 1);
        else
            name += QLatin1Char(' ');
    }
    // Tested after cleaning: a name of punctuation only ("../../") is no name.
    if (name.trimmed().isEmpty())
        return QStringLiteral("STUDENT");
    return name;
}

void applyQuizOption(TestPlan &plan, int option, bool countShowsWholeBank)
{
    plan.quiz_option = qint16(option);
    plan.quiz_base = qint16(option);
    plan.quiz_stride = 4;
    if (option == 5 || option == 6) {
        plan.quiz_base = 1;
        plan.quiz_stride = 1;
        if (countShowsWholeBank)
            plan.N = plan.bank_size;
    } else {
        // After a whole-bank test N can exceed a quarter of the bank; a quiz
        // never asks past its own slots.
        const int quizSlots = plan.bank_size / 4;
        if (plan.N > quizSlots)
            plan.N = qint16(quizSlots);
    }
    if (plan.N < 0)
        plan.N = 0;
    if (plan.quiz_base + (plan.N - 1) * plan.quiz_stride > kMaxQuestions)
        plan.N = qint16((kMaxQuestions - plan.quiz_base) / plan.quiz_stride + 1);
}

AskedListResult buildAskedList(Program &p, bool askWrongTicked)
{
    TestPlan &plan = p.plan;
    plan.ask_wrong_mode = askWrongTicked ? 1 : 99;
    for (;;) {
        if (plan.ask_wrong_mode != 1) {
            for (int i = 1; i <= plan.bank_size && i <= kMaxQuestions; ++i)
                plan.asked[i] = qint16(i);
        }
        plan.selection_mode = QStringLiteral("ALL");
        if (p.cats.cat_test == -1)
            plan.selection_mode = QStringLiteral("CATEGORIES");
        if (plan.ask_wrong_mode == 1)
            plan.selection_mode = QStringLiteral("SAVED_WRONG");
        if (plan.immediate_retake == 1)
            plan.selection_mode = QStringLiteral("IMMEDIATE_WRONG");

        if (plan.selection_mode == QLatin1String("ALL"))
            return AskedListResult::Ready;

        if (plan.selection_mode == QLatin1String("CATEGORIES")) {
            int kept = 0;
            for (int i = 1; i <= plan.N; ++i) {
                const int r = plan.asked[i];
                if (r < 1 || r > kMaxQuestions)
                    continue;
                int c = p.questions[r].category;
                if (c == 0)
                    c = 1;
                if (c >= 1 && c <= kMaxCategories && p.cats.cat_chosen[c] == -1)
                    plan.asked[++kept] = qint16(r);
            }
            plan.N = qint16(kept);
            return AskedListResult::Ready;
        }

        if (plan.selection_mode == QLatin1String("SAVED_WRONG")) {
            int kept = 0;
            for (int i = 1; i <= plan.N; ++i) {
                const int r = plan.quiz_base + (i - 1) * plan.quiz_stride;
                if (r < 1 || r > kMaxQuestions)
                    continue;
                if (vbVal(plan.answer_flags[r]) == 1)
                    plan.asked[++kept] = qint16(i);
            }
            if (kept > 0) {
                plan.N = qint16(kept);
                return AskedListResult::Ready;
            }
            plan.ask_wrong_mode = 99;  // nothing flagged: an ordinary test
            continue;
        }

        // IMMEDIATE_WRONG: the questions missed in the test just graded.
        if (p.header.missed_count == 0)
            return AskedListResult::NothingToRetake;
        plan.quiz_base = 1;
        plan.quiz_stride = 1;
        int kept = 0;
        for (int k = 1; k <= p.header.missed_count && k <= kMaxQuestions; ++k) {
            const int qid = p.header.missed_qids[k];
            plan.asked[++kept] = qint16(qid);
            if (plan.quiz_option >= 1 && plan.quiz_option <= 4 && qid >= 1 && qid <= kMaxQuestions
                && p.questions[qid].quiz_number != plan.quiz_option)
                --kept;
        }
        p.header.missed_count = qint16(kept);
        plan.N = qint16(kept);
        return AskedListResult::Ready;
    }
}

void premarkTest(TestPlan &plan, QuestionTable &questions)
{
    // Mark the questions actually asked, found through the asked list: a retake,
    // a category test or an ask-wrong test asks other questions than the first
    // N slots of the quiz, and flags of questions not asked must keep their value.
    for (int i = 1; i <= plan.N; ++i) {
        const int r = plan.recordOf(i);
        if (r < 1 || r > kMaxQuestions)
            continue;
        const int qid = questions[r].qid >= 1 && questions[r].qid <= kMaxQuestions ? questions[r].qid : r;
        plan.answer_flags[qid] = QStringLiteral("1");
    }
    const int last = qMin(kMaxQuestions, plan.quiz_stride * plan.N);
    for (int r = 1; r <= last; ++r)
        questions[r].status = status::unanswered;
}

void shuffleAskedList(TestPlan &plan, const CategoryTable &cats, Random &random)
{
    double range = cats.cat_test == -1 ? plan.N : plan.bank_size;
    if (plan.quiz_option >= 1 && plan.quiz_option <= 4)
        range /= 4.0;
    for (int i = 1; i <= plan.N; ++i) {
        const int r = int(range * random.next() + 1);
        if (r < 1 || r > kMaxQuestions)
            continue;
        std::swap(plan.asked[i], plan.asked[r]);
    }
}

}  // namespace kz
