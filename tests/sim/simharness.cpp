#include "simharness.h"

#include "simconfig.h"
#include "vantorbusmsgtype.h"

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
