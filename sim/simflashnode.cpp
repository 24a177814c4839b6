#include "simflashnode.h"

#include "simbytes.h"
#include "vantorbusmsgtype.h"

namespace {
constexpr quint8 kErase = 2;
constexpr quint8 kWrite = 3;
} // namespace

SimFlashNode::SimFlashNode(quint8 id, const QString& statusText, QObject* parent)
    : SimNode(id, statusText, parent)
{ }

void SimFlashNode::handleRequest(const VantorBusMsg& request)
{
    switch (request.GetMsgType()) {
    case MsgSetEeprom:
        if (request.GetSubType() == kErase)
            erase(request.GetPayload());
        else if (request.GetSubType() == kWrite)
            write(request.GetPayload());
        break;
    case MsgMasterReset:
        reset();
        break;
    case MsgSetTripLevel:
        // To this node command 82 runs the vibration motor once.
        send(MsgSetTripLevelResp, 0, request.GetPayload());
        break;
    default:
        break;
    }
}

void SimFlashNode::erase(const QByteArray& payload)
{
    reset();
    m_recordsExpected = SimBytes::byteAt(payload, 0) * kRecordsPerBlock;
    send(MsgSetEeprom, kErase);
}

void SimFlashNode::write(const QByteArray& payload)
{
    if (m_recordsReceived >= m_recordsExpected)
        return;
    for (char byte : payload)
        m_sum += static_cast<quint8>(byte);
    if (++m_recordsReceived < m_recordsExpected)
        return;
    ++m_sectionsWritten;
    send(MsgSetEeprom, kWrite, SimBytes::littleEndian(m_reportingBadSum ? m_sum + 1 : m_sum, 4));
}

void SimFlashNode::reset()
{
    m_sum = 0;
    m_recordsExpected = 0;
    m_recordsReceived = 0;
}
