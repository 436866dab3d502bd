#pragma once
// "PROG" on the 3DS page: a logger program for every sensor of the converter's used
// groups, from the page's group items and sensor table, with the page's unit and axes and
// the selected device's logger digit, appended to the program wizard's memo. Nothing is
// sent to the logger. The front end shows the wizard before pressing it.

namespace kvl {

class ProgWizardModel;
class Session;
struct Page3DSModel;

// Clears the stop flags and appends the lines; "No Group" or "No Sensor" (and nothing
// appended) when the page has no used group or no sensor. A selected device whose LogID
// is no logger number raises PlatformError before anything is appended. True when lines
// were appended.
bool btn3DSProgClick(Session &session, const Page3DSModel &page, ProgWizardModel &wizard);

} // namespace kvl
