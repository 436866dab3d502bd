/*
 * Turns the group panel into a GroupSetupPlan and sends it to the converter in up to seven ticked
 * steps. groupSetupPlan reads the identifier range, arrangement, option, length and group number
 * once. It validates the identifiers and, when needed, the group before any request.
 * btn3DSGroupApplyClick then writes the group's converter registers and each sensor's registers
 * through shared lambdas. These tell an unanswered request, which ends the apply, from a refusal.
 * The progress bar moves by step number over the largest ticked box weight, and the offset and
 * tunnel steps read each sensor before writing it.
 */
#include "converter/groupsetup.h"

#include "app/errorlog.h"
#include "app/plainnumber.h"
#include "app/session.h"
#include "converter/converterprotocol.h"
#include "converter/grouppanel.h"
#include "logger/loggerbutton.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace kvl {

namespace {

using P = GroupPanelModel;

// The group's arrangement and option registers sit at a fixed base plus the group number: group 3
// addresses 226 and 210.
constexpr int FirstArrangementRegister = 223; // + group
constexpr int FirstModeRegister = 207;        // + group
// Caps the identifier list; with identifiers limited to 01-FF the range 01 to FF already holds
// exactly 255.
constexpr int MaxSensors = 255;

// The identifier of an item "1A (26)": the hexadecimal digits before " (".
int identifierOf(const QString &text, const QString &which)
{
    // Only the hexadecimal pair is read. The bracketed decimal must be digits but is not compared,
    // so "1a (99)" still gives 26. Text that does not match, and "00 (0)", leave id at 0 and raise
    // PlatformError.
    static const QRegularExpression item(QStringLiteral("^\\s*([0-9A-Fa-f]{1,2}) \\(\\d+\\)\\s*$"));
    const QRegularExpressionMatch m = item.match(text);
    const int id = m.hasMatch() ? m.captured(1).toInt(nullptr, 16) : 0;
    if (id < 1)
        throw PlatformError(QStringLiteral("%1 \"%2\" is not a sensor identifier: choose one from 01 (1) to FF (255)")
                                .arg(which, text));
    return id;
}


// Pairs each step box with its weight; the largest weight among the ticked boxes becomes
// maxProgres, the divisor of the progress bar.
struct StepWeight {
    P::Box box;
    int weight;
};
constexpr StepWeight Weights[] = {{P::ckb3DSGroup, 2},  {P::ckb3DSType, 3}, {P::ckb3DSLength, 4},
                                  {P::ckb3DSOption, 5}, {P::ckbOffset, 6},  {P::ckbTunnelAutoH, 7}};

// Two upper-case hexadecimal digits for the sensor address in a command: 10 gives "0A", 255 gives
// "FF".
QString hexId(int id)
{
    return QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

GroupSetupPlan groupSetupPlan(const GroupPanelModel &panel)
{
    GroupSetupPlan plan;
    const int start = identifierOf(panel.text(P::cbb3DSStartID), QStringLiteral("Start ID"));
    const int end = identifierOf(panel.text(P::cbb3DSEndID), QStringLiteral("End ID"));
    // Start 05 and end 08 give 4 and the ids 5, 6, 7, 8; an end below the start gives zero or a
    // negative quantity, and the loop then adds no identifier.
    plan.sensorQuantity = end - start + 1;
    for (int k = 0; k < plan.sensorQuantity && k < MaxSensors; ++k)
        plan.sensorIds << start + k;

    const QString type = panel.text(P::cbb3DSType);
    // The tests run in this order, so an arrangement text holding both "V" and "Tunnel" takes 2;
    // text matching none keeps type 0.
    if (type == u"3DS-H")
        plan.type = 1;
    else if (type.contains(u'V') || type.contains(u"IPI"))
        plan.type = 2;
    else if (type.contains(u"Tunnel"))
        plan.type = 3;

    const QString option = panel.text(P::cbb3DSOption);
    plan.endFix = option == u"Normal" ? 1 : option == u"End Fix" ? 2 : 0;

    // A length read as 1234.5 is rounded half away from zero to 1235; text that is no number keeps
    // the default 1000.
    const std::optional<double> length = readTypedNumber(panel.text(P::cbb3DSLength));
    plan.length = length ? int(std::lround(*length)) : 1000;

    static_assert(sizeof(GroupSetupPlan::ticked) == P::BoxCount * sizeof(bool));
    for (int b = 0; b < P::BoxCount; ++b)
        plan.ticked[b] = panel.ticked(P::Box(b));
    // Group and Type ticked give maxProgres 3; with no box ticked it stays 0 and showStep never
    // moves the bar.
    for (const StepWeight &w : Weights)
        if (plan.ticked[w.box])
            plan.maxProgres = qMax(plan.maxProgres, w.weight);

    plan.groupText = panel.text(P::cbbGroupNo);
    // The group number is only checked, and plan.group only set, when a step that addresses a
    // converter register by it is ticked; otherwise group stays 0.
    if (plan.ticked[P::ckb3DSGroup] || plan.ticked[P::ckb3DSOption]) {
        bool ok = false;
        plan.group = plan.groupText.trimmed().toInt(&ok);
        if (!ok || plan.group < 1 || plan.group > 16)
            throw PlatformError(QStringLiteral("Group \"%1\" is not a group number from 1 to 16").arg(plan.groupText));
    }
    return plan;
}

QString offsetText(const QString &reading)
{
    // A reading of 1.5 is written back as "1.5"; text that is no number is written as "0".
    return writePlainNumber(readPlainNumber(reading).value_or(0.0), 3);
}

int tunnelTypeForAngle(const QString &reading)
{
    // The sign is dropped first, so -100 counts as 100 and gives 4; exactly 60 or 120 gives 3, and
    // so does text that is no number, read as 0.
    const double a = std::abs(readPlainNumber(reading).value_or(0.0));
    return a <= 60 || a >= 120 ? 3 : 4;
}

void btn3DSGroupSetClick(GroupPanelModel &panel)
{
    panel.setVisible(true);
}

void btn3DSGroupCloseClick(GroupPanelModel &panel)
{
    panel.setVisible(false);
}

bool btn3DSGroupApplyClick(Session &session, const GroupPanelModel &panel)
{
    // A refused logger button ends the apply before the progress bar is touched or the ending
    // message is set up.
    LoggerButton button(session, false);
    if (button.refused())
        return false;
    setProgress3DS(session, 0);
    // Made before the plan is read, so a PlatformError raised by groupSetupPlan also leaves
    // through its scope.
    EndingMessage ending(session, QStringLiteral("Group setting is done."));
    BusyCursorScope busy(session);

    const GroupSetupPlan plan = groupSetupPlan(panel);
    // Only exactly zero is caught here; a negative quantity has an empty identifier list, so the
    // per-sensor steps send nothing.
    if (plan.sensorQuantity == 0) {
        session.message(QStringLiteral("Quantity of Sensors is 0."));
        return false;
    }
    if (!portIsOpen(session))
        return false;
    const int index = session.Selected_index;
    const QString digit = loggerDigitOf(session, index);
    const QString operation = QStringLiteral("Group Setup");
    if (!ensureWriteMode(session, index)) {
        session.message(stepFailureText(session, QStringLiteral(" Fail - Group Setup"), operation));
        return false;
    }
    // A request that failed: its step's failure text, or what interrupted the sequence.
    const auto fail = [&](const QString &stepFailure) {
        session.message(stepFailureText(session, stepFailure, operation));
        return false;
    };

    const QString modeFailure = QStringLiteral("Fail - 3DS  mode setting");
    const QString offsetFailure = QStringLiteral("Fail - 3DS Offset setting");
    const QString writeModeError = QStringLiteral("Write mode error");
    // With maxProgres 3, step 1 shows 33 and step 2 shows 67; step 4 would give 133 and is held at
    // 100 by qMin.
    const auto showStep = [&](int step) {
        if (plan.maxProgres > 0)
            setProgress3DS(session, qMin(100, qRound(100.0 * step / plan.maxProgres)));
    };
    // One request; nothing when it went unanswered (or the user stopped), otherwise
    // whether the reply was a refusal.
    const auto request = [&](const QString &command, const QString &keyword) -> std::optional<bool> {
        if (!converterRequest(session, sensorRequest(command, keyword)))
            return std::nullopt;
        return session.Buff.contains(keyword + QStringLiteral(" Comerr"))
               || session.Buff.contains(QStringLiteral("[") + keyword + QStringLiteral("] Comerr"));
    };
    // Converter-register writes carry "00" where sensor writes carry the sensor identifier.
    const QString converter = QStringLiteral("#3ds_write") + digit + QStringLiteral("00 ");
    const auto sensorWrite = [&](int id, int reg, const QString &value) {
        // Digit "1", sensor 26, register 2 and value "3" give "#3ds_write11A 2 3".
        return QStringLiteral("#3ds_write") + digit + hexId(id) + u' ' + QString::number(reg) + u' ' + value;
    };
    // Cleared by any refusal in steps 1 to 5, which carry on; it becomes the return value once
    // every step has run.
    bool accepted = true;

    // A write to each sensor of the range; a refusal is reported and the next sensor follows.
    const auto writeEach = [&](int reg, const QString &value) {
        for (int id : plan.sensorIds) {
            const std::optional<bool> refused =
                request(sensorWrite(id, reg, value), QStringLiteral("[%1]").arg(reg));
            // An unanswered write ends the whole apply through fail, with the mode failure text
            // whatever the register. A refusal only marks accepted false and moves on to the next
            // sensor.
            if (!refused)
                return fail(modeFailure);
            if (*refused) {
                session.message(writeModeError);
                accepted = false;
            }
        }
        return true;
    };

    // 1: the group's arrangement.
    if (plan.ticked[P::ckb3DSGroup]) {
        // Written once for the group, not per sensor; the reply keyword is the bare register
        // number.
        const QString reg = QString::number(FirstArrangementRegister + plan.group);
        const std::optional<bool> refused = request(converter + reg + u' ' + QString::number(plan.type), reg);
        if (!refused)
            return fail(modeFailure);
        if (*refused) {
            session.message(writeModeError);
            accepted = false;
        }
    }
    // Shown even when the Group box is unticked, so the bar moves by one step regardless.
    showStep(1);

    // 2: every sensor's type.
    if (plan.ticked[P::ckb3DSType]) {
        if (!writeEach(2, QString::number(plan.type)))
            return false;
        showStep(2);
    }

    // 3: the group's option.
    if (plan.ticked[P::ckb3DSOption]) {
        const QString reg = QString::number(FirstModeRegister + plan.group);
        const std::optional<bool> refused = request(converter + reg + u' ' + QString::number(plan.endFix), reg);
        if (!refused)
            return fail(modeFailure);
        if (*refused) {
            session.message(writeModeError);
            accepted = false;
        } else {
            // Unlike the per-sensor steps, the option step only advances the bar when its write
            // was taken.
            showStep(3);
        }
    }

    // 4: every sensor's group, the panel's text as it stands.
    if (plan.ticked[P::ckb3DSGroup]) {
        // Sensor register 1 takes groupText untrimmed, the same text whose trimmed value passed
        // the 1-16 check in groupSetupPlan.
        if (!writeEach(1, plan.groupText))
            return false;
        showStep(4);
    }

    // 5: every sensor's segment length.
    if (plan.ticked[P::ckb3DSLength]) {
        if (!writeEach(3, QString::number(plan.length)))
            return false;
        showStep(5);
    }

    // 6: the initial values from the present readings (16 -> 4, 17 -> 5).
    if (plan.ticked[P::ckbOffset]) {
        for (int id : plan.sensorIds) {
            // Each sensor's pair is read and written before the next sensor is read. Unlike steps
            // 2 to 5, a refusal here ends the apply at once.
            for (const auto &[from, to] : {std::pair{16, 4}, std::pair{17, 5}}) {
                const QString readKey = QStringLiteral("[%1]").arg(from);
                const QString read = QStringLiteral("#3ds_read") + digit + hexId(id) + u' ' + QString::number(from);
                if (!converterRequest(session, sensorRequest(read, readKey)))
                    return fail(offsetFailure);
                // A refused read yields 0, which is written.
                const QString value = offsetText(replyValue(session.Buff));
                const std::optional<bool> refused = request(sensorWrite(id, to, value), QStringLiteral("[%1]").arg(to));
                if (!refused)
                    return fail(offsetFailure);
                if (*refused) {
                    session.message(writeModeError);
                    return false;
                }
            }
        }
        showStep(6);
    }

    // 7: tunnel sensors standing between 60 and 120 degrees become vertical.
    if (plan.ticked[P::ckbTunnelAutoH]) {
        for (int id : plan.sensorIds) {
            // The angle is measured just before each sensor's type is written, so every sensor
            // gets 3 or 4 on its own reading.
            const QString measure = QStringLiteral("#C") + digit + hexId(id) + QStringLiteral(" 3DS_PA 0S;");
            if (!converterRequest(session, sensorRequest(measure, QStringLiteral("3ds_pa"))))
                return fail(modeFailure);
            // An answer that holds no number reads as angle 0 and so writes type 3.
            const int type = tunnelTypeForAngle(replyValue(session.Buff));
            const std::optional<bool> refused = request(sensorWrite(id, 2, QString::number(type)), QStringLiteral("[2]"));
            if (!refused)
                return fail(modeFailure);
            if (*refused) {
                session.message(writeModeError);
                return false;
            }
        }
        showStep(7);
    }
    // Steps 6 and 7 have already returned false on a refusal, so only refusals from steps 1 to 5
    // can make this false.
    return accepted;
}

} // namespace kvl
