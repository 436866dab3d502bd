/*
 * Builds the terminal page's command lines from combo item texts and entered IDs. Command keys and
 * words are cut out of the item texts, and channelAddress is used inside channelCommand. The 3DS
 * logger character falls back from the device's LogID to the page's LoggerID.
 */
#include "terminal/terminalcommands.h"

#include "app/loggercharacter.h"

#include <QRegularExpression>

namespace kvl {

namespace {

QString firstWord(const QString &text, const QRegularExpression &separators)
{
    // SkipEmptyParts passes over leading separators; empty text gives an empty key.
    return text.split(separators, Qt::SkipEmptyParts).value(0);
}

} // namespace

QString loggerCommandKey(const QString &itemText)
{
    static const QRegularExpression colonsAndBlanks(QStringLiteral("[: ]"));
    return firstWord(itemText, colonsAndBlanks);
}

QString loggerCommandLine(const QString &key, const QString &loggerId)
{
    if (key == u"TR")
        return QStringLiteral("#T") + loggerId + QStringLiteral(" R;");
    if (key == u"MO")
        return QStringLiteral("#M") + loggerId + QStringLiteral(" T O;");
    if (key == u"MC")
        return QStringLiteral("#M") + loggerId + QStringLiteral(" T C;");
    return {};
}

QString channelAddress(const QString &loggerId, const QString &channel)
{
    // Example: logger "03" channel "10" gives "040", while channel "5" gives "035". A LoggerID
    // that gives no number counts as -1, so channel 10 becomes "000".
    if (channel == u"10")
        return QStringLiteral("%1").arg(decimalNumber(loggerId).value_or(-1) + 1, 2, 10, QLatin1Char('0'))
               + u'0';
    return loggerId + channel;
}

QString channelCommand(const QString &loggerId, const QString &channel, const QString &mode,
                       const QString &sensorType, const QString &delay, const QString &option)
{
    // Example: the type "VW : Vibrating wire Sensor" sends the code "VW".
    return QStringLiteral("#R") + channelAddress(loggerId, channel) + u' ' + mode + u' ' + sensorType.left(2) + u' '
           + delay + u' ' + option;
}

bool sensorTypeTakesOption(const QString &sensorType) { return sensorType.contains(QStringLiteral("VW")); }

QString threeDsCommandWord(const QString &itemText)
{
    static const QRegularExpression colonOrBlank(QStringLiteral("[: \\t]"));
    // Tabs also end the word, because most 3DS items separate word and text with a tab; example:
    // "3ds_pa:\tPitch Angle" gives "3ds_pa". A leading blank gives an empty word.
    const qsizetype end = itemText.indexOf(colonOrBlank);
    return end < 0 ? itemText : itemText.left(end);
}

QString threeDsLoggerCharacter(const QString &pageLoggerId, const QString &deviceLogId)
{
    if (const QString device = loggerCharacter(deviceLogId); !device.isEmpty())
        return device;
    if (const QString page = loggerCharacter(pageLoggerId); !page.isEmpty())
        return page;
    return pageLoggerId;
}

QString threeDsCommand(const QString &loggerCharacter, const QString &sensorId, const QString &word)
{
    // Example: character "3", sensor "0A", word "3ds_pa" give "#C30A 3ds_pa 0S;".
    return QStringLiteral("#C") + loggerCharacter + sensorId + u' ' + word + QStringLiteral(" 0S;");
}

} // namespace kvl
