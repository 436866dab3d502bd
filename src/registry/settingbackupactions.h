#pragma once
// The setup page's "Setting Back up" buttons: "Back up" writes the registry to
// "Setting_BackUp.csv" in the program folder, "Restore" reads a chosen backup into the
// registry, rebuilds the device tree from it and saves Setting.dat. Neither shows a
// message when it succeeds; errors are raised as PlatformError for the error handler.

namespace kvl {

class DeviceTreeActions;
class Session;

// "Back up" (btnSettingBackUp).
void btnSettingBackUpClick(Session &session);

// "Restore" (SpeedButton11). A cancelled file dialog restores nothing but still rebuilds
// the tree and saves the registry as it stands. Refused with a status text while a logger
// operation runs, since the operation works on a device of the registry. True when the
// registry was rebuilt and saved.
bool SpeedButton11Click(Session &session, DeviceTreeActions &actions);

} // namespace kvl
