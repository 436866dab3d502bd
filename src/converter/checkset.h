#pragma once
// "Check Set": the settings shown in the ticked rows of the sensor table written back to
// the sensors' registers 1-7. The converter must already be in write mode ("Edit"); each
// refused write is reported.

namespace kvl {

class GroupPanelModel;
class SensorTableModel;
class Session;

// True when every write of every ticked row was answered without refusal.
bool btn3DSCheckSetClick(Session &session, const SensorTableModel &table, GroupPanelModel &group);

} // namespace kvl
