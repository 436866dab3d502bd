#pragma once
// The simulated 3DS converter as it stands when the simulator starts: its own registers,
// the sensors on its CAN bus and its failure switches, chosen by the scenario's 3ds_*
// keys (see scenario.cpp and the README's table). The converter itself (what the PC's
// commands do to this state) is ConverterModel.

#include <QList>
#include <QMap>
#include <QString>

namespace loggersim {

struct ConverterSensor {
    QString id; // the CAN identifier, two upper-case hexadecimal digits ("01" to "FF")
    // Registers as the sensor answers a read: 1 group, 2 type ("00" to "04"), 3 segment
    // length in mm, 4 to 7 the initial values P1, P2, R1, R2, and the read-only 16 and 17,
    // its present readings that the offset step copies into 4 and 5.
    QMap<int, QString> registers;
    double angleDegrees = 0; // what the logger's "3DS_PA" measurement reports
};

struct ConverterSetup {
    // The write-enable code the converter takes in register 255.
    static constexpr const char *WriteEnableCode = "241705318";

    // Converter registers as a read answers them: 208-223 group modes ("01"), 224-239
    // group arrangements ("00": not used), 242 baud rate / 100, 243 send interval (ms),
    // 244 CAN speed (kbps), 245 automatic reading ("0"/"1"), 246 its interval (ms).
    QMap<int, QString> registers;
    // In ascending identifier order, as the scan lists them.
    QList<ConverterSensor> sensors;

    bool writeMode = false;            // starts in write mode
    bool refuseWriteEnable = false;    // failure mode: the write-enable code is answered Comerr
    QList<int> silentRegisters;        // failure mode: requests on these registers get no reply
    bool powerFirstUnanswered = false; // failure mode: the first bus power switch is carried
                                       // out but not answered

    // Sixteen unused groups in normal mode, 115200 baud, 1000 ms send interval, 250 kbps,
    // automatic reading off every 1000 ms, no sensors.
    ConverterSetup();

    // Scenario values; each returns false when the text does not fit.
    // "01,02,1A": sensors with these identifiers, group 1, horizontal, 1000 mm, zero initial values.
    bool addSensors(const QString &ids);
    // "ID [GROUP [TYPE [LENGTH [P1 P2 R1 R2 [R16 R17 [ANGLE]]]]]]" (blanks or commas between):
    // one sensor with its registers as they are to be read back, unchecked, so a test can give
    // a reading such as a type of "07"; fields left out keep the defaults of addSensors.
    bool addSensor(const QString &fields);
    // "G ARRANGEMENT MODE": the registers 223 + G and 207 + G as read back ("12 03 01").
    bool setGroup(const QString &fields);
    // "REGISTER VALUE": any converter register as read back ("242 96").
    bool setRegister(const QString &fields);
    // "3,245": the registers whose requests go unanswered.
    bool setSilentRegisters(const QString &list);
    // The demo's chain: eight sensors 01-08, group 1 (01-04) horizontal, group 2 (05-08) a
    // tunnel ring, 1000 mm segments, both groups used in normal mode.
    void useDemoChain();

    ConverterSensor *sensor(const QString &id);
    const ConverterSensor *sensor(const QString &id) const;

private:
    ConverterSensor &sensorSlot(const QString &id); // found or inserted in order
};

} // namespace loggersim
