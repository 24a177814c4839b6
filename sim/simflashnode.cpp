#include "simflashnode.h"

#include "simbytes.h"
#include "simconfig.h"
#include "vantorbusmsgtype.h"

namespace {
constexpr quint8 kErase = 2;
constexpr quint8 kWrite = 3;
} // namespace

SimFlashNode::SimFlashNode(quint8 id, const QString& statusText, const SimConfig& config, QObject* parent)
    : SimNode(id, statusText, parent)
    , m_eraseMsPerBlock(config.eraseMsPerBlock)
    , m_recordProgramUs(config.recordProgramUs)
    , m_rebootMs(config.rebootMs)
{
    m_clock.start();
    m_flashTimer.setSingleShot(true);
    connect(&m_flashTimer, &QTimer::timeout, this, &SimFlashNode::answerWhenDone);
}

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
        clear();
        reboot(m_rebootMs);
        break;
    case MsgSetTripLevel:
        // To this node command 82 runs the vibration motor once.
        send(MsgSetTripLevelResp, 0, request.GetPayload());
        break;
    default:
        break;
    }
}

// Records that come while the flash is being erased are lost, as on the node.
void SimFlashNode::erase(const QByteArray& payload)
{
    clear();
    m_phase = Erasing;
    m_blocksErased = SimBytes::byteAt(payload, 0);
    m_flashTimer.start(m_blocksErased * m_eraseMsPerBlock);
}

void SimFlashNode::write(const QByteArray& payload)
{
    if (m_phase != Taking || m_recordsReceived >= m_recordsExpected)
        return;
    for (char byte : payload)
        m_sum += static_cast<quint8>(byte);
    m_programmedAtUs = qMax(m_programmedAtUs, m_clock.nsecsElapsed() / 1000) + m_recordProgramUs;
    if (++m_recordsReceived < m_recordsExpected)
        return;
    m_phase = Programming;
    const qint64 leftUs = m_programmedAtUs - m_clock.nsecsElapsed() / 1000;
    m_flashTimer.start(static_cast<int>(qMax<qint64>((leftUs + 999) / 1000, 0)));
}

void SimFlashNode::answerWhenDone()
{
    if (m_phase == Erasing) {
        m_phase = Taking;
        m_recordsExpected = m_blocksErased * kRecordsPerBlock;
        send(MsgSetEeprom, kErase);
        return;
    }
    m_phase = Idle;
    ++m_sectionsWritten;
    send(MsgSetEeprom, kWrite, SimBytes::littleEndian(m_reportingBadSum ? m_sum + 1 : m_sum, 4));
}

void SimFlashNode::clear()
{
    m_flashTimer.stop();
    m_phase = Idle;
    m_sum = 0;
    m_blocksErased = 0;
    m_recordsExpected = 0;
    m_recordsReceived = 0;
    m_programmedAtUs = 0;
}
