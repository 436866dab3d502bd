#pragma once
// Everything the 3DS page shows, in the core: the converter panel, the sensor table and
// the group panel. The window's page and the console each own one and run the converter
// operations on it.

#include "converter/converterpanel.h"
#include "converter/grouppanel.h"
#include "converter/sensortable.h"

namespace kvl {

struct Page3DSModel {
    ConverterPanelModel panel;
    SensorTableModel table;
    GroupPanelModel group;
};

} // namespace kvl
