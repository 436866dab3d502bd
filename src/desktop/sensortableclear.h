#pragma once
// "내용 지우기" on the 3DS page: empties the sensor information table after asking.

namespace kvl {

class Page3DS;
class Session;

// Adds the button to the page's button bar.
void addSensorTableClearButton(Page3DS &page, Session &session);

// btn3DSAllclearClick: asks, and on Yes empties every row of the sensor table (its
// header stays). True when the table was emptied.
bool btn3DSAllclearClick(Page3DS &page, Session &session);

} // namespace kvl
