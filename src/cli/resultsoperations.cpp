// Operations on 3DS results: no logger needed. They work on the selected device's groups
// and data files as the setup page's 3DS calculation panel does.

#include "cli/clisession.h"
#include "cli/operations.h"
#include "results/results3dsactions.h"

namespace kvl::cli {

namespace {

// "Calculation" for the selected device with its group file read again. The outcome
// (lines appended to which file, the data file deleted or kept, or why nothing was
// computed) is noted on standard error and shown in status panel 4; a refusal fails.
Outcome calculate(CliSession &cli, const QStringList &)
{
    const int index = cli.session.Selected_index;
    if (index < 0 || cli.registry[index].isEmpty()) {
        cli.note(QStringLiteral("calc: no device selected, nothing done"));
        return false;
    }
    Results3DSActions &results = cli.results3DS;
    const CalculationOutcome outcome = results.Calculation3D(index, false, true);
    const QString report = calculationReport(outcome, results.dataFilePath(cli.registry[index]));
    cli.session.status(4, report);
    cli.note(QStringLiteral("calc: ") + report);
    return outcome.refused.isEmpty();
}

} // namespace

void addResultsOperations(OperationTable &table)
{
    table.add({QStringLiteral("calc"), {},
               QStringLiteral("the 3DS \"Calculation\" for the selected device with its group file loaded"),
               calculate, {}});
}

} // namespace kvl::cli
