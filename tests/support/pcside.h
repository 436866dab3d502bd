#pragma once
// The PC side as the program builds it, for tests that drive the core against loggersim
// over a real pseudo-terminal: a session on the real clock, the real serial port and link,
// logger 01 ("Logger") in slot 0 selected, and recording hooks for the panels, dialogs,
// receive views, progress bars, busy cursor and the communication log.

#include "app/session.h"
#include "link/qtserialport.h"
#include "link/seriallink.h"
#include "registry/deviceregistry.h"
#include "support/recordinghooks.h"

namespace kvl::test {

struct PcSide {
    RecordingHooks hooks;
    DeviceRegistry registry;
    Session session;
    QtSerialPort port;
    SerialLink link{session, port};

    explicit PcSide(const QString &home)
    {
        registry.clearSlotsFrom(0);
        registry[0].DeviceSet.DeviceName = QStringLiteral("Logger");
        registry[0].DeviceSet.LogID = QStringLiteral("01");
        session.ProgramFolder = home;
        session.DeviceInfo = &registry;
        session.setStatusPanels(&hooks);
        session.setDialogs(&hooks);
        session.setLineSinks(&hooks);
        session.setProgressSink(&hooks);
        session.setBusyCursor(&hooks);
        session.attachTrafficLog(&hooks);
        session.refreshNowYear();
        session.Selected_index = 0;
    }

    // Opens COMn (found through ComPorts.ini) at 115200 baud, no parity, one stop bit, as
    // "ComOpen" does: the port is open, the logger not marked connected.
    bool open(int comNumber)
    {
        link.COMPortSetting(comNumber, QStringLiteral("115200"), QStringLiteral("None"), QStringLiteral("1"));
        link.ComPortOpen();
        return port.isOpen() && session.Result;
    }

    // Opens COMn as open() does and marks the logger connected, as a connect that reached
    // the logger leaves it.
    bool connectTo(int comNumber)
    {
        session.Connect_flg = open(comNumber);
        return session.Connect_flg;
    }

    QStringList view(int index) const { return hooks.views.value(index); }
};

} // namespace kvl::test
