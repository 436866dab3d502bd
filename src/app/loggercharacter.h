#pragma once
// Logger and multiplexer numbers as the logger's commands carry them.

#include <QString>

#include <optional>

namespace kvl {

// The highest logger (and multiplexer) number that has a single character.
inline constexpr int HighestLoggerNumber = 15;

// A number text such as "01" or "15" read as a decimal number; none when it is not a
// whole decimal number (blanks around it are allowed).
std::optional<int> decimalNumber(const QString &text);

// The one character that stands for logger or multiplexer number n in "#C" and "#S"
// lines: 0 to 9 their digit, 10 to 15 "A" to "F". Empty for any other number.
QString loggerCharacter(int number);

// The character of a number text "00" to "15"; empty when the text is no such number.
QString loggerCharacter(const QString &numberText);

} // namespace kvl
