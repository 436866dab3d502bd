#pragma once
// A logger operation works on its device's record as it was when the operation started:
// names, save folder and file names, LogID, port and modem settings, options. The user
// may meanwhile select another device or apply changed settings; the running download
// still saves into the files it started for.
//
// Usage: hold an OperationDevice for the length of the operation (LoggerButton does), and
// read the device through deviceRecord(session, index) instead of the registry slot.

#include "registry/setup.h"

namespace kvl {

class Session;

class OperationDevice {
public:
    // Copies the record of the selected slot (Selected_index) when there is one. Nested
    // holders keep the outer copy's device as it was.
    explicit OperationDevice(Session &session);
    ~OperationDevice();
    OperationDevice(const OperationDevice &) = delete;
    OperationDevice &operator=(const OperationDevice &) = delete;

private:
    Session &m_session;
    Setup m_copy;
    const Setup *m_previous;
    int m_previousIndex;
};

// The record of slot `index`: the running operation's copy when it was taken from that
// slot, else the registry slot itself. Raises PlatformError without a registry or for an
// index outside the slots ("No device selected").
const Setup &deviceRecord(const Session &session, int index);

} // namespace kvl
