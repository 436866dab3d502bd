// Operations on the 3DS page: the converter panel, the sensor table and the group panel.
// Each presses the page's button on the same core code and page state as the window; what
// the page then shows is printed.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "converter/convinfo.h"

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

} // namespace

void addConverterOperations(OperationTable &table)
{
    table.add({QStringLiteral("3ds-info"), {},
               QStringLiteral("\"Conv-Info\": read the converter's parameters and groups; prints the panel"),
               convInfo, {}});
}

} // namespace kvl::cli
