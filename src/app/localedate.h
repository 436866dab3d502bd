#pragma once
// Dates written in the system's short date format, read as desktop users expect: the
// order of day, month and year comes from the locale's short format, the parts may be
// separated by the locale's separator or any other common one ("-", "/", ".", blanks), a
// two-digit year falls in the 50-year window around today (24 -> 2024, 99 -> 1999 in
// 2026), and a year of three or four digits stands as written. A month may also be
// written by its name when the locale's format names it. Without a chosen locale (C,
// POSIX) the order is year, month, day, as ISO 8601 writes dates.

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace kvl {

// The date in text, or nothing when it is not a date under the locale's short format.
// today decides the century of a two-digit year.
std::optional<QDate> readShortDate(const QString &text, const QLocale &locale = QLocale::system(),
                                   QDate today = QDate::currentDate());

// A two-digit year placed in the 100 years from today's year - 50 to today's year + 49.
int windowedYear(int twoDigitYear, int todayYear);

} // namespace kvl
