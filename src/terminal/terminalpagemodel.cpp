/*
 * Sets up the terminal page's controls with their start texts and drop-down items, and moves the
 * send lines in and out of its rows. userSetText is the entry for the user's own edits: it also
 * clears the option when the sensor type chosen takes none. The logger command, channel and 3DS
 * combos hold item texts that terminalcommands cuts into command keys, sensor codes and command
 * words.
 */
#include "terminal/terminalpagemodel.h"

#include "terminal/terminalcommands.h"

namespace kvl {

namespace {

QStringList numberItems(int from, int to, int width, int base = 10)
{
    QStringList items;
    // The width pads with zeros and toUpper capitalizes hex digits; example: numberItems(1, 255,
    // 2, 16) gives "01" to "FF".
    for (int n = from; n <= to; ++n)
        items << QStringLiteral("%1").arg(n, width, base, QLatin1Char('0')).toUpper();
    return items;
}

} // namespace

TerminalPageModel::TerminalPageModel(QObject *parent) : FormState(ControlCount, parent)
{
    // Every send row starts with its CR/LF box checked.
    for (int row = 1; row <= RowCount; ++row)
        setChecked(crlfBox(row), true);
    setText(ED_SenderCount, QStringLiteral("1"));
    setText(LB_SenderCount, QStringLiteral("1"));
    setText(Ed_Interval, QStringLiteral("500"));
    // "00" is the first of the items "00" to "15".
    setText(cbbTerminalLogID, QStringLiteral("00"));
    setItems(cbbTerminalLogID, numberItems(0, 15, 2));
    setItems(cbbVELMcommand, {QStringLiteral("TR:   Time read"), QStringLiteral("TW:  Timer write"),
                              QStringLiteral("MO:  Terminal open"), QStringLiteral("MC:  Terminal close"),
                              QStringLiteral("RESET:")});
    setText(cbbChNo, QStringLiteral("1"));
    // Channels "1" to "10"; channel 10 is the one channelAddress turns into the next logger's
    // address.
    setItems(cbbChNo, numberItems(1, 10, 1));
    setText(cbbMulti, QStringLiteral("D"));
    setItems(cbbMulti, {QStringLiteral("D"), QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("-")});
    const QStringList sensorTypes{
        QStringLiteral("MV : Diffential Voltage(-2~2Vdc)"), QStringLiteral("5V : Single Voltage(0~5Vdc)"),
        QStringLiteral("HV : Single voltage(0~10Vdc)"),     QStringLiteral("VW : Vibrating wire Sensor"),
        QStringLiteral("TH : Thermistor 3K Temp"),          QStringLiteral("ST : Full bridge(Ex: 5Vdc)"),
        QStringLiteral("SU : Full bridge(Ex: 2Vdc)"),       QStringLiteral("RX : Resistor"),
        QStringLiteral("RT : RTD(PT-100)"),                 QStringLiteral("IT : Internal Temp of Logger"),
        QStringLiteral("IV : Supply Voltage to Logger")};
    // The first type is "MV", which takes no option.
    setText(cbbSensorType, sensorTypes.first());
    setItems(cbbSensorType, sensorTypes);
    setText(cbbWaitTime, QStringLiteral("3S"));
    setItems(cbbWaitTime, {QStringLiteral("0S;"), QStringLiteral("1S;"), QStringLiteral("2S;"), QStringLiteral("3S;"),
                           QStringLiteral("5S;"), QStringLiteral("10S;"), QStringLiteral("15S;"),
                           QStringLiteral("30S;"), QStringLiteral("60S;")});
    // The empty first item lets a type without options send an empty option.
    setItems(cbbOption, {QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                         QStringLiteral("E"), QStringLiteral("Z0.0 S1.0"), QStringLiteral("Z2.0 S2.0"),
                         QStringLiteral("Z5.0 S2.0"), QStringLiteral("S1.0 B1000")});
    // 3DS sensor IDs in two hex digits.
    setItems(cbbSend3DSID, numberItems(1, 255, 2, 16));
    const QString tab = QStringLiteral("\t");
    // The two end-fix items have no tab, but threeDsCommandWord still cuts them at the colon.
    setItems(cbbSDCardCmd, {QStringLiteral("3ds_pa:") + tab + QStringLiteral("Pitch Angle"),
                            QStringLiteral("3ds_pd:") + tab + QStringLiteral("Pitch displacement"),
                            QStringLiteral("3ds_pld:Pitch displacement(End Fix)"),
                            QStringLiteral("3ds_ra:") + tab + QStringLiteral("Roll Angle"),
                            QStringLiteral("3ds_rd:") + tab + QStringLiteral("Roll displacement"),
                            QStringLiteral("3ds_rld:Roll displacement(End Fix)"),
                            QStringLiteral("3ds_te:") + tab + QStringLiteral("Temp(1/100 ℃)"),
                            QStringLiteral("3ds_pv:") + tab + QStringLiteral("Input Volt(1/100 V)")});
}

void TerminalPageModel::userSetText(Control control, const QString &text)
{
    setText(control, text);
    // Only edits made through this method clear the option; a direct setText keeps it.
    if (control == cbbSensorType && !sensorTypeTakesOption(text))
        setText(cbbOption, QString());
}

QStringList TerminalPageModel::sendLines() const
{
    QStringList lines;
    // One text per row, in row order.
    for (int row = 1; row <= RowCount; ++row)
        lines << text(sendEdit(row));
    return lines;
}

void TerminalPageModel::setSendLines(const QStringList &lines)
{
    // A shorter list empties the remaining rows; lines beyond RowCount are ignored.
    for (int row = 1; row <= RowCount; ++row)
        setText(sendEdit(row), lines.value(row - 1));
}

} // namespace kvl
