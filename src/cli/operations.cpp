/*
 * Builds the table of every console operation once, on first use, by having each area's add
 * function append its entries in a fixed order; that order is the order --help lists them, and
 * lookups scan it linearly by exact name.
 */
#include "cli/operations.h"

namespace kvl::cli {

void OperationTable::add(Operation operation)
{
    // Names must be unique; Q_ASSERT checks this only in debug builds, and otherwise find would
    // return the first entry of a repeated name.
    Q_ASSERT(!find(operation.name));
    m_operations.append(std::move(operation));
}

const Operation *OperationTable::find(QStringView name) const
{
    for (const Operation &operation : m_operations) {
        if (operation.name == name)
            return &operation;
    }
    return nullptr;
}

const OperationTable &standardOperations()
{
    // A function-local static, so the table is filled once and shared by every later call.
    static const OperationTable table = [] {
        OperationTable t;
        addRegistryOperations(t);
        addLinkOperations(t);
        addTerminalOperations(t);
        addConverterOperations(t);
        addResultsOperations(t);
        addScheduleOperations(t);
        addWizardOperations(t);
        addChartOperations(t);
        addAlarmOperations(t);
        addHistoryOperations(t);
        return t;
    }();
    return table;
}

} // namespace kvl::cli
