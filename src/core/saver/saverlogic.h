#pragma once

#include "bank/records.h"
#include "shell/conversions.h"

#include <QSize>
#include <QString>
#include <array>
#include <optional>

// The rules of the flash cards and of the screen-saver display that need no
// window: card texts, the shuffled order, the question cycle, font sizes and
// the exit test. The Security window applies them to its controls.

namespace kz {

class Random;


// Record numbers by slot 1..1000, slot k holding k; slots 1..n are shuffled
// by swapping slot i with slot Int(n * r) + 1 for i = 1..n.
using CardOrder = std::array<qint16, kMaxQuestions + 1>;
CardOrder shuffledOrder(Random &random, int n);
CardOrder bankOrder();

// The card text while the question is shown, already converted.
QString flashCardQuestion(int recordNumber, const QuestionRecord &r);
// The question text with the answers, the correct letters and the explanation
// appended, converted as a whole.
QString flashCardAnswer(const QString &questionText, const QuestionRecord &r);

// 1, 2, 3 or 0 from the screen size in pixels (width + height).
int displayClassFor(QSize screenPixels);
// Font sizes in points; no value for display class 0, which keeps the design size.
std::optional<int> questionFontSize(int displayClass, int questionLength);
std::optional<int> answerFontSize(int displayClass, const QuestionRecord &r);

// The screen-saver question cycle: which record is up and what each tick does.
class SaverCycle {
public:
    enum Step { PutUp = 1, FadeIn = 2, ShowAnswers = 4, Highlight = 8, FadeOut = 16 };

    // aspeed: seconds from fade-in to the answers; cspeed: from the answers to
    // the highlight of the correct ones.
    void start(qint16 aspeed, qint16 cspeed, bool randomOrder, int bankSize, const CardOrder &order);
    // One second: returns the steps to carry out, in the order of the Step values.
    int tick();

    qint16 aspeed() const { return m_aspeed; }
    qint16 cspeed() const { return m_cspeed; }
    int cycle() const { return m_cycle; }
    int ticks() const { return m_ticks; }
    int position() const { return m_position; }
    int currentRecord() const { return m_current; }
    bool randomOrder() const { return m_random; }
    const CardOrder &order() const { return m_order; }

private:
    void advance();

    qint16 m_aspeed = 0;
    qint16 m_cspeed = 0;
    int m_cycle = 6;
    int m_ticks = 0;
    int m_position = 1;
    int m_current = 1;
    int m_n = 0;
    bool m_random = false;
    CardOrder m_order = bankOrder();
};

// The exit test of the saver canvas, in units of 1/1440 inch: the first
// report and moves below 5 units in both directions only remember the position.
class MouseExitTest {
public:
    // True when the move ends the saver.
    bool moved(double x, double y);

private:
    long m_lastX = 0;
    long m_lastY = 0;
};

// The window a saver host hands over as "0x1a00007" or "27262983"; 0 when none.
quint64 parseWindowId(const QString &text);

}  // namespace kz
