#pragma once
// A connected logger (slot 0, selected, port open) with a converter behind it, on the
// scripted port and virtual clock; replies are scripted per command line.

#include "support/testrig.h"

#include <QStringList>

namespace kvl::test {

struct ConverterRig : TestRig {
    explicit ConverterRig(const QString &logId = QStringLiteral("01"))
    {
        registry[0].DeviceSet.DeviceName = QStringLiteral("Dam A");
        registry[0].DeviceSet.LogID = logId;
        session.Selected_index = 0;
        session.Connect_flg = true;
        port.open();
        reply(QStringLiteral("#M") + logId + QStringLiteral(" T C"), QStringLiteral("Terminal Unconnected"));
    }
    // The reply line (CR added) to every send of `command`, after `latencyMs`.
    void reply(const QString &command, const QString &line, qint64 latencyMs = 50)
    {
        port.script(command.toLatin1(), {{line.toLatin1() + "\r", latencyMs}});
    }
    void silence(const QString &command) { port.script(command.toLatin1(), {{QByteArray(), 0}}); }
    QStringList sent() const
    {
        QStringList lines;
        for (const QByteArray &l : port.sentLines())
            lines << QString::fromLatin1(l);
        return lines;
    }
    // The sent lines that are converter or sensor requests ("#3ds_..."), in order.
    QStringList converterRequests() const { return sent().filter(QStringLiteral("#3ds_")); }
    QList<int> progress() const { return hooks.progress.value(QStringLiteral("pgb3DS")); }
};

} // namespace kvl::test
