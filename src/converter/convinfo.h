#pragma once
// "Conv-Info": reads the converter's link parameters (registers 242-246) and its group
// table (arrangement 224-239, mode 208-223) into the converter panel.

#include <QString>

namespace kvl {

class ConverterPanelModel;
class Session;

// The clbUseGroup item of group g (1-16) for its arrangement and mode register values, and
// whether the item is ticked (the group is used). An arrangement other than exactly "01",
// "02" or "03" gives "Group" + g + "[Not Used]", unticked. A mode other than "01"-"04"
// gives " Unknown Mode(" + value + ")": the item says what the converter answered and
// names neither "Normal" nor "Mode 2", so no program lines are generated for it.
struct GroupItemText {
    QString text;
    bool used = false;
};
GroupItemText groupItemText(int group, const QString &arrangement, const QString &mode);
// Whether a group with this arrangement value is used (its mode register is read).
bool groupArrangementUsed(const QString &arrangement);

// Reads registers 242-246 and the 16 groups into the panel; the first failed read ends
// it ("3DS-Converter [read] Failed." when ShowmessageFlg) and leaves the panel partly
// filled. True when everything was read.
bool Read3DS_ConvInfo(Session &session, ConverterPanelModel &panel, int nIndex, bool ShowmessageFlg);

// The "Conv-Info" button: link check, terminal mode closed, then the information read
// for the selected device with messages. True when everything was read.
bool btnConverterInfoClick(Session &session, ConverterPanelModel &panel);

} // namespace kvl
