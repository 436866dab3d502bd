#include "app/localedate.h"

#include <QList>
#include <QStringView>

namespace kvl {

namespace {

enum class Part { Day, Month, Year };

// The order of the three parts in the locale's short date format ("yy. M. d." gives
// year, month, day; "dd/MM/yyyy" day, month, year). A format without all three falls
// back to year, month, day.
QList<Part> partOrder(const QLocale &locale)
{
    // No locale chosen (C, POSIX): dates as ISO 8601 writes them, year first.
    if (locale.language() == QLocale::C)
        return {Part::Year, Part::Month, Part::Day};
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<Part> order;
    QChar previous;
    for (const QChar c : format) {
        if (c == previous)
            continue;
        previous = c;
        if (c == u'd')
            order << Part::Day;
        else if (c == u'M')
            order << Part::Month;
        else if (c == u'y')
            order << Part::Year;
    }
    // "dddd" (a weekday name) also counts as d above; keep the first of each part.
    QList<Part> unique;
    for (const Part p : order) {
        if (!unique.contains(p))
            unique << p;
    }
    if (unique.size() != 3)
        return {Part::Year, Part::Month, Part::Day};
    return unique;
}

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u',' || c.isSpace();
}

// The text cut into runs of digits or of letters; anything between them must be a
// separator (the locale's own is always one of them or a blank).
std::optional<QStringList> tokens(QStringView text, const QLocale &locale)
{
    const QString ownSeparators = [&] {
        QString s;
        for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
            if (!c.isLetter() && !c.isDigit() && c != u'\'')
                s += c;
        }
        return s;
    }();
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isDigit() || c.isLetter()) {
            const bool digits = c.isDigit();
            qsizetype j = i;
            while (j < text.size() && (digits ? text[j].isDigit() : text[j].isLetter()))
                ++j;
            out << text.mid(i, j - i).toString();
            i = j;
        } else if (isSeparator(c) || ownSeparators.contains(c)) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<int> monthFromName(const QString &name, const QLocale &locale)
{
    for (int m = 1; m <= 12; ++m) {
        for (const auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            if (name.compare(locale.monthName(m, format), Qt::CaseInsensitive) == 0
                || name.compare(locale.standaloneMonthName(m, format), Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return std::nullopt;
}

} // namespace

int windowedYear(int twoDigitYear, int todayYear)
{
    const int low = todayYear - 50;
    int year = (low / 100) * 100 + twoDigitYear;
    if (year < low)
        year += 100;
    return year;
}

std::optional<QDate> readShortDate(const QString &text, const QLocale &locale, QDate today)
{
    const std::optional<QStringList> parts = tokens(QStringView(text).trimmed(), locale);
    if (!parts || parts->size() != 3)
        return std::nullopt;
    const QList<Part> order = partOrder(locale);
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString &token = parts->at(i);
        bool numeric = false;
        const int value = token.toInt(&numeric);
        switch (order[i]) {
        case Part::Day:
            if (!numeric || token.size() > 2)
                return std::nullopt;
            day = value;
            break;
        case Part::Month:
            if (numeric && token.size() <= 2) {
                month = value;
            } else if (const auto named = monthFromName(token, locale)) {
                month = *named;
            } else {
                return std::nullopt;
            }
            break;
        case Part::Year:
            if (!numeric || token.size() > 4)
                return std::nullopt;
            year = token.size() <= 2 ? windowedYear(value, today.year()) : value;
            break;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace kvl
