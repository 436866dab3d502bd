/*
 * Fills the converter panel by reading registers one at a time through the logger. First come the
 * five link-parameter fields, then an arrangement and, for used groups only, a mode for each of
 * the 16 groups. Every read goes through converterRequest, so after a Stop or a closed port each
 * remaining read sends nothing and ends the sequence through failed(). groupItemText turns each
 * group's two register values into the item text and its ticked state.
 */
#include "converter/convinfo.h"

#include "app/session.h"
#include "converter/converterpanel.h"
#include "converter/converterprotocol.h"
#include "logger/clockcommands.h"
#include "logger/loggerbutton.h"

#include <optional>

namespace kvl {

namespace {
// Each information register: polled every 250 ms, asked again after about 2 s, given up
// after about 5 s.
constexpr int InfoPollMs = 250;
constexpr int InfoResendAfter = 8;
constexpr int InfoGiveUpAfter = 20;

// Group g uses arrangement register 223+g and mode register 207+g: group 1 reads 224 and 208, and
// group 16 reads 239 and 223.
constexpr int FirstArrangementRegister = 223; // + g
constexpr int FirstModeRegister = 207;        // + g
constexpr int GroupCount = 16;

// One information read: the reply value, or nothing when the wait ended without a reply.
std::optional<QString> readRegister(Session &session, const QString &digit, int reg)
{
    const QString number = QString::number(reg);
    const Exchange e = converterExchange(QStringLiteral("#3ds_read") + digit + QStringLiteral("00 ") + number,
                                         {number}, InfoPollMs, InfoResendAfter, InfoGiveUpAfter,
                                         QString::fromUtf16(Suffix250));
    if (!converterRequest(session, e))
        return std::nullopt;
    // An answered read whose reply has no "]" still yields a value, the empty string.
    return replyValue(session.Buff);
}
} // namespace

bool groupArrangementUsed(const QString &arrangement)
{
    // The match is exact: "1" or "01 " count as not used.
    return arrangement == u"01" || arrangement == u"02" || arrangement == u"03";
}

GroupItemText groupItemText(int group, const QString &arrangement, const QString &mode)
{
    // Worked examples: (3, "02", "01") gives "Group3[V] Normal Mode", ticked. (5, "01", "07")
    // gives "Group5[H] Unknown Mode(07)", also ticked.
    const QString prefix = QStringLiteral("Group") + QString::number(group);
    QString kind;
    if (arrangement == u"01")
        kind = QStringLiteral("[H]");
    else if (arrangement == u"02")
        kind = QStringLiteral("[V]");
    else if (arrangement == u"03")
        kind = QStringLiteral("[T]");
    else
        return {prefix + QStringLiteral("[Not Used]"), false};

    QString modeText;
    if (mode == u"01")
        modeText = QStringLiteral(" Normal Mode");
    else if (mode == u"02")
        modeText = QStringLiteral(" Mode 2");
    else if (mode == u"03")
        modeText = QStringLiteral(" Mode 3");
    else if (mode == u"04")
        modeText = QStringLiteral(" Mode 4");
    else
        modeText = QStringLiteral(" Unknown Mode(") + mode + QStringLiteral(")");
    return {prefix + kind + modeText, true};
}

bool Read3DS_ConvInfo(Session &session, ConverterPanelModel &panel, int nIndex, bool ShowmessageFlg)
{
    BusyCursorScope busy(session);
    // Checked before the LogID lookup, so an unconnected session gets this message rather than an
    // address error.
    if (!session.Connect_flg) {
        session.message(QStringLiteral("Not connected."));
        return false;
    }
    // This may raise PlatformError for a LogID outside 0-15, before any request is sent.
    const QString digit = loggerDigitOf(session, nIndex);
    const auto failed = [&] {
        if (ShowmessageFlg)
            session.message(stepFailureText(session, QStringLiteral("3DS-Converter [read] Failed."),
                                            QStringLiteral("Conv-Info")));
        return false;
    };

    using F = ConverterPanelModel::Field;
    struct Step {
        F field;
        int progress;
    };
    // Progress moves from 30 to 90 as each field is read; a failure leaves the bar at the last
    // value it reached.
    static constexpr Step Steps[] = {{F::edt233Baudrate, 30}, {F::edtAutoInterval, 50}, {F::edtCANSpeed, 70},
                                     {F::cbbAutoMeasure, 80}, {F::edtAutoMeasureInt, 90}};
    for (const Step &step : Steps) {
        const std::optional<QString> value = readRegister(session, digit, ConverterPanelModel::registerOf(step.field));
        if (!value)
            return failed();
        // The converter keeps the rate in hundreds: a reply of "96" is shown as "9600".
        if (step.field == F::edt233Baudrate)
            panel.setText(step.field, *value + QStringLiteral("00"));
        else if (step.field == F::cbbAutoMeasure) {
            // Only the two known answers choose an item; anything else leaves the box.
            if (*value == u"0")
                panel.setText(step.field, QStringLiteral("OFF"));
            else if (*value == u"1")
                panel.setText(step.field, QStringLiteral("ON"));
        } else
            panel.setText(step.field, *value);
        setProgress3DS(session, step.progress);
    }

    // The list is emptied before the first group read, so a failure partway through leaves only
    // the groups read so far.
    panel.clearGroups();
    for (int g = 1; g <= GroupCount; ++g) {
        const std::optional<QString> arrangement = readRegister(session, digit, FirstArrangementRegister + g);
        if (!arrangement)
            return failed();
        QString mode;
        // An unused group costs one request; a used group costs two.
        if (groupArrangementUsed(*arrangement)) {
            const std::optional<QString> modeValue = readRegister(session, digit, FirstModeRegister + g);
            if (!modeValue)
                return failed();
            mode = *modeValue;
        }
        const GroupItemText item = groupItemText(g, *arrangement, mode);
        panel.addGroup(item.text, item.used);
    }

    setProgress3DS(session, 100);
    if (ShowmessageFlg)
        session.message(QStringLiteral("3DS-Converter Information is downloaded - OK"));
    // On success the bar returns to 0 once the message has been shown; the failure paths do not
    // reset it.
    setProgress3DS(session, 0);
    return true;
}

bool btnConverterInfoClick(Session &session, ConverterPanelModel &panel)
{
    LoggerButton button(session);
    if (button.refused() || session.Selected_index < 0)
        return false;
    const int index = session.Selected_index;
    // The result is discarded: the call is made only so that an unaddressable LogID raises before
    // terminal mode is closed.
    loggerDigitOf(session, index); // a LogID that addresses no converter ends here, before any send
    setProgress3DS(session, 0);
    // The information read runs only after the logger has confirmed that terminal mode is closed.
    if (!PROGRAM_COMMAND_Terminal_Mode_Close(session, index))
        return false;
    setProgress3DS(session, 10);
    return Read3DS_ConvInfo(session, panel, index, true);
}

} // namespace kvl
