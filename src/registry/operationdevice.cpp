/*
 * Gives a logger operation a snapshot of the selected slot's record. The constructor copies the
 * record into the holder and points the session's OperationRecord at that copy. The destructor
 * restores the pointer and index it found, and deviceRecord serves the copy for that index.
 */
#include "registry/operationdevice.h"

#include "app/errorlog.h"
#include "app/session.h"
#include "registry/deviceregistry.h"

namespace kvl {

namespace {

bool validSlot(const Session &session, int index)
{
    return session.DeviceInfo && index >= 0 && index < DeviceRegistry::SlotCount;
}

} // namespace

OperationDevice::OperationDevice(Session &session)
    : m_session(session), m_previous(session.OperationRecord), m_previousIndex(session.OperationRecordIndex)
{
    const int index = session.Selected_index;
    // When an outer holder's copy is already in place, this holder changes nothing.
    if (m_previous || !validSlot(session, index))
        return;
    m_copy = (*session.DeviceInfo)[index];
    session.OperationRecord = &m_copy;
    session.OperationRecordIndex = index;
}

OperationDevice::~OperationDevice()
{
    m_session.OperationRecord = m_previous;
    m_session.OperationRecordIndex = m_previousIndex;
}

const Setup &deviceRecord(const Session &session, int index)
{
    if (session.OperationRecord && index == session.OperationRecordIndex)
        return *session.OperationRecord;
    if (!validSlot(session, index))
        throw PlatformError(QStringLiteral("No device selected"));
    return (*session.DeviceInfo)[index];
}

} // namespace kvl
