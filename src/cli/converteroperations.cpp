// Operations on the 3DS page: the converter panel, the sensor table and the group panel.
// Each presses the page's button on the same core code and page state as the window; what
// the page then shows is printed.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "converter/checkset.h"
#include "converter/converterparams.h"
#include "converter/groupsetup.h"
#include "converter/convinfo.h"
#include "converter/sensorscan.h"

namespace kvl::cli {

namespace {

using Field = ConverterPanelModel::Field;

// Prints the five converter fields as "name: text" lines, with each text folded onto one line.
// Then it prints one "group:" line per group item, showing its tick as [x] or [ ].
void printPanel(CliSession &cli)
{
    const ConverterPanelModel &panel = cli.page3ds.panel;
    for (Field f : {Field::edt233Baudrate, Field::edtAutoInterval, Field::edtCANSpeed, Field::cbbAutoMeasure,
                    Field::edtAutoMeasureInt})
        cli.out.line(ConverterPanelModel::fieldName(f) + QStringLiteral(": ") + oneLine(panel.text(f)));
    for (const ConverterPanelModel::GroupItem &item : panel.groupItems())
        cli.out.line((item.checked ? QStringLiteral("group: [x] ") : QStringLiteral("group: [ ] ")) + item.text);
}

Outcome convInfo(CliSession &cli, const QStringList &)
{
    // The panel is printed whether or not the read succeeded, so a failed read still shows what
    // the panel holds. The outcome is the click's own result.
    const bool read = btnConverterInfoClick(cli.session, cli.page3ds.panel);
    printPanel(cli);
    return read;
}

// ------------------------------------------------------------------ sensor table

using T = SensorTableModel;

// Prints one comma-joined line per sensor row: the ColNo cell, then every column from ColIdDec to
// ColR2 in order. Other columns, such as the check box, are left out.
void printSensorRows(CliSession &cli)
{
    for (const QStringList &row : cli.page3ds.table.sensorRows()) {
        // Indexing by column assumes each row holds at least ColR2 + 1 cells.
        QStringList shown{row[T::ColNo]};
        for (int c = T::ColIdDec; c <= T::ColR2; ++c)
            shown << row[c];
        cli.out.line(QStringLiteral("sensor: ") + oneLine(shown.join(u',')));
    }
}

Outcome sensorScan(CliSession &cli, const QStringList &)
{
    // The rows are printed even when the scan did not complete, and the outcome reports that.
    const bool complete = btn3DSSensorScanClick(cli.session, cli.page3ds.table, cli.page3ds.group);
    printSensorRows(cli);
    return complete;
}

// The rows whose "ID(Hex)" names one of the identifiers (upper-cased) are ticked, every
// other sensor row unticked, as clicks on the boxes would leave them.
Outcome tickSensors(CliSession &cli, const QStringList &args)
{
    // IDs are split on commas, trimmed and upper-cased, so "1a, 2B" matches rows whose ID reads
    // "1A" or "2b". Empty items, as from ",,", are dropped.
    QStringList wanted;
    for (const QString &id : args[0].split(u',', Qt::SkipEmptyParts))
        wanted << id.trimmed().toUpper();
    SensorTableModel &table = cli.page3ds.table;
    QStringList found;
    // Rows without a check box are left alone. Every other row gets a click that sets it ticked or
    // unticked, so an earlier tick that is not in the list is cleared.
    for (int r = 1; r <= T::SensorRows; ++r) {
        if (!table.hasCheckBox(r, T::ColCheck))
            continue;
        const bool tick = wanted.contains(table.sensorId(r).toUpper());
        table.checkBoxClick(T::ColCheck, r, tick);
        if (tick)
            found << table.sensorId(r).toUpper();
    }
    // Each wanted ID without a matching row gets its own note and makes the outcome false. The
    // rows that were found stay ticked.
    bool all = true;
    for (const QString &id : wanted) {
        if (!found.contains(id)) {
            cli.note(QStringLiteral("3ds-tick: the sensor table has no row with ID(Hex) 0x%1").arg(id));
            all = false;
        }
    }
    return all;
}

QString checkCellColumn(const QStringList &args)
{
    // A column is editable only when it lies between ColGroup and ColR2 and its header equals the
    // argument exactly, including case. So "group" is refused before anything runs.
    for (int c = T::ColGroup; c <= T::ColR2; ++c)
        if (T::headerText(c) == args[1])
            return {};
    return QStringLiteral("\"%1\" is no editable column (Group, Type, Length, P1_Init, P2_Init, R1_Init, R2_Init)")
        .arg(args[1]);
}

Outcome editCell(CliSession &cli, const QStringList &args)
{
    SensorTableModel &table = cli.page3ds.table;
    int column = T::ColGroup;
    // This loop needs no bound: checkCellColumn already ran at parse time and guarantees that some
    // column from ColGroup on matches.
    while (T::headerText(column) != args[1])
        ++column;
    // The Type cell is edited through its drop-down list: only its items can be chosen.
    if (column == T::ColType && !T::typeItems().contains(args[2])) {
        cli.note(QStringLiteral("3ds-cell: \"%1\" is not in the Type list (%2)")
                     .arg(args[2], T::typeItems().join(QStringLiteral(", "))));
        return false;
    }
    // Rows with an empty ColNo are skipped. The first numbered row whose ID matches, ignoring
    // case, gets the text, and no other row is changed.
    for (int r = 1; r <= T::SensorRows; ++r) {
        if (!table.cell(r, T::ColNo).isEmpty() && table.sensorId(r).toUpper() == args[0].toUpper()) {
            table.setCell(r, column, args[2]);
            return true;
        }
    }
    cli.note(QStringLiteral("3ds-cell: the sensor table has no row with ID(Hex) 0x%1").arg(args[0]));
    return false;
}

Outcome checkSet(CliSession &cli, const QStringList &)
{
    // Check Set asks a question before writing. The console's hook answers it according to --yes.
    return btn3DSCheckSetClick(cli.session, cli.page3ds.table, cli.page3ds.group);
}

Outcome clearSensors(CliSession &cli, const QStringList &)
{
    // The outcome is the handler's own result. Only ticked rows are affected, so a 3ds-tick
    // usually comes first.
    return btn3DSCheckClearClick(cli.session, cli.page3ds.table);
}

// ------------------------------------------------------------------ group panel

using G = GroupPanelModel;

// The boxes by the names the console takes for them.
const QList<QPair<QString, G::Box>> &boxNames()
{
    // The list is built once, on first use. Its order is the order in which groupApply sets the
    // boxes.
    static const QList<QPair<QString, G::Box>> names{
        {QStringLiteral("Group"), G::ckb3DSGroup},   {QStringLiteral("Type"), G::ckb3DSType},
        {QStringLiteral("Option"), G::ckb3DSOption}, {QStringLiteral("Length"), G::ckb3DSLength},
        {QStringLiteral("Offset"), G::ckbOffset},    {QStringLiteral("TunnelAuto"), G::ckbTunnelAutoH}};
    return names;
}

// An identifier argument as the item it picks ("1A" -> "1A (26)"), empty when it is none.
QString identifierItem(const QString &hex)
{
    // Parses the argument in base 16. "1A" gives 26 and the item "1A (26)"; "5" gives "05 (5)"
    // because the hex field is padded to two digits. More than two characters, zero or unreadable
    // text give an empty result.
    bool ok = false;
    const int id = hex.toInt(&ok, 16);
    if (!ok || hex.size() > 2 || id < 1 || id > 255)
        return {};
    return QStringLiteral("%1 (%2)").arg(id, 2, 16, QLatin1Char('0')).arg(id).toUpper();
}

QString checkGroupArguments(const QStringList &args)
{
    if (identifierItem(args[0]).isEmpty() || identifierItem(args[1]).isEmpty())
        return QStringLiteral("START and END are sensor identifiers as two hex digits (01 to FF)");
    // Each comma item of BOXES, trimmed, must match one of the six names exactly. An empty BOXES
    // passes, and groupApply then unticks every box.
    for (const QString &box : args[6].split(u',', Qt::SkipEmptyParts)) {
        bool known = false;
        for (const auto &[name, b] : boxNames())
            known = known || name == box.trimmed();
        if (!known)
            return QStringLiteral("\"%1\" is no box (Group, Type, Option, Length, Offset, TunnelAuto)").arg(box);
    }
    return {};
}

// "Group Set", the panel filled as a user would (the consistency rules apply), "Apply".
Outcome groupApply(CliSession &cli, const QStringList &args)
{
    GroupPanelModel &panel = cli.page3ds.group;
    // Group Set is pressed before any field is set, as a user would. The start and end identifiers
    // go in as the list items that identifierItem builds, such as "1A (26)".
    btn3DSGroupSetClick(panel);
    panel.userSetText(cli.session, G::cbb3DSStartID, identifierItem(args[0]));
    panel.userSetText(cli.session, G::cbb3DSEndID, identifierItem(args[1]));
    panel.userSetText(cli.session, G::cbbGroupNo, args[2]);
    panel.userSetText(cli.session, G::cbb3DSType, args[3]);
    panel.userSetText(cli.session, G::cbb3DSOption, args[4]);
    panel.userSetText(cli.session, G::cbb3DSLength, args[5]);
    QStringList wanted;
    for (const QString &box : args[6].split(u',', Qt::SkipEmptyParts))
        wanted << box.trimmed();
    // Every one of the six boxes is set: ticked when named and unticked otherwise. A box left
    // ticked by an earlier apply therefore does not carry over.
    for (const auto &[name, box] : boxNames())
        panel.userSetTicked(cli.session, box, wanted.contains(name));
    // The outcome is Apply's own result.
    return btn3DSGroupApplyClick(cli.session, panel);
}

// ------------------------------------------------------------------ parameters, power, save

Outcome editMode(CliSession &cli, const QStringList &)
{
    return btn3DSConvEditModeClick(cli.session, cli.page3ds.panel);
}

// The "Send" buttons do nothing until "Edit" has enabled them.
bool sendEnabled(CliSession &cli, const QString &operation)
{
    // Only the panel's flag decides. When it is off, the note names the operation, and the caller
    // returns false without sending anything.
    if (cli.page3ds.panel.sendEnabled())
        return true;
    cli.note(QStringLiteral("%1: the \"Send\" buttons are disabled until \"Edit\" succeeds, nothing sent").arg(operation));
    return false;
}

QString checkParameterRegister(const QStringList &args)
{
    // The check limits REGISTER to these four values, so sendParameter's arithmetic only ever sees
    // them.
    static const QStringList registers{QStringLiteral("242"), QStringLiteral("243"), QStringLiteral("244"),
                                       QStringLiteral("246")};
    return registers.contains(args[0]) ? QString() : QStringLiteral("REGISTER is 242, 243, 244 or 246");
}

Outcome sendParameter(CliSession &cli, const QStringList &args)
{
    // The field is the register number minus 242, so 243 gives field 1 and 246 gives field 4. This
    // relies on the Field values being laid out in register order from 242.
    const auto field = ConverterPanelModel::Field(args[0].toInt() - 242);
    // The text is set before the enabled check, so when Send is disabled the edit still holds
    // VALUE for a later operation.
    cli.page3ds.panel.setText(field, args[1]);
    if (!sendEnabled(cli, QStringLiteral("3ds-param")))
        return false;
    return sendConverterParameter(cli.session, cli.page3ds.panel, field);
}

QString checkOnOff(const QStringList &args)
{
    // Only the lower-case words are accepted; "ON" is refused.
    return args[0] == u"on" || args[0] == u"off" ? QString() : QStringLiteral("say on or off");
}

Outcome autoRead(CliSession &cli, const QStringList &args)
{
    // The console's on or off becomes the drop-down text "ON" or "OFF" before the Send.
    cli.page3ds.panel.setText(ConverterPanelModel::cbbAutoMeasure,
                              args[0] == u"on" ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (!sendEnabled(cli, QStringLiteral("3ds-auto")))
        return false;
    return btnCANAutoMeasureApplyClick(cli.session, cli.page3ds.panel);
}

Outcome power(CliSession &cli, const QStringList &args)
{
    // Unlike 3ds-param and 3ds-auto, this sends without checking whether "Edit" has enabled the
    // Send buttons.
    return btnQBNCANPowerClick(cli.session, args[0] == u"on");
}

Outcome save(CliSession &cli, const QStringList &) { return btn3DSSensorSaveClick(cli.session); }

} // namespace

void addConverterOperations(OperationTable &table)
{
    table.add({QStringLiteral("3ds-info"), {},
               QStringLiteral("\"Conv-Info\": read the converter's parameters and groups; prints the panel"),
               convInfo, {}});
    table.add({QStringLiteral("3ds-scan"), {},
               QStringLiteral("\"Sensor Scan\": list the sensors on the bus and read them; prints the sensor rows"),
               sensorScan, {}});
    table.add({QStringLiteral("3ds-tick"), {QStringLiteral("IDS")},
               QStringLiteral("tick exactly the sensor rows whose ID(Hex) is in the comma list IDS"),
               tickSensors, {}});
    table.add({QStringLiteral("3ds-cell"), {QStringLiteral("ID"), QStringLiteral("COLUMN"), QStringLiteral("TEXT")},
               QStringLiteral("put TEXT into column COLUMN (Group, Type, Length, P1_Init, ...) of sensor ID's row"),
               editCell, checkCellColumn});
    table.add({QStringLiteral("3ds-set"), {},
               QStringLiteral("\"Check Set\": write the ticked rows to their sensors (asks)"), checkSet, {}});
    table.add({QStringLiteral("3ds-clear"), {},
               QStringLiteral("\"초기화\": reset the setting registers of the ticked sensors"), clearSensors, {}});
    table.add({QStringLiteral("3ds-group"),
               {QStringLiteral("START"), QStringLiteral("END"), QStringLiteral("GROUP"), QStringLiteral("TYPE"),
                QStringLiteral("OPTION"), QStringLiteral("LENGTH"), QStringLiteral("BOXES")},
               QStringLiteral("the group panel's \"Apply\"; BOXES: comma list of Group, Type, Option, Length, Offset, "
                              "TunnelAuto"),
               groupApply, checkGroupArguments});
    table.add({QStringLiteral("3ds-edit"), {},
               QStringLiteral("\"Edit\": converter into write mode, the \"Send\" buttons enabled"), editMode, {}});
    table.add({QStringLiteral("3ds-param"), {QStringLiteral("REGISTER"), QStringLiteral("VALUE")},
               QStringLiteral("VALUE into the edit of register 242, 243, 244 or 246, then its \"Send\""),
               sendParameter, checkParameterRegister});
    table.add({QStringLiteral("3ds-auto"), {QStringLiteral("on|off")},
               QStringLiteral("\"Auto Read\" set to ON or OFF, then its \"Send\""), autoRead, checkOnOff});
    table.add({QStringLiteral("3ds-power"), {QStringLiteral("on|off")},
               QStringLiteral("\"Power On\" / \"Power Off\": switch the bus power, save the parameters"), power,
               checkOnOff});
    table.add({QStringLiteral("3ds-save"), {},
               QStringLiteral("\"Save\": make the converter's and sensors' settings permanent, back to read mode"),
               save, {}});
}

} // namespace kvl::cli
