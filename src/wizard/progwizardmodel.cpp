/*
 * Holds the program wizard's controls as a FormState indexed by Control and runs the couplings
 * between them. The constructor sets the initial texts, items, check marks and enabled flags.
 * Edits pass through userSetText and userSetChecked, which refuse inoperable controls and then run
 * the matching change handler. Each Insert button collects its controls into an input struct and
 * calls the pure generator in channelline or qbncanprogram. The result replaces the memo through
 * setProgram, which signals only a real change, and any message goes to the Session.
 */
#include "wizard/progwizardmodel.h"

#include "app/receiveviews.h"
#include "app/session.h"

#include <QMetaEnum>

namespace kvl {

namespace {

// numberItems(0, 15, 2) gives "00" to "15", and numberItems(1, 10, 1) gives "1" to "10".
QStringList numberItems(int from, int to, int width)
{
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    return items;
}

// These delays are offered by both generators' delay combos.
const QStringList DelayItems{QStringLiteral("0S"),  QStringLiteral("1S"),  QStringLiteral("2S"),  QStringLiteral("3S"),
                             QStringLiteral("10S"), QStringLiteral("15S"), QStringLiteral("30S"), QStringLiteral("60S")};

// The edits and check boxes that "Simple Code" switches off.
constexpr ProgWizardModel::Control ParameterBoxes[] = {ProgWizardModel::cbElbeam, ProgWizardModel::cbPoly,
                                                       ProgWizardModel::cbFullBridge};
// These edits are enabled exactly when Simple Code is unchecked.
constexpr ProgWizardModel::Control ParameterEdits[] = {
    ProgWizardModel::edOffset, ProgWizardModel::edFactor, ProgWizardModel::edExVolt, ProgWizardModel::edGaugeFactor,
    ProgWizardModel::edC0,     ProgWizardModel::edC1,     ProgWizardModel::edC2,     ProgWizardModel::edC3,
    ProgWizardModel::edC4,     ProgWizardModel::edC5};

} // namespace

ProgWizardModel::ProgWizardModel(QObject *parent) : FormState(ControlCount, parent)
{
    const QStringList ids = numberItems(0, 15, 2);
    const QString id = QStringLiteral("ID");
    // The initial text "ID" is not one of the items "00" to "15".
    setText(cbLID, id);
    setItems(cbLID, ids);
    setText(cbMID, id);
    setItems(cbMID, ids);
    setText(cbCHNo, QStringLiteral("1"));
    setItems(cbCHNo, numberItems(1, 10, 1));
    setText(cbSensor, QStringLiteral("MV"));
    setItems(cbSensor, {QStringLiteral("MV"), QStringLiteral("MA"), QStringLiteral("VW"), QStringLiteral("ST"),
                        QStringLiteral("SU"), QStringLiteral("TH"), QStringLiteral("5V"), QStringLiteral("HV"),
                        QStringLiteral("RX"), QStringLiteral("RT"), QStringLiteral("LM")});
    setText(cbMode, QStringLiteral("D"));
    setItems(cbMode, {QStringLiteral("D"), QStringLiteral("*"), QStringLiteral("+"), QStringLiteral("-")});
    // Disabled because the initial sensor "MV" is one that sensorHasFixedMode lists.
    setEnabled(cbMode, false);
    setText(cbTime, QStringLiteral("2S"));
    setItems(cbTime, DelayItems);
    // This is the state cbSimpleClick would give with Simple Code checked, set directly because
    // userSetChecked is not used during construction.
    setChecked(cbSimple, true);
    for (Control c : ParameterBoxes)
        setEnabled(c, false);
    for (Control c : ParameterEdits)
        setEnabled(c, false);
    setText(edInterval, QStringLiteral("60"));

    setText(cbbWizard, id);
    setItems(cbbWizard, ids);
    const QString hexDec = QStringLiteral("Hex(Dec)");
    // qbnCanProgram reads no identifier from "Hex(Dec)" and answers "No Sensor" until both IDs are
    // chosen.
    setText(cbb3DSStartID, hexDec);
    setItems(cbb3DSStartID, sensorIdComboItems());
    setText(cbb3DSEndID, hexDec);
    setItems(cbb3DSEndID, sensorIdComboItems());
    setText(cbb3DSType, QStringLiteral("3DS-H"));
    setItems(cbb3DSType, {QStringLiteral("3DS-H"), QStringLiteral("3DS-V-S"), QStringLiteral("3DS-V-D"),
                          QStringLiteral("3DS-Tunnel"), QStringLiteral("IPI-S"), QStringLiteral("IPI-D")});
    setChecked(rdb3DS1Axis, true);
    setChecked(rdb3DSmm, true);
    setText(cbb3DSDelay, QStringLiteral("0S"));
    setItems(cbb3DSDelay, DelayItems);
    setText(edtQBNCANInterval, QStringLiteral("60"));

    // The memo starts with a project comment line.
    m_program = {QStringLiteral(";Project Name")};
}

// Radio buttons count as check boxes, so userSetChecked accepts them.
bool ProgWizardModel::isCheckBox(Control control)
{
    switch (control) {
    case cbLogger: case cbMux: case cbSimple: case cbElbeam: case cbFullBridge: case cbPoly: case ckbQBNCAN:
    case rdb3DS1Axis: case rdb3DS2Axis: case rdb3DSmm: case rdb3DSDeg: case ckbEndFix:
        return true;
    default:
        return false;
    }
}

QString ProgWizardModel::controlName(Control control)
{
    // The name comes from the Q_ENUM metadata, so cbLID gives "cbLID".
    return QString::fromLatin1(QMetaEnum::fromType<Control>().valueToKey(control));
}

ProgWizardModel::Control ProgWizardModel::groupOf(Control control) const
{
    // This depends on the enum's order: the controls after a group box up to the group's last
    // member belong to it. edInterval, btnVELMInsert, edtQBNCANInterval and btnQBNCANInsert lie
    // outside both ranges, so only their own flag governs them.
    if (control > grbVELM && control <= edC5)
        return grbVELM;
    if (control > gbbQBNCAN && control <= cbb3DSDelay)
        return gbbQBNCAN;
    return control;
}

bool ProgWizardModel::isOperable(Control control) const
{
    return isEnabled(control) && isEnabled(groupOf(control));
}

bool ProgWizardModel::userSetText(Control control, const QString &text)
{
    // The control's kind is not checked here, so text can be set on any operable control.
    if (!isOperable(control))
        return false;
    setText(control, text);
    if (control == cbSensor)
        cbSensorChange();
    else if (control == cbb3DSType)
        cbb3DSTypeChange();
    return true;
}

bool ProgWizardModel::userSetChecked(Control control, bool on)
{
    if (!isOperable(control) || !isCheckBox(control))
        return false;
    // A radio button is switched on by a click; its partner goes off.
    static const QList<QPair<Control, Control>> radioPairs{{rdb3DS1Axis, rdb3DS2Axis}, {rdb3DSmm, rdb3DSDeg}};
    for (const auto &[a, b] : radioPairs) {
        if (control == a || control == b) {
            // A radio button can only be switched on. Setting both partners each time keeps
            // exactly one of them on.
            if (!on)
                return false;
            setChecked(a, control == a);
            setChecked(b, control == b);
            return true;
        }
    }
    setChecked(control, on);
    if (control == cbSimple)
        cbSimpleClick();
    else if (control == ckbQBNCAN)
        ckbQBNCANClick();
    return true;
}

void ProgWizardModel::cbSimpleClick()
{
    // Checking Simple Code also unchecks the three forms, so tail takes the simple branch.
    // Unchecking it re-enables them without restoring their old marks.
    const bool simple = checked(cbSimple);
    for (Control c : ParameterBoxes) {
        if (simple)
            setChecked(c, false);
        setEnabled(c, !simple);
    }
    for (Control c : ParameterEdits)
        setEnabled(c, !simple);
}

void ProgWizardModel::cbSensorChange() { setEnabled(cbMode, !sensorHasFixedMode(text(cbSensor))); }

void ProgWizardModel::ckbQBNCANClick()
{
    const bool qbnCan = checked(ckbQBNCAN);
    // Exactly one generator is operable at a time: checking QBN-CAN disables the channel
    // generator's group, its Insert and its interval, and enables the 3DS ones.
    for (Control c : {grbVELM, btnVELMInsert, edInterval})
        setEnabled(c, !qbnCan);
    for (Control c : {gbbQBNCAN, btnQBNCANInsert, edtQBNCANInterval})
        setEnabled(c, qbnCan);
}

void ProgWizardModel::cbb3DSTypeChange()
{
    // "3DS-V-D" and "IPI-D" select two axes. This only sets the radio buttons, because
    // qbnCanProgram decides the second axis from the type text itself.
    const bool twoAxis = text(cbb3DSType).contains(QStringLiteral("-D"));
    setChecked(rdb3DS1Axis, !twoAxis);
    setChecked(rdb3DS2Axis, twoAxis);
}

void ProgWizardModel::setProgram(const QStringList &lines)
{
    // The comparison keeps programChanged from firing when the lines are the same.
    if (m_program == lines)
        return;
    m_program = lines;
    emit programChanged();
}

void ProgWizardModel::appendProgram(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_program += lines;
    emit programChanged();
}

ChannelLineInputs ProgWizardModel::channelInputs() const
{
    ChannelLineInputs in;
    in.logger = checked(cbLogger);
    in.mux = checked(cbMux);
    in.loggerId = text(cbLID);
    in.muxId = text(cbMID);
    in.channel = text(cbCHNo);
    in.sensor = text(cbSensor);
    in.mode = text(cbMode);
    // The enabled flag, not the text, decides whether the mode is written.
    in.modeEnabled = isEnabled(cbMode);
    in.delay = text(cbTime);
    in.simple = checked(cbSimple);
    in.elBeam = checked(cbElbeam);
    in.polynomial = checked(cbPoly);
    in.fullBridge = checked(cbFullBridge);
    in.offset = text(edOffset);
    in.factor = text(edFactor);
    in.gaugeFactor = text(edGaugeFactor);
    in.exVolt = text(edExVolt);
    const Control coefficients[] = {edC0, edC1, edC2, edC3, edC4, edC5};
    for (size_t k = 0; k < in.coefficients.size(); ++k)
        in.coefficients[k] = text(coefficients[k]);
    in.interval = text(edInterval);
    return in;
}

QbnCanInputs ProgWizardModel::qbnCanInputs() const
{
    QbnCanInputs in;
    in.logger = text(cbbWizard);
    in.startId = text(cbb3DSStartID);
    in.endId = text(cbb3DSEndID);
    in.type = text(cbb3DSType);
    in.mm = checked(rdb3DSmm);
    in.endFix = checked(ckbEndFix);
    in.delay = text(cbb3DSDelay);
    in.interval = text(edtQBNCANInterval);
    return in;
}

void ProgWizardModel::btnVELMInsertClick(Session &session)
{
    // A refused line returns the unchanged program, so setProgram then emits nothing.
    const ChannelInsert result = insertChannelLine(m_program, channelInputs());
    setProgram(result.program);
    if (!result.message.isEmpty())
        session.message(result.message);
}

void ProgWizardModel::btnQBNCANInsertClick(Session &session)
{
    // Even a refusal replaces the memo: made.lines then holds only ";ProjectName".
    const QbnCanProgram made = qbnCanProgram(qbnCanInputs());
    setProgram(made.lines);
    if (!made.message.isEmpty())
        session.message(made.message);
}

// Copies the wizard's lines into the session's program view.
void ProgWizardModel::Button132Click(Session &session) { session.Views.setLines(RxView::Program, m_program); }

void ProgWizardModel::Bu23tton2Click() { setProgram({}); }

} // namespace kvl
