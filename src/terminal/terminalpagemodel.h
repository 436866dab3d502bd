#pragma once
// The terminal page's state: the nine send rows with their "CRLF" boxes, the repetition
// count and interval, the counter shown during a send, and the combos of the three
// command builders. The page shows and edits it; the sends read it, so the console and
// the tests send on the same state.

#include "app/formstate.h"

namespace kvl {

class TerminalPageModel : public FormState {
    Q_OBJECT
public:
    static constexpr int RowCount = 9;

    enum Control {
        edtSend1,
        edtSend9 = edtSend1 + RowCount - 1,
        ckbCRLF1,
        ckbCRLF9 = ckbCRLF1 + RowCount - 1,
        ED_SenderCount,
        LB_SenderCount,
        Ed_Interval,
        cbbTerminalLogID,
        cbbVELMcommand,
        cbbChNo,
        cbbMulti,
        cbbSensorType,
        cbbWaitTime,
        cbbOption,
        cbbSend3DSID,
        cbbSDCardCmd,
    };
    static constexpr int ControlCount = cbbSDCardCmd + 1;

    explicit TerminalPageModel(QObject *parent = nullptr);

    // Row k (1 to 9): its edit and its "CRLF" box.
    static Control sendEdit(int row) { return Control(edtSend1 + row - 1); }
    static Control crlfBox(int row) { return Control(ckbCRLF1 + row - 1); }
    static bool isCheckBox(int control) { return control >= ckbCRLF1 && control <= ckbCRLF9; }

    QString text(Control c) const { return FormState::text(c); }
    bool checked(Control c) const { return FormState::checked(c); }
    QStringList items(Control c) const { return FormState::items(c); }

    // The user's choice or typing. A sensor type other than a vibrating wire empties the
    // option.
    void userSetText(Control control, const QString &text);
    void userSetChecked(Control control, bool on) { setChecked(control, on); }

    // The nine row texts, in order, and setting them (missing rows become empty).
    QStringList sendLines() const;
    void setSendLines(const QStringList &lines);
};

} // namespace kvl
