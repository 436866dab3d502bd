#pragma once
// "내용 지우기" on the 3DS page: empties the sensor information table after asking.

namespace kvl {

class SensorTableModel;
class Session;

// btn3DSAllclearClick: asks, and on Yes empties every sensor row of the table (the
// header row stays). True when the table was emptied.
bool btn3DSAllclearClick(Session &session, SensorTableModel &table);

} // namespace kvl
