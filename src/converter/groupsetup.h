#pragma once
// "Apply" of the group panel: the group's arrangement and option (converter registers)
// and, for every sensor of the identifier range, its type, group and segment length;
// optionally the initial values from the present readings and, for tunnel groups, each
// sensor's type from its present angle.

#include <QList>
#include <QString>

namespace kvl {

class GroupPanelModel;
class Session;

// What one "Apply" works with, from the panel's texts and boxes.
struct GroupSetupPlan {
    int sensorQuantity = 0;     // end - start + 1 (may be 0 or negative)
    QList<int> sensorIds;       // start, start + 1, ... (at most 255)
    int type = 0;               // n3DSType: 1 "3DS-H", 2 vertical and IPI kinds, 3 tunnel, else 0
    int endFix = 0;             // 1 "Normal", 2 "End Fix", else 0
    int length = 1000;          // the length text rounded, 1000 when it is no number
    int maxProgres = 0;         // the largest weight among the ticked boxes
    int group = 0;              // the group number (1-16) when a converter register is written
    QString groupText;          // the group number's text, as the sensors' register 1 takes it
    bool ticked[6] = {};        // the step boxes (GroupPanelModel::Box)
};

// The plan of the panel as it stands: "Apply" takes it once, at its start, so that edits
// made on the panel while it waits change nothing of a running setup. Raises PlatformError, before anything is sent, for
// an identifier that is not in the items' form ("1A (26)") and, when "Group" or "Option"
// is ticked, for a group number other than 1 to 16: the converter registers of the group
// are addressed by it, so any other number would write some other register.
GroupSetupPlan groupSetupPlan(const GroupPanelModel &panel);

// A reading of registers 16 and 17 written back as at most three decimals, no trailing
// zeros, "." as decimal point whatever the PC's settings ("0.###"); a text that is no
// plain number gives "0".
QString offsetText(const QString &reading);
// The tunnel sensor type for an angle reading: 3 (horizontal) at most 60 or at least 120
// degrees off level, 4 (vertical) between.
int tunnelTypeForAngle(const QString &reading);

// The "Apply" button. True when every ticked step ran to its end without a refusal.
// "Group setting is done." is shown however it ends.
bool btn3DSGroupApplyClick(Session &session, const GroupPanelModel &panel);

// "Group Set" and "Close".
void btn3DSGroupSetClick(GroupPanelModel &panel);
void btn3DSGroupCloseClick(GroupPanelModel &panel);

} // namespace kvl
