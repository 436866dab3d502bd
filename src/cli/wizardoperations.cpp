// The 3DS page's "PROG": the program for the converter's used groups, with the page's
// unit and axes chosen as given, appended to the program wizard's memo; the whole memo is
// printed, as the wizard window would show it.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "converter/programgeneration.h"

namespace kvl::cli {

namespace {

using Unit = ConverterPanelModel::Unit;
using Axes = ConverterPanelModel::Axes;

Outcome generateProgram(CliSession &cli, const QStringList &args)
{
    ConverterPanelModel &panel = cli.page3ds.panel;
    panel.setUnit(args[0].compare(u"deg", Qt::CaseInsensitive) == 0 ? Unit::Deg : Unit::Mm);
    panel.setAxes(args[1].compare(u"2axis", Qt::CaseInsensitive) == 0 ? Axes::Two : Axes::One);
    const bool appended = btn3DSProgClick(cli.session, cli.page3ds, cli.wizard);
    for (const QString &line : cli.wizard.program())
        cli.out.line(QStringLiteral("prog: ") + oneLine(line));
    return appended;
}

QString checkChoices(const QStringList &args)
{
    const auto is = [](const QString &arg, const char16_t *a, const char16_t *b) {
        return arg.compare(a, Qt::CaseInsensitive) == 0 || arg.compare(b, Qt::CaseInsensitive) == 0;
    };
    if (!is(args[0], u"mm", u"deg"))
        return QStringLiteral("\"%1\": the unit is mm or deg").arg(args[0]);
    if (!is(args[1], u"1axis", u"2axis"))
        return QStringLiteral("\"%1\": the axes are 1axis or 2axis").arg(args[1]);
    return {};
}

} // namespace

void addWizardOperations(OperationTable &table)
{
    table.add({QStringLiteral("3ds-prog"), {QStringLiteral("mm|deg"), QStringLiteral("1axis|2axis")},
               QStringLiteral("\"PROG\" with these choices: the program for the used groups into the wizard; "
                              "prints the wizard's memo"),
               generateProgram, checkChoices});
}

} // namespace kvl::cli
