#pragma once
// The terminal page's three command builders as pure functions of the combo texts: the
// logger-level commands, the single-channel measurement and the 3DS sensor command.

#include <QString>

namespace kvl {

// The key of a "Logger Command" item: its first word, cut at colons and blanks
// ("TR:   Time read" gives TR); empty for no text.
QString loggerCommandKey(const QString &itemText);

// The line sent for a key that needs no exchange: "#T" + id + " R;" for TR, "#M" + id +
// " T O;" for MO, "#M" + id + " T C;" for MC; the empty text for any other key (only the
// line end goes out). TW and RESET run the clock set and the reset instead.
QString loggerCommandLine(const QString &key, const QString &loggerId);

// Ten times the logger number plus the channel, in three digits: the LoggerID followed by
// the channel, or for channel 10 the next logger number followed by "0".
QString channelAddress(const QString &loggerId, const QString &channel);

// "#R" + address + " " + mode + " " + sensor code (the type's first two characters) + " "
// + delay + " " + option.
QString channelCommand(const QString &loggerId, const QString &channel, const QString &mode,
                       const QString &sensorType, const QString &delay, const QString &option);

// Only a vibrating-wire sensor takes an option.
bool sensorTypeTakesOption(const QString &sensorType);

// The command word of a "3DS Command" item: its text up to the first colon or blank.
QString threeDsCommandWord(const QString &itemText);

// The logger character of the 3DS command: the selected device's LogID as its character
// (0-9, A-F); when the device has none, the page's LoggerID as its character, and else
// the page's LoggerID text as it stands.
QString threeDsLoggerCharacter(const QString &pageLoggerId, const QString &deviceLogId);

// "#C" + logger character + sensor ID + " " + command word + " 0S;".
QString threeDsCommand(const QString &loggerCharacter, const QString &sensorId, const QString &word);

} // namespace kvl
