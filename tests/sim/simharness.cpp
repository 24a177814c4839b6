/*
 * Lets tests talk to a SimInstrument from the touch screen's end. The constructor routes every
 * transmitted chunk into a VantorBusMsgReceiver addressed as NodeTouchScreen, and appends each
 * complete frame it reports to m_received. request empties that list, feeds one serialized message
 * to the instrument and returns what was appended during the call; take drains whatever has
 * arrived since. flashSection chains these with QTest::qWaitFor to catch answers that come later.
 */
#include "simharness.h"

#include "simbytes.h"
#include "simconfig.h"
#include "simflashnode.h"
#include "vantorbusmsgtype.h"

#include <QTest>

namespace {
// Sub-types of MsgSetEeprom: flashSection sends kErase once, then kWrite for each record, and
// accepts only a kWrite answer as its result.
constexpr quint8 kErase = 2;
constexpr quint8 kWrite = 3;
// Far longer than the slowest flash a test sets up takes for a section.
constexpr int kSectionTimeoutMs = 10000;
} // namespace

SimHarness::SimHarness(const SimConfig& config)
    : m_instrument(config)
    , m_receiver(nullptr, static_cast<char>(NodeTouchScreen))
{
    QObject::connect(&m_instrument, &SimInstrument::transmitted, &m_receiver, &VantorBusMsgReceiver::giveNewData);
    QObject::connect(&m_receiver, &VantorBusMsgReceiver::newMsgReady, &m_receiver,
        [this](const QByteArray& frame) { m_received.append(VantorBusMsg(frame)); });
}

QList<VantorBusMsg> SimHarness::request(quint8 destId, int command, quint8 subType, const QByteArray& payload)
{
    // Drops anything left over, so the result holds only what this request brought back before
    // receive returned.
    take();
    const VantorBusMsg msg(
        static_cast<VantorBusMsgType>(command), static_cast<char>(destId), static_cast<char>(subType), payload);
    m_instrument.receive(msg.serialize());
    return take();
}

QList<VantorBusMsg> SimHarness::take()
{
    QList<VantorBusMsg> received;
    received.swap(m_received);
    return received;
}

QByteArray SimHarness::systemData()
{
    const QList<VantorBusMsg> answers = request(NodeMaster, MsgGetSystemData);
    return answers.size() == 1 ? answers.first().GetPayload() : QByteArray();
}

qint64 SimHarness::flashSection(quint8 nodeId, int blocks, quint32* sent)
{
    QByteArray erase(10, '\0');
    erase[0] = static_cast<char>(blocks);
    QList<VantorBusMsg> answers = request(nodeId, MsgSetEeprom, kErase, erase);
    if (!QTest::qWaitFor([&] { return !(answers += take()).isEmpty(); }, kSectionTimeoutMs))
        return -1;
    *sent = 0;
    for (int r = 0; r < blocks * SimFlashNode::kRecordsPerBlock; ++r) {
        QByteArray record(SimFlashNode::kRecordSize, '\0');
        for (int i = 0; i < record.size(); ++i) {
            // Pattern byte, e.g. record 1, byte 2: (7 + 26) & 0xFF = 33. The quint32 sum wraps on
            // overflow.
            record[i] = static_cast<char>((r * 7 + i * 13) & 0xFF);
            *sent += static_cast<quint8>(record.at(i));
        }
        // Each call replaces answers, so only what comes after the last record is waited for
        // below.
        answers = request(nodeId, MsgSetEeprom, kWrite, record);
    }
    if (!QTest::qWaitFor([&] { return !(answers += take()).isEmpty(); }, kSectionTimeoutMs))
        return -1;
    const VantorBusMsg& written = answers.first();
    return written.GetSubType() == kWrite ? qint64(SimBytes::readLittleEndian(written.GetPayload(), 0, 4)) : -1;
}
