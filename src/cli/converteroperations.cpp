// Operations on the 3DS page: the converter panel, the sensor table and the group panel.
// Each presses the page's button on the same core code and page state as the window; what
// the page then shows is printed.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "converter/checkset.h"
#include "converter/convinfo.h"
#include "converter/sensorscan.h"

namespace kvl::cli {

namespace {

using Field = ConverterPanelModel::Field;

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
    const bool read = btnConverterInfoClick(cli.session, cli.page3ds.panel);
    printPanel(cli);
    return read;
}

// ------------------------------------------------------------------ sensor table

using T = SensorTableModel;

void printSensorRows(CliSession &cli)
{
    for (const QStringList &row : cli.page3ds.table.sensorRows()) {
        QStringList shown{row[T::ColNo]};
        for (int c = T::ColIdDec; c <= T::ColR2; ++c)
            shown << row[c];
        cli.out.line(QStringLiteral("sensor: ") + oneLine(shown.join(u',')));
    }
}

Outcome sensorScan(CliSession &cli, const QStringList &)
{
    const bool complete = btn3DSSensorScanClick(cli.session, cli.page3ds.table, cli.page3ds.group);
    printSensorRows(cli);
    return complete;
}

// The rows whose "ID(Hex)" names one of the identifiers (upper-cased) are ticked, every
// other sensor row unticked, as clicks on the boxes would leave them.
Outcome tickSensors(CliSession &cli, const QStringList &args)
{
    QStringList wanted;
    for (const QString &id : args[0].split(u',', Qt::SkipEmptyParts))
        wanted << id.trimmed().toUpper();
    SensorTableModel &table = cli.page3ds.table;
    QStringList found;
    for (int r = 1; r <= T::SensorRows; ++r) {
        if (!table.hasCheckBox(r, T::ColCheck))
            continue;
        const bool tick = wanted.contains(table.sensorId(r).toUpper());
        table.checkBoxClick(T::ColCheck, r, tick);
        if (tick)
            found << table.sensorId(r).toUpper();
    }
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
    while (T::headerText(column) != args[1])
        ++column;
    // The Type cell is edited through its drop-down list: only its items can be chosen.
    if (column == T::ColType && !T::typeItems().contains(args[2])) {
        cli.note(QStringLiteral("3ds-cell: \"%1\" is not in the Type list (%2)")
                     .arg(args[2], T::typeItems().join(QStringLiteral(", "))));
        return false;
    }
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
    return btn3DSCheckSetClick(cli.session, cli.page3ds.table, cli.page3ds.group);
}

Outcome clearSensors(CliSession &cli, const QStringList &)
{
    return btn3DSCheckClearClick(cli.session, cli.page3ds.table);
}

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
}

} // namespace kvl::cli
