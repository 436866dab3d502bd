#include "logger/programtext.h"

#include <QRegularExpression>

namespace kvl {

QStringList programLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    QStringList lines = text.split(lineBreak);
    // The text after the last line break: empty when the text ends with a break (or is
    // empty), and then no line of its own.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace kvl
