#pragma once
// The wizard's complete program for a run of 3DS sensors on the logger's QBN-CAN bus:
// first-axis lines, second-axis lines for the double-axis types, temperature lines, a
// closing temperature and voltage line for the last sensor, the interval and the end.

#include <QString>
#include <QStringList>

#include <optional>

namespace kvl {

struct QbnCanInputs {
    QString logger;      // "00" to "15"
    QString startId;     // "0A (10)": two hexadecimal digits before " ("
    QString endId;
    QString type;        // "3DS-H", "3DS-V-D", ...; a type with "-D" has a second axis
    bool mm = true;      // displacement ("mm") or angle ("Deg")
    bool endFix = false; // 'End "0" Correction': end-fixed displacement
    QString delay;       // "0S" to "60S"
    QString interval;    // minutes
};

struct QbnCanProgram {
    QStringList lines;   // the whole program, replacing the wizard's memo
    QString message;     // to show; empty when none
};

// The identifier of an ID combo text: the two hexadecimal digits before its " (", or
// typed alone (either case); none for any other text (the initial "Hex(Dec)", a word).
std::optional<int> sensorIdOfComboText(const QString &text);

// The sensor ID combos' items: "01 (1)" to "FF (255)".
QStringList sensorIdComboItems();

QbnCanProgram qbnCanProgram(const QbnCanInputs &in);

} // namespace kvl
