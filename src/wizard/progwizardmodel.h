#pragma once
// The program wizard's state ("PROG Make Wizard"): every control's text, check mark,
// enabled flag and items, and the program being composed (rePWizard). The window shows
// and edits it; the couplings between the controls and the three buttons run here, so
// the console and the tests compose programs on the same state. The window lives for the
// whole run, and so does this state.

#include "app/formstate.h"
#include "wizard/channelline.h"
#include "wizard/qbncanprogram.h"

namespace kvl {

class Session;

class ProgWizardModel : public FormState {
    Q_OBJECT
public:
    enum Control {
        // channel generator ("VELM3" group)
        grbVELM,
        cbLogger,
        cbLID,
        cbMux,
        cbMID,
        cbCHNo,
        cbSensor,
        cbMode,
        cbTime,
        cbSimple,
        cbElbeam,
        edOffset,
        edFactor,
        cbFullBridge,
        edGaugeFactor,
        edExVolt,
        cbPoly,
        edC0,
        edC1,
        edC2,
        edC3,
        edC4,
        edC5,
        edInterval,
        btnVELMInsert,
        // 3DS generator ("3DS" group) and the switch between the two
        ckbQBNCAN,
        gbbQBNCAN,
        cbbWizard,
        cbb3DSStartID,
        cbb3DSEndID,
        cbb3DSType,
        rdb3DS1Axis,
        rdb3DS2Axis,
        rdb3DSmm,
        rdb3DSDeg,
        ckbEndFix,
        cbb3DSDelay,
        edtQBNCANInterval,
        btnQBNCANInsert,
    };
    Q_ENUM(Control)
    static constexpr int ControlCount = btnQBNCANInsert + 1;

    explicit ProgWizardModel(QObject *parent = nullptr);

    static bool isCheckBox(Control control); // check boxes and radio buttons
    static QString controlName(Control control);

    QString text(Control c) const { return FormState::text(c); }
    bool checked(Control c) const { return FormState::checked(c); }
    bool isEnabled(Control c) const { return FormState::isEnabled(c); }
    QStringList items(Control c) const { return FormState::items(c); }

    // The user's edits, with the couplings a click or a choice runs (Simple Code, the
    // sensor's mode, QBN-CAN, the 3DS type's axes, the radio pairs). Refused (false) on a
    // disabled control or one inside a disabled group.
    bool userSetText(Control control, const QString &text);
    bool userSetChecked(Control control, bool on);
    bool isOperable(Control control) const;

    // rePWizard: the program being composed.
    const QStringList &program() const { return m_program; }
    void setProgram(const QStringList &lines);     // the user's edit of the memo
    void appendProgram(const QStringList &lines);  // lines added at the end

    // "Insert" of the channel generator: a message when the line is refused (or has no
    // tail); otherwise the line goes before the interval and end lines.
    void btnVELMInsertClick(Session &session);
    // "Insert" of the 3DS generator: the memo becomes a complete program.
    void btnQBNCANInsertClick(Session &session);
    // "Done": the program memo of the program page takes the wizard's lines.
    void Button132Click(Session &session);
    // "Clear": the memo emptied completely.
    void Bu23tton2Click();

    ChannelLineInputs channelInputs() const;
    QbnCanInputs qbnCanInputs() const;

signals:
    void programChanged();

private:
    void cbSimpleClick();
    void cbSensorChange();
    void ckbQBNCANClick();
    void cbb3DSTypeChange();
    Control groupOf(Control control) const;

    QStringList m_program;
};

} // namespace kvl
