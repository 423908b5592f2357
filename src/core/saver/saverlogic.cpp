/*
 * Computes, without any window, what the screen saver and the flash cards show: card texts built
 * from a question record, record orders, font sizes by screen class, the per-second cycle of
 * steps, the mouse exit test and the host's window id. SaverCycle::start must run before tick;
 * each tick then returns Step bits, and advance moves the current record either in bank order or
 * through the CardOrder given to start, wrapping past the bank size. Both font-size functions read
 * one table, indexed by display class and by a length band.
 */
#include "saverlogic.h"

#include "shell/conversions.h"
#include "shell/seams.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kz {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QChar letter(int k)
{
    // k = 1 gives 'A', 2 gives 'B', and so on.
    return QChar(u'A' + (k - 1));
}
}  // namespace

CardOrder bankOrder()
{
    CardOrder order{};
    for (int k = 1; k <= kMaxQuestions; ++k)
        order[k] = static_cast<qint16>(k);
    return order;
}

CardOrder shuffledOrder(Random &random, int n)
{
    CardOrder order = bankOrder();
    // A bank size outside 0..kMaxQuestions is clamped, so slots above n keep their own number.
    n = std::clamp(n, 0, kMaxQuestions);
    for (int i = 1; i <= n; ++i) {
        // floor(n * u) + 1 lies in 1..n for u in [0,1), and the clamp also covers u = 1. Example:
        // n = 4, u = 0.6 gives j = 3.
        const int j = std::clamp(static_cast<int>(std::floor(n * random.next())) + 1, 1, n);
        std::swap(order[i], order[j]);
    }
    return order;
}

QString flashCardQuestion(int recordNumber, const QuestionRecord &r)
{
    return markupToText(QStringLiteral("Question # ") + vbStr(qint64(recordNumber)) + kCrLf + r.question);
}

QString flashCardAnswer(const QString &questionText, const QuestionRecord &r)
{
    QString t = questionText;
    const bool fill = isFillIn(r);
    for (int k = 1; k <= kAnswerPositions; ++k) {
        // A fill-in question lists every non-blank answer; other questions list only the correct
        // ones.
        if ((r.correct[k] == 1 || fill) && !vbTrim(r.answers[k]).isEmpty())
            t += kCrLf + letter(k) + QStringLiteral(".) ") + r.answers[k];
    }
    t += kCrLf;
    t += kCrLf + QStringLiteral("Correct answer(s): ");
    for (int k = 1; k <= kAnswerPositions; ++k) {
        if (r.correct[k] == 1)
            t += QLatin1Char(' ') + letter(k);
    }
    t += kCrLf;
    t += kCrLf + r.explanation;
    return markupToText(t);
}

int displayClassFor(QSize screenPixels)
{
    const int sum = screenPixels.width() + screenPixels.height();
    // Only these exact pixel sums map to classes 1 and 2; any sum above 1791 is class 3.
    if (sum == 1120)
        return 1;
    if (sum == 1400)
        return 2;
    if (sum > 1791)
        return 3;
    return 0;
}

namespace {
// Sizes by display class 1..3, for long, middle and short texts.
constexpr int kSizes[4][3] = {{0, 0, 0}, {10, 12, 14}, {12, 14, 16}, {18, 24, 26}};
}  // namespace

std::optional<int> questionFontSize(int displayClass, int questionLength)
{
    if (displayClass < 1 || displayClass > 3)
        return std::nullopt;
    // Example: a 100-character question falls in the middle column, which is 14 points in class 2.
    const int column = questionLength >= 140 ? 0 : questionLength >= 51 ? 1 : 2;
    return kSizes[displayClass][column];
}

std::optional<int> answerFontSize(int displayClass, const QuestionRecord &r)
{
    if (displayClass < 1 || displayClass > 3)
        return std::nullopt;
    int longest = 0;
    for (int k = 1; k <= kAnswerPositions; ++k)
        longest = std::max(longest, int(r.answers[k].size()));
    // Longest answers of 50 characters or fewer count as short: 50 gives column 2, 51 gives column
    // 1.
    const int length = longest > 50 ? longest : 0;
    const int column = length >= 140 ? 0 : length >= 50 ? 1 : 2;
    return kSizes[displayClass][column];
}

void SaverCycle::start(qint16 aspeed, qint16 cspeed, bool randomOrder, int bankSize, const CardOrder &order)
{
    m_aspeed = aspeed;
    m_cspeed = cspeed;
    // Example: aspeed 5 and cspeed 4 give a cycle of 15, with fade-in at tick 3, answers at 8,
    // highlight at 12 and fade-out at 15.
    m_cycle = aspeed + cspeed + 6;
    m_random = randomOrder;
    m_n = bankSize;
    m_order = order;
    m_ticks = 0;
    m_position = 1;
    m_current = randomOrder ? order[1] : 1;
}

int SaverCycle::tick()
{
    int steps = 0;
    ++m_ticks;
    // The tick after the cycle resets the count to 0 and puts up the next record, so one card
    // lasts cycle + 1 ticks. An aspeed of 0 makes the answers come with the fade-in.
    if (m_ticks > m_cycle) {
        m_ticks = 0;
        advance();
        steps |= PutUp;
    }
    if (m_ticks == 3)
        steps |= FadeIn;
    if (m_ticks == m_aspeed + 3)
        steps |= ShowAnswers;
    if (m_ticks == m_aspeed + m_cspeed + 3)
        steps |= Highlight;
    if (m_ticks == m_cycle)
        steps |= FadeOut;
    return steps;
}

void SaverCycle::advance()
{
    if (m_random) {
        ++m_position;
        // Slots above the bank hold their own number, so they wrap below as well.
        m_current = m_position <= kMaxQuestions ? m_order[m_position] : m_position;
    } else {
        ++m_current;
    }
    // Both wrap to 1 once they pass the bank size.
    if (m_current > m_n)
        m_current = 1;
    if (m_position > m_n)
        m_position = 1;
}

bool MouseExitTest::moved(double x, double y)
{
    const long rx = std::lround(x);
    const long ry = std::lround(y);
    // Only a small move updates the stored position; a large one returns true and leaves the
    // stored position unchanged.
    if ((m_lastX == 0 && m_lastY == 0) || (std::abs(x - m_lastX) < 5 && std::abs(y - m_lastY) < 5)) {
        m_lastX = rx;
        m_lastY = ry;
        return false;
    }
    return true;
}

quint64 parseWindowId(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Example: "0x1a00007" is read as hex after the 0x is dropped, and "27262983" as decimal; text
    // that does not parse gives 0.
    const quint64 id = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16)
                                                                               : t.toULongLong(&ok, 10);
    return ok ? id : 0;
}

}  // namespace kz
