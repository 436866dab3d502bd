/*
 * Asks a yes/no question through the session and, on Yes, empties rows 1 to 255 with their check
 * boxes, leaving the header row.
 */
#include "converter/sensortableclear.h"

#include "app/session.h"
#include "converter/sensortable.h"

namespace kvl {

bool btn3DSAllclearClick(Session &session, SensorTableModel &table)
{
    if (!session.question(QStringLiteral("센서 정보 내용을 지우겠습니까?\r\n")))
        return false;
    for (int row = 1; row <= SensorTableModel::SensorRows; ++row)
        table.clearRow(row, true);
    return true;
}

} // namespace kvl
