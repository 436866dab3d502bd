#pragma once
// The converter behind the logger is reached through "#3ds_read" / "#3ds_write" lines that
// the logger relays; each request is one command exchange whose done test looks for its
// keywords in the received line exactly as received (case-sensitive). This file holds
// the addressing (the logger digit), the reply form, the converter's write protection
// and the exchange settings every converter operation shares.

#include "link/exchange.h"

#include <QString>
#include <QStringList>

namespace kvl {

class Session;

// The access code that unlocks the converter's registers (value of register 255).
inline constexpr char16_t WriteEnableCode[] = u"241705318";

// The progress bar above the sensor table, shared by every converter operation.
inline constexpr char16_t ProgressBar3DS[] = u"pgb3DS";

// Status-label suffixes of the converter exchanges (only text: they name the usual poll).
inline constexpr char16_t Suffix100[] = u"[100msec]";
inline constexpr char16_t Suffix250[] = u"[250msec]";
inline constexpr char16_t Suffix300[] = u"[300msec]";

// The device's stored LogID text, as "#scan", "#Power", "#configsave" and "#3ds_saveall"
// carry it. Raises PlatformError when there is no such device.
QString storedLogId(const Session &session, int index);

// The logger digit: LogID 0-9 gives "0"-"9", 10-15 gives "A"-"F". A LogID that is no
// number from 0 to 15 names no converter a command can address: PlatformError, raised
// before anything is sent, so no request can reach the wrong logger's converter.
QString loggerDigit(const QString &logId);
QString loggerDigitOf(const Session &session, int index);

// The value of a reply line "[reg] value": everything after the first "]" and the blank
// that follows it. Empty when the line has no "]".
QString replyValue(const QString &line);

// A converter exchange: clear before, case-sensitive done test on the keywords (also the
// result test), status label "Try Connect " + n + suffix.
Exchange converterExchange(const QString &command, const QStringList &keywords, int pollMs, int resendAfter,
                           int giveUpAfter, const QString &suffix);

// The request most sensor operations use: poll 100 ms, resend after 20, give up after 50.
Exchange sensorRequest(const QString &command, const QString &keyword);

// Whether the port is there and open.
bool portIsOpen(const Session &session);

// Why a converter sequence cannot go on: the user pressed Stop (the flag stays set until
// the next button clears it), or the line has gone (the port closed under the operation).
enum class Interruption { None, Stopped, LineGone };
Interruption sequenceInterruption(const Session &session);

// One request of a converter sequence. When the sequence is interrupted nothing is sent
// and the request fails, as one that went unanswered: every sequence then ends through
// its own failure path, with its own closing steps.
bool converterRequest(Session &session, const Exchange &exchange);

// The failure text of a step whose request failed: the step's own text, followed by
// " (Stopped)" after a Stop or " (Com port NAME is closed)" after the line went. A step
// without a text of its own is named as `operation` + " failed".
QString stepFailureText(const Session &session, const QString &stepFailure, const QString &operation);
// As stepFailureText, with " (no answer)" for a request that was given up.
QString requestFailureText(const Session &session, const QString &request);

// Puts the converter of device nIndex into write mode (leave write mode, then the
// write-enable code). True when the converter echoed the code; _3DSWriteMode follows.
// A refused or unanswered step shows "Write mode[PW] error" once when nShowMsgFlg.
bool f3DSWriteMode(Session &session, int nIndex, bool nShowMsgFlg);

// Takes the converter out of write mode; _3DSWriteMode is cleared whenever the request
// was sent. With nShowMsgFlg the outcome is shown.
bool f3DSReadMode(Session &session, int nIndex, bool nShowMsgFlg);

// Write mode for an operation that needs it: nothing when the session already holds the
// converter in write mode, otherwise the write-mode sequence without messages. True when
// the converter is in write mode afterwards.
bool ensureWriteMode(Session &session, int nIndex);

// Sets pgb3DS.
void setProgress3DS(Session &session, int value);

// The closing message of an operation that shows it however it ends, an error included.
class EndingMessage {
public:
    EndingMessage(Session &session, QString text) : m_session(session), m_text(std::move(text)) {}
    ~EndingMessage();
    EndingMessage(const EndingMessage &) = delete;
    EndingMessage &operator=(const EndingMessage &) = delete;

private:
    Session &m_session;
    QString m_text;
};

} // namespace kvl
