#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// How numbers and dates become text and back. The program writes numbers in
// two ways (with and without the blank that marks a non-negative value) and
// reads them in two ways (lenient numeric value, strict 16-bit conversion);
// captions, files and settings depend on which one is used, so every caller
// goes through these few functions.

namespace kz {

// Number as text with a leading blank for zero and positive values: 7 -> " 7", -2 -> "-2".
QString vbStr(qint64 n);
QString vbStr(double x);

// Removes leading and trailing blanks (spaces only, not tabs or line ends).
QString vbTrim(const QString &s);
QString vbLTrim(const QString &s);
QString vbRTrim(const QString &s);

// Numeric value of a text: leading blanks skipped, the longest number at the
// start taken; empty or non-numeric text gives 0. " 30" -> 30, "12abc" -> 12.
double vbVal(const QString &s);

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double x);

// Strict conversion to a 16-bit integer: the whole text, blanks around it
// allowed, must be a number within range. Fails (no value) otherwise, and the
// caller keeps its target's previous value.
std::optional<qint16> strictInt16(const QString &s);

// right / total * 100 with one decimal place, as a number: 2/3 -> 66.7, 3/4 -> 75.
// No value when total is 0.
std::optional<double> percentOneDecimal(double right, double total);
// right / total * 100 truncated to a whole number (never rounded up). No value when total is 0
// or the quotient is not a number that fits an int.
std::optional<int> percentTruncated(double right, double total);

// The general date-and-time form of the user's locale, e.g. "3/4/2004 9:15:02 AM".
QString generalDateTime(const QDateTime &t, const QLocale &locale = QLocale::system());
// Full weekday name, e.g. "Thursday".
QString weekdayName(const QDate &d, const QLocale &locale = QLocale::system());

// Bank texts shown as plain text (flash cards, the results list): "<br>"
// becomes CR LF, the inline tags of our banks go, and the entities become
// their characters.
QString markupToText(const QString &s);
// The same on one line, for a list entry: line breaks become blanks.
QString markupToLine(const QString &s);

}  // namespace kz
