#pragma once
// What the simulator does with one received command line, whoever answers it (the logger,
// the converter behind it, or a modem in front of it).

#include <QByteArray>
#include <QList>
#include <QString>

namespace loggersim {

// One piece of a reply, sent delayMs after the piece before it (or after the command).
struct Reply {
    QByteArray bytes;
    int delayMs = 0;
    bool vanish = false; // the line vanishes once this piece is on it
};

// What a command line makes the simulator do: its kind for the counters, and its replies
// (none for silence).
struct Answer {
    QString kind;
    QList<Reply> replies;
};

} // namespace loggersim
