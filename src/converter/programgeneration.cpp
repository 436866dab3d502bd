/*
 * Gathers the 3DS page's group items, its numbered sensor rows, unit and axes, and the selected
 * device's logger digit into program inputs. The generated lines are appended to the wizard unless
 * generation reports a message.
 */
#include "converter/programgeneration.h"

#include "app/session.h"
#include "converter/converterprotocol.h"
#include "converter/page3dsmodel.h"
#include "wizard/progwizardmodel.h"
#include "wizard/threedsprogram.h"

namespace kvl {

bool btn3DSProgClick(Session &session, const Page3DSModel &page, ProgWizardModel &wizard)
{
    session.Start_flg();
    ThreeDsProgramInputs in;
    in.loggerDigit = loggerDigitOf(session, session.Selected_index);
    in.groupItems = page.panel.groupItemTexts();
    // Row 0 is the header, so rows start at 1; a row with an empty No cell is skipped and later
    // rows are still read.
    for (int row = 1; row <= SensorTableModel::SensorRows; ++row) {
        const QString number = page.table.cell(row, SensorTableModel::ColNo);
        if (!number.isEmpty())
            in.rows << SensorRowCells{number, page.table.cell(row, SensorTableModel::ColIdHex),
                                      page.table.cell(row, SensorTableModel::ColGroup)};
    }
    in.mm = page.panel.unit() == ConverterPanelModel::Unit::Mm;
    in.twoAxis = page.panel.axes() == ConverterPanelModel::Axes::Two;
    const ThreeDsProgram program = threeDsProgram(in);
    // A non-empty message means there are no lines to append; it is shown and the wizard is left
    // unchanged.
    if (!program.message.isEmpty()) {
        session.message(program.message);
        return false;
    }
    wizard.appendProgram(program.lines);
    return true;
}

} // namespace kvl
