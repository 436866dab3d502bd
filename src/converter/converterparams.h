#pragma once
// The converter's link parameters ("Edit" and the "Send" beside each value), automatic
// reading, the bus power switch through the logger ("Power On", "Power Off") and making
// every setting permanent ("Save").

#include "converter/converterpanel.h"

namespace kvl {

class Session;

// "Edit": write mode (unless already held), then the "Send" buttons are enabled. True
// when they are.
bool btn3DSConvEditModeClick(Session &session, ConverterPanelModel &panel);

// A "Send" beside the baud rate (sent less its last two characters: 9600 -> 96), the send
// interval, the CAN speed or the automatic-reading interval. Shows "Write mode error" for
// a refusal, "OK" for an answer, nothing when unanswered. True on "OK".
bool sendConverterParameter(Session &session, const ConverterPanelModel &panel, ConverterPanelModel::Field field);

// Writes register 245 (1 on, 0 off). The port's write raises PlatformError when the port
// is closed. True when the converter answered without refusal.
bool AutoMeasure3DSConverter(Session &session, int nIndex, bool AutoOn, bool ShowmessageFlg);
// The "Send" beside "Auto Read": on only when the box shows exactly "ON".
bool btnCANAutoMeasureApplyClick(Session &session, const ConverterPanelModel &panel);

// Switches the bus power through the logger, then saves the converter parameters
// ("#configsave"). Nothing happens while the port is closed. True when both answered.
bool QBNCANPowerOn(Session &session, int nIndex, bool ShowMessageFlag);
bool QBNCANPowerOFF(Session &session, int nIndex, bool ShowMessageFlag);
// "Power On" / "Power Off".
bool btnQBNCANPowerClick(Session &session, bool on);

// "Save": write mode if needed, "#3ds_saveall", "#configsave", back to read mode. True
// when everything was answered and the converter is back in read mode.
bool btn3DSSensorSaveClick(Session &session);

} // namespace kvl
