/*
 * Implements the rules every reader applies to a question record, all using the 1-based answer and
 * diagram slots of records.h.
 */
#include "records.h"

#include "shell/conversions.h"

namespace kz {

QuestionTable makeQuestionTable()
{
    // Builds kMaxQuestions + 1 empty records, so records 1..1000 are addressed by their own number
    // and slot 0 stays unused.
    return QuestionTable(kMaxQuestions + 1);
}

int answerCount(const QuestionRecord &r)
{
    int n = 0;
    // An answer position counts only when its text is non-blank after trimming.
    for (int i = 1; i <= kAnswerPositions; ++i) {
        if (!vbTrim(r.answers[i]).isEmpty())
            ++n;
    }
    return n;
}

bool isFillIn(const QuestionRecord &r)
{
    return r.qtype.left(4).toUpper() == QLatin1String("FILL");
}

bool isNoReorder(const QuestionRecord &r)
{
    return r.qtype.toLower() == QLatin1String("no_reorder");
}

bool isSimulatorMarker(const QString &s)
{
    return s == kMarkerRouterSim || s == kMarkerDragDrop || s == kMarkerDesktopSim
        || s == kMarkerDesktopSim2 || s == kMarkerWinSim;
}

QString simulatorMarker(const QuestionRecord &r)
{
    return isSimulatorMarker(r.diagrams[1]) ? r.diagrams[1] : QString();
}

int quizOfRecord(int recordNumber)
{
    const int q = recordNumber % 4;
    // Records cycle through quizzes 1..4: record 5 gives 5 % 4 = 1, and record 8 gives 0, which
    // maps to quiz 4.
    return q == 0 ? 4 : q;
}

int correctCount(const QuestionRecord &r)
{
    int n = 0;
    for (int i = 1; i <= kAnswerPositions; ++i) {
        if (r.correct[i] == 1)
            ++n;
    }
    return n;
}

QString questionListText(const QuestionRecord &r)
{
    return r.name.isEmpty() ? r.question : r.name;
}

}  // namespace kz
