#pragma once
// "Sensor Scan" (the identifier list from "#scan", then registers 1-7 of each sensor into
// the sensor table) and "초기화" (the setting registers of the ticked sensors reset on
// the converter).

#include <QString>
#include <QStringList>

namespace kvl {

class GroupPanelModel;
class SensorTableModel;
class Session;

// A comma-separated text cut into tokens: blanks and control characters also end a token
// and are skipped around commas; consecutive commas give empty tokens, and so does a
// comma that is the text's last character; a token starting with a double quote runs to
// the closing quote (a doubled quote inside stands for one) and loses the quotes.
QStringList splitCommaText(const QString &text);

// The identifier list of the scan lines (the lines that hold a comma, joined): tokens
// holding "_" dropped, the rest each followed by a comma, then the last two characters
// removed (the trailing comma's empty token and its comma); empty when nothing is left.
QString scanIdentifierText(const QStringList &scanLines);

// Asks the logger for the sensors on the bus ("#scan" + LogID) with the converter view
// receiving; returns the identifiers comma-separated, empty when the port is closed, the
// request failed ("Fail - Sensor Scan." when nShowMsgFlg) or nothing was listed. With
// `answered`, whether the listing was answered at all (an empty answer: no sensor).
QString QBNSensorSCAN(Session &session, int nIndex, bool unused, bool nShowMsgFlg, bool *answered = nullptr);

// The "Sensor Scan" button. True when the listing was answered and every listed sensor
// was read; otherwise the failure is shown before " Sensor Scan is done.". At most 255
// sensors are entered: identifiers listed beyond the table's last row are passed over.
bool btn3DSSensorScanClick(Session &session, SensorTableModel &table, GroupPanelModel &group);

// Resets registers 1, 2 and 4-7 of every ticked sensor row (write mode first when the
// converter is not held in it). True when every write was answered and taken. A refusal
// ("[k] Comerr": the converter is not in write mode after all) ends it with "Write mode
// error" and clears _3DSWriteMode, so that the next clear asks for write mode again.
bool fSettingClear(Session &session, const SensorTableModel &table, int nIndex, int nQtn, const QString &nIDList);

// The "초기화" button: counts and collects the ticked rows, then fSettingClear.
bool btn3DSCheckClearClick(Session &session, const SensorTableModel &table);

} // namespace kvl
