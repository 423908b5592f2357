#include "conversions.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kz {

QString vbStr(qint64 n)
{
    return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n);
}

QString vbStr(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral(" 0");
    // Fifteen significant digits and no trailing zeros, like the platform's own
    // conversion; -0 prints as 0.
    if (x == 0)
        x = 0;
    // Rounded to fifteen digits, the doubles next to the largest one would print
    // past it ("1.79769313486232e+308"), a text no reader takes back as a
    // number; they print cut to fifteen digits instead, which reads back within them.
    constexpr double kLargestPrintable = 1.79769313486231e308;
    if (std::fabs(x) > kLargestPrintable)
        x = std::copysign(kLargestPrintable, x);
    QString t = QString::number(x, 'g', 15);
    return x >= 0 ? QLatin1Char(' ') + t : t;
}

QString vbLTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString vbRTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString vbTrim(const QString &s)
{
    return vbLTrim(vbRTrim(s));
}

double vbVal(const QString &s)
{
    static const QRegularExpression number(
        QStringLiteral("^[ \\t\\r\\n]*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = number.match(s);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

double roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

std::optional<qint16> strictInt16(const QString &s)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?$"));
    const QString t = vbTrim(s);
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = roundHalfEven(t.toDouble(&ok));
    if (!ok || !std::isfinite(v) || v < std::numeric_limits<qint16>::min()
        || v > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(v);
}

std::optional<double> percentOneDecimal(double right, double total)
{
    if (total == 0)
        return std::nullopt;
    const double p = right / total * 100.0;
    // One decimal place, halves away from zero, as a number (a trailing .0 disappears).
    return std::round(p * 10.0) / 10.0;
}

std::optional<int> percentTruncated(double right, double total)
{
    if (total == 0)
        return std::nullopt;
    // A small tolerance keeps 0.29 * 100 = 28.999... from truncating to 28.
    const double p = std::trunc(right / total * 100.0 + 1e-9);
    // Counts never leave the int range; anything else has no percentage rather than an undefined one.
    if (!(p >= std::numeric_limits<int>::min() && p <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(p);
}

static QLocale effective(const QLocale &locale)
{
    // The bare C locale has no regional forms of its own; use the program's native one.
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString generalDateTime(const QDateTime &t, const QLocale &locale)
{
    const QLocale l = effective(locale);
    QString dateFormat = l.dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QLatin1String("yyyy")))
        dateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString timeFormat = l.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    return l.toString(t.date(), dateFormat) + QLatin1Char(' ') + l.toString(t.time(), timeFormat.trimmed());
}

QString weekdayName(const QDate &d, const QLocale &locale)
{
    return effective(locale).dayName(d.dayOfWeek(), QLocale::LongFormat);
}

QString markupToText(const QString &s)
{
    QString t = s;
    t.replace(QLatin1String("<br>"), QStringLiteral("\r\n"));
    // Our banks also mark commands and emphasis inline; a card shows the bare
    // words. Tags go before the entities, so an escaped "&lt;b&gt;" stays text.
    t.replace(QLatin1String("<p>"), QStringLiteral("\r\n") + QStringLiteral("\r\n"));
    for (const char *tag : {"</p>", "<code>", "</code>", "<b>", "</b>", "<i>", "</i>"})
        t.replace(QLatin1String(tag), QString());
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&ndash;"), QStringLiteral("\u2013"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

QString markupToLine(const QString &s)
{
    return markupToText(s).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
}

}  // namespace kz
