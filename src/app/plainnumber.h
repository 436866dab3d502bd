#pragma once
// Numbers in files and on the serial line are the same on every PC: written with "." and
// no grouping, read as plain decimal numbers ("1.5", "-0.5", "1e-3"), whatever the PC's
// regional settings. Only what a person types on screen may also be in the PC's own
// format.

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace kvl {

// A plain decimal number: optional sign, digits with "." as the decimal point, optional
// exponent; blanks around it are allowed. Nothing for a text with a thousands separator,
// a "," as decimal point, an empty text or an infinite value.
std::optional<double> readPlainNumber(QStringView text);

// A number a person typed on screen: the plain form, or the form of the given locale
// (without thousands separators), so that "1.5" and, under a "," locale, "1,5" both read
// as 1.5.
std::optional<double> readTypedNumber(QStringView text, const QLocale &locale = QLocale());

// The value with at most `decimals` decimals and "." as decimal point: trailing zeros
// after the point and a point without decimals are dropped, "-0" is written "0".
QString writePlainNumber(double value, int decimals);

} // namespace kvl
