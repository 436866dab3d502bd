#pragma once
// The 3DS converter behind the simulated logger, with the sensors on its CAN bus. The
// logger relays these commands to it; each reply is one line ended by CR LF:
//
//   #3ds_read<d><tt> <reg>        3ds-read     "[reg] value"; "[reg] Comerr" for a register
//                                              the target does not have
//   #3ds_write<d><tt> <reg> <v>   3ds-write    "[reg] v" once stored; "[reg] Comerr" outside
//                                              write mode or for a value the register does
//                                              not take
//   #3ds_write<d>00 254           3ds-write    "[254] OK": back to read mode
//   #3ds_write<d>00 255 <code>    3ds-write    "[255] <code>" and write mode for the right
//                                              code, else "[255] Comerr"
//   #scan<id>                     3ds-scan     the identifiers on the bus, eight a line, each
//                                              followed by a comma, between a first token
//                                              "3DS_SCAN," and a count "SENSOR_QTY_<n>,"
//                                              (tokens with "_"), then "SCAN END"
//   #C<d><tt> 3DS_PA ...          3ds-angle    "[3ds_pa] <degrees>": the sensor's angle
//   #Power<id> on / off           power        "Power On" / "Power Off": switches the bus
//   #Power<id>                    power        the bus state, "Power On" or "Power Off"
//   #configsave<id>               configsave   "Config Save OK"
//   #3ds_saveall<id>              3ds-saveall  "3ds_saveall OK"
//
// <d> is the logger digit (LogID 0-9 → "0"-"9", 10-15 → "A"-"F"), <id> the two-character
// LogID, <tt> "00" for the converter itself or a sensor's identifier. Commands for another
// logger are counted and not answered. A sensor that is not on the bus, and every sensor
// while the bus power is off, answers nothing; the converter's own registers still answer.
// Writes to a sensor's registers 1-7 and to converter registers 208-223, 224-239 and
// 242-246 are kept and read back (modes, arrangements and sensor types as two digits).

#include "loggersim/answer.h"
#include "loggersim/convertersetup.h"

#include <QString>

#include <optional>

namespace loggersim {

class ConverterModel {
public:
    // `logId` is the logger number the simulated logger answers to (empty: every number).
    ConverterModel(ConverterSetup setup, QString logId);

    // The answer to a converter or bus command; nothing when the line is none of them.
    std::optional<Answer> answer(const QString &line);

    const ConverterSetup &state() const { return m_state; }
    bool busPower() const { return m_busPower; }

private:
    Answer registerRequest(bool write, const QString &target, int reg, const QString &value);
    QString converterWrite(int reg, const QString &value);
    QString sensorWrite(ConverterSensor &sensor, int reg, const QString &value);
    Answer scan() const;
    Answer power(const QString &switchWord);
    bool digitIsMine(const QString &digit) const;
    bool logIdIsMine(const QString &id) const;

    ConverterSetup m_state;
    QString m_logId;
    bool m_busPower = true;
    bool m_powerSwitched = false; // a power switch word has been received
};

} // namespace loggersim
