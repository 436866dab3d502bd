#pragma once
// The logger's dates, as its data files and the result files hold them: year, month, day
// in that order, with "-", "/" or "." between ("24-05-12", "2024/5/12"). They are read in
// that order whatever the PC's regional settings: a data file means the same on every
// PC. A two-digit year falls in the 50-year window around today (24 -> 2024, 99 -> 1999
// in 2026); a four-digit year stands as written. The PC's date format is only for dates a
// person reads or picks on screen.

#include <QDate>
#include <QStringView>

#include <optional>

namespace kvl {

// The date in text, or nothing when it is not a date in the logger's order. today
// decides the century of a two-digit year.
std::optional<QDate> readLoggerDate(QStringView text, QDate today = QDate::currentDate());

// A two-digit year placed in the 100 years from today's year - 50 to today's year + 49.
int windowedYear(int twoDigitYear, int todayYear);

} // namespace kvl
