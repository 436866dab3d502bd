/*
 * Turns logger and multiplexer numbers, given as numbers or as text, into their one-character
 * code.
 */
#include "app/loggercharacter.h"

namespace kvl {

std::optional<int> decimalNumber(const QString &text)
{
    bool ok = false;
    // Base 10 is explicit, so "08" reads as 8.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString loggerCharacter(int number)
{
    if (number < 0 || number > HighestLoggerNumber)
        return {};
    // 7 gives "7"; 12 gives 'A' + 2, that is "C".
    return QString(QChar(number < 10 ? u'0' + number : u'A' + (number - 10)));
}

QString loggerCharacter(const QString &numberText)
{
    const std::optional<int> number = decimalNumber(numberText);
    return number ? loggerCharacter(*number) : QString();
}

} // namespace kvl
