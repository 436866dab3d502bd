/*
 * Writes the ticked sensor-table rows to the sensors' registers 1-7 through the converter, one
 * request per register, with a progress bar and a closing message. A refused write is reported. A
 * refusal of registers 4-7, or any write that gets no answer, ends the run.
 */
#include "converter/checkset.h"

#include "app/session.h"
#include "converter/converterprotocol.h"
#include "converter/grouppanel.h"
#include "converter/sensortable.h"
#include "logger/loggerbutton.h"

#include <optional>

namespace kvl {

bool btn3DSCheckSetClick(Session &session, const SensorTableModel &table, GroupPanelModel &group)
{
    using T = SensorTableModel;
    LoggerButton button(session);
    if (button.refused())
        return false;
    group.setVisible(false);
    const int index = session.Selected_index;
    if (index < 0)
        return false;
    if (!session.question(QStringLiteral("Do you want to Send setting values?\r\n")))
        return false;

    setProgress3DS(session, 0);
    // Declared first so that it shows after the normal cursor is back.
    EndingMessage ending(session, QStringLiteral("Check Set is done"));
    BusyCursorScope busy(session);
    const QList<int> rows = table.tickedRows();
    // A closed port returns false with nothing written.
    if (!portIsOpen(session))
        return false;
    const QString digit = loggerDigitOf(session, index);

    // Registers 1-3 (group, type, length) go on after a refusal; a refused initial value
    // (registers 4-7) ends the operation, as does any write that is not answered.
    const QString modeFailure = QStringLiteral("Fail - 3DS  mode setting");
    const QString offsetFailure = QStringLiteral("Fail - 3DS Offset setting");
    bool allAccepted = true;
    int sent = 0;
    for (int r : rows) {
        const QString id = table.sensorId(r);
        for (int k = 1; k <= 7; ++k) {
            // Register 2 sends the code of the type column. Every other register k sends the cell
            // k columns past ColIdHex, so register 5 reads column ColIdHex + 5.
            const QString value = k == 2 ? QString::number(T::typeCode(table.cell(r, T::ColType)))
                                         : table.cell(r, T::ColIdHex + k);
            const QString reg = QString::number(k);
            // The answer is awaited as the register number in brackets, for example "[3]" for
            // register 3. "[3] Comerr" in the buffer marks a refusal.
            const Exchange e = sensorRequest(QStringLiteral("#3ds_write") + digit + id + u' ' + reg + u' ' + value,
                                             QStringLiteral("[") + reg + u']');
            if (!converterRequest(session, e)) {
                session.message(stepFailureText(session, k <= 3 ? modeFailure : offsetFailure,
                                                QStringLiteral("Check Set")));
                return false;
            }
            if (session.Buff.contains(QStringLiteral("[") + reg + QStringLiteral("] Comerr"))) {
                session.message(QStringLiteral("Write mode error"));
                allAccepted = false;
                if (k >= 4)
                    return false;
            }
        }
        ++sent;
        // With three ticked rows, finishing the second gives qRound(66.67) = 67. With no ticked
        // rows the loop is skipped and the function returns true.
        setProgress3DS(session, qRound(100.0 * sent / rows.size()));
    }
    return allAccepted;
}

} // namespace kvl
