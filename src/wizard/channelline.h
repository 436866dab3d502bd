#pragma once
// The measurement line for one channel of the logger ("#R") or of a multiplexer ("#S"),
// and its insertion into a program so that the program keeps ending with its interval
// and end lines. Pure functions of the wizard's inputs.

#include <QString>
#include <QStringList>

#include <array>

namespace kvl {

struct ChannelLineInputs {
    bool logger = false;        // "VELM3": a logger channel (wins over mux)
    bool mux = false;           // "Mux": a multiplexer channel
    QString loggerId;           // "00" to "15"
    QString muxId;              // "00" to "15"
    QString channel;            // "1" to "10"
    QString sensor;             // sensor code, "MV", "VW", ...
    QString mode;               // "D", "*", "+", "-"
    bool modeEnabled = false;   // the mode is written only when its combo is enabled
    QString delay;              // "0S" to "60S"
    bool simple = true;         // "Simple Code": no parameters
    bool elBeam = false;
    bool polynomial = false;
    bool fullBridge = false;
    QString offset, factor;     // Z and S of an EL beam or of the plain form
    QString gaugeFactor, exVolt; // Z and S of a full bridge
    std::array<QString, 6> coefficients; // C0 to C5
    QString interval;           // minutes of the INT line added when missing
};

enum class ChannelLineProblem {
    None,
    NoTarget,        // neither "VELM3" nor "Mux"
    BadLoggerId,     // the logger number is not 00 to 15
    BadMuxId,        // the multiplexer number is not 00 to 15
    NoCoefficient,   // "Polynomal" without any coefficient: the line has no tail
};

struct ChannelLine {
    QString text;
    ChannelLineProblem problem = ChannelLineProblem::None;
};

// The sensor codes for which the mode is fixed at "D" (their mode combo is disabled).
bool sensorHasFixedMode(const QString &sensor);

// The line for the inputs. With NoTarget, BadLoggerId or BadMuxId there is no line;
// with NoCoefficient the line is there without its tail, for the user to complete.
ChannelLine channelLine(const ChannelLineInputs &in);

// The program with an interval line ("INT " + interval + "M;") and "END" added when the
// last two lines are not already such lines.
QStringList withIntervalAndEnd(QStringList program, const QString &interval);

struct ChannelInsert {
    QStringList program;
    QString message;  // to show; empty when none
    bool inserted = false;
};

// The wizard's Insert: the program made to end with its interval and end lines, and the
// channel line put before those two, so successive lines keep their order. A refused
// line leaves the program as it was.
ChannelInsert insertChannelLine(const QStringList &program, const ChannelLineInputs &in);

} // namespace kvl
