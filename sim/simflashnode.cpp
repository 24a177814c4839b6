#include "simflashnode.h"

#include "simbytes.h"
#include "simconfig.h"
#include "vantorbusmsgtype.h"

namespace {
constexpr quint8 kErase = 2;
constexpr quint8 kWrite = 3;
// A record's frame (266 bytes) on the line at 921,600 baud.
constexpr qint64 kRecordLineUs = 266 * 10 * 1000000LL / 921600;
} // namespace

SimFlashNode::SimFlashNode(quint8 id, const QString& statusText, const SimConfig& config, QObject* parent)
    : SimNode(id, statusText, parent)
    , m_eraseMsPerBlock(config.eraseMsPerBlock)
    , m_recordProgramUs(config.recordProgramUs)
    , m_rebootMs(config.rebootMs)
    , m_bufferRecords(config.flashBufferRecords)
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
    ++m_recordsReceived;
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    // Whether the buffer holds the record is judged as the line delivers:
    // however the bytes reached us, no record comes sooner than the line
    // carries it after the one before.
    m_arrivedAtUs = qMax(nowUs, m_arrivedAtUs + kRecordLineUs);
    if (recordsWaitingAt(m_arrivedAtUs) >= m_bufferRecords) {
        ++m_recordsLost;
    } else {
        for (char byte : payload)
            m_sum += static_cast<quint8>(byte);
        m_programmedAtUs = qMax(m_programmedAtUs, m_arrivedAtUs) + m_recordProgramUs;
        m_doneAtUs = qMax(m_doneAtUs, nowUs) + m_recordProgramUs;
    }
    if (m_recordsReceived < m_recordsExpected)
        return;
    m_phase = Programming;
    const qint64 leftUs = m_doneAtUs - nowUs;
    m_flashTimer.start(static_cast<int>(qMax<qint64>((leftUs + 999) / 1000, 0)));
}

// Records taken but not yet programmed, the one being programmed included.
int SimFlashNode::recordsWaitingAt(qint64 us) const
{
    if (m_recordProgramUs <= 0 || m_programmedAtUs <= us)
        return 0;
    return static_cast<int>((m_programmedAtUs - us + m_recordProgramUs - 1) / m_recordProgramUs);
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
    m_reportingBadSum = false;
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
    m_arrivedAtUs = 0;
    m_doneAtUs = 0;
}
