// Operations on 3DS results: no logger needed. They work on the selected device's groups
// and data files as the setup page's 3DS calculation panel does.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "results/results3dsactions.h"

namespace kvl::cli {

namespace {

// "Calculation" for the selected device with its group file loaded. What a window would
// not show (no data file, no group in use, the lines written) is noted on standard error.
Outcome calculate(CliSession &cli, const QStringList &)
{
    const int index = cli.session.Selected_index;
    if (index < 0 || cli.registry[index].isEmpty()) {
        cli.note(QStringLiteral("calc: no device selected, nothing done"));
        return false;
    }
    Results3DSActions &results = cli.results3DS;
    results.openGroups(results.groupFilePath(index));
    const CalculationOutcome outcome = results.Calculation3D(index, false);
    const Setup &device = cli.registry[index];
    if (!outcome.dataFileFound)
        cli.note(QStringLiteral("calc: no data file %1, nothing done").arg(results.dataFilePath(device)));
    else if (!outcome.groupsInUse)
        cli.note(QStringLiteral("calc: no group in use, nothing written"));
    else
        cli.note(QStringLiteral("calc: %1 result lines appended to %2.TXT").arg(outcome.linesWritten)
                     .arg(device.SaveFileSet._3DSFileName));
    return true;
}

} // namespace

void addResultsOperations(OperationTable &table)
{
    table.add({QStringLiteral("calc"), {},
               QStringLiteral("the 3DS \"Calculation\" for the selected device with its group file loaded"),
               calculate, {}});
}

} // namespace kvl::cli
