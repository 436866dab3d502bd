/*
 * Parses year, month and day in the logger's fixed order, reading each number with digitsAt and
 * placing a two-digit year with windowedYear.
 */
#include "app/loggerdate.h"

namespace kvl {

namespace {

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.';
}

// The digits from at on, at most maxDigits of them; nothing when there are none or more.
std::optional<int> digitsAt(QStringView text, qsizetype &at, int maxDigits, int *count)
{
    int value = 0;
    int n = 0;
    // Only ASCII digits count, because isDigit also accepts other scripts' digits, which the value
    // sum would misread.
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
        if (++n > maxDigits)
            return std::nullopt;
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
    }
    if (n == 0)
        return std::nullopt;
    *count = n;
    return value;
}

} // namespace

int windowedYear(int twoDigitYear, int todayYear)
{
    const int low = todayYear - 50;
    // With todayYear 2026, low is 1976: 24 gives 1924, which is below low, so 2024; 99 gives 1999,
    // which stays.
    int year = (low / 100) * 100 + twoDigitYear;
    if (year < low)
        year += 100;
    return year;
}

std::optional<QDate> readLoggerDate(QStringView text, QDate today)
{
    text = text.trimmed();
    qsizetype at = 0;
    int yearDigits = 0;
    int digits = 0;
    const std::optional<int> year = digitsAt(text, at, 4, &yearDigits);
    // The year needs exactly 2 or 4 digits and a separator after it. Each separator is checked on
    // its own, so "24-05/12" is accepted.
    if (!year || (yearDigits != 2 && yearDigits != 4) || at >= text.size() || !isSeparator(text[at++]))
        return std::nullopt;
    const std::optional<int> month = digitsAt(text, at, 2, &digits);
    if (!month || at >= text.size() || !isSeparator(text[at++]))
        return std::nullopt;
    const std::optional<int> day = digitsAt(text, at, 2, &digits);
    // Nothing may follow the day, and QDate then refuses impossible days such as "24-02-30".
    if (!day || at != text.size())
        return std::nullopt;
    const QDate date(yearDigits == 2 ? windowedYear(*year, today.year()) : *year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace kvl
