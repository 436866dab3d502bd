#pragma once
// The logger program for the converter's used sensor groups, from what the 3DS page
// shows: the converter's group items and the sensor table. Per used group, in list order,
// the first-axis lines of the group's mode and unit, second-axis lines where they apply,
// and temperature lines; then a temperature and a voltage line for the last sensor used,
// "INT 60M;" and "END".

#include <QList>
#include <QString>
#include <QStringList>

namespace kvl {

// The cells of one sensor table row that the program reads.
struct SensorRowCells {
    QString number; // column "No": empty marks a row without a sensor
    QString id;     // column "ID(Hex)": "0x" + two hexadecimal digits
    QString group;  // column "Group": the group number
};

struct ThreeDsProgramInputs {
    QStringList groupItems;     // item k is group k + 1: "Group1[H] Normal Mode", "Group2[Not Used]", ...
    QList<SensorRowCells> rows; // the table's sensor rows, in order
    bool mm = true;             // "mm" (displacement) or "Deg" (angle)
    bool twoAxis = false;       // "2Axis"
    QString loggerDigit;        // the selected device's logger digit
};

struct ThreeDsProgram {
    QStringList lines; // to append to the wizard's memo; empty when refused
    QString message;   // "No Group" or "No Sensor"; empty when lines were made
};

ThreeDsProgram threeDsProgram(const ThreeDsProgramInputs &in);

} // namespace kvl
