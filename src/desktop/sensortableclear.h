#pragma once
// The button "내용 지우기" on the 3DS page's button bar.

namespace kvl {

class Page3DS;
class Session;

// Adds the button; a press runs btn3DSAllclearClick on the page's sensor table.
void addSensorTableClearButton(Page3DS &page, Session &session);

} // namespace kvl
