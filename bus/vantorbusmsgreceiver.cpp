#include "vantorbusmsgreceiver.h"

#include "vantorbusmsg.h"

#include <QDebug>

namespace {
constexpr int kReservedFrameBytes = 100;
}

VantorBusMsgReceiver::VantorBusMsgReceiver(QObject* parent, char ownId)
    : QObject(parent)
    , m_ownId(static_cast<quint8>(ownId))
    , m_handlers {&doIdle, &doWaitingCompleteHeader, &doWaitingBody, &doWaitingChecksum}
{
    m_buffer.reserve(kReservedFrameBytes);
}

void VantorBusMsgReceiver::giveNewData(const QByteArray& chunk)
{
    for (const char byte : chunk)
        examine(static_cast<quint8>(byte));
}

void VantorBusMsgReceiver::examine(quint8 byte)
{
    // After a framing error every byte that followed the bad frame's first
    // sync byte is examined again: on a shared line one corrupt byte or a
    // frame for another node must not cost the good frames behind it. Only
    // the bad frame's own bytes are replayed, so the work stays linear.
    QByteArray again;
    if (step(byte, again))
        return;
    int i = 0;
    while (i < again.size()) {
        QByteArray more;
        if (step(static_cast<quint8>(again.at(i)), more)) {
            ++i;
        } else {
            more.append(again.constData() + i + 1, again.size() - i - 1);
            again.swap(more);
            i = 0;
        }
    }
}

bool VantorBusMsgReceiver::step(quint8 byte, QByteArray& replay)
{
    const int sizeBefore = m_buffer.size();
    try {
        m_state = m_handlers[m_state](*this, byte);
        return true;
    } catch (const char* error) {
        qDebug() << "Exception in vantor bus msg receiver state handling:";
        qDebug() << error;
        replay = m_buffer.mid(1);
        if (m_buffer.size() == sizeBefore)
            replay.append(static_cast<char>(byte));
        handleErrorException();
        return false;
    }
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doIdle(VantorBusMsgReceiver& self, quint8 byte)
{
    switch (self.m_buffer.size()) {
    case 0:
        if (byte == VantorBusMsg::kSync1)
            self.m_buffer.append(static_cast<char>(byte));
        return StateIdle;
    case 1:
        if (byte != VantorBusMsg::kSync2)
            return StateIdle;
        self.m_buffer.append(static_cast<char>(byte));
        return StateWaitingCompleteHeader;
    default:
        throw "Received bytes past initial sync header in doIdle";
    }
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doWaitingCompleteHeader(VantorBusMsgReceiver& self, quint8 byte)
{
    const int length = self.m_buffer.size();
    if (length == 2) {
        if (byte != self.m_ownId)
            throw "incoming bus device id does not match expected value.";
        self.m_buffer.append(static_cast<char>(byte));
        return StateWaitingCompleteHeader;
    }
    if (length >= 3 && length <= 6) {
        self.m_buffer.append(static_cast<char>(byte));
        return StateWaitingCompleteHeader;
    }
    if (length == 7) {
        const int payloadLength = static_cast<quint8>(self.m_buffer.at(6)) + 256 * byte;
        if (payloadLength > VantorBusMsg::kMaxPayload)
            throw "msg seems to exceed crazy length bounds";
        self.m_expectedLength = static_cast<quint16>(payloadLength);
        self.m_buffer.append(static_cast<char>(byte));
        return payloadLength != 0 ? StateWaitingBody : StateWaitingChecksum;
    }
    throw "Received bytes outside header in doWaitingCompleteHeader()";
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doWaitingBody(VantorBusMsgReceiver& self, quint8 byte)
{
    const int received = self.m_buffer.size() - VantorBusMsg::kHeaderSize;
    if (received >= self.m_expectedLength)
        throw "doWaitingBody called with bytes past body";
    self.m_buffer.append(static_cast<char>(byte));
    return received + 1 == self.m_expectedLength ? StateWaitingChecksum : StateWaitingBody;
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::doWaitingChecksum(VantorBusMsgReceiver& self, quint8 byte)
{
    const int frameLength = self.m_expectedLength + VantorBusMsg::kFrameOverhead;
    if (self.m_buffer.size() < frameLength)
        self.m_buffer.append(static_cast<char>(byte));
    if (self.m_buffer.size() < frameLength)
        return StateWaitingChecksum;
    if (self.m_buffer.size() > frameLength)
        throw "doWaitingChecksum called with more bytes than total number of msg bytes expected";

    const char* bytes = self.m_buffer.constData();
    const quint16 sum = VantorBusMsg::checksum(bytes + 2, frameLength - 4);
    const quint16 received = static_cast<quint16>(
        static_cast<quint8>(bytes[frameLength - 2]) | (static_cast<quint8>(bytes[frameLength - 1]) << 8));
    if (sum != received)
        throw "Received Msg Checksum failed";
    self.indicateNewMsgReady();
    return cleanForEnteringIdle(self);
}

VantorBusMsgReceiver::msgStateT VantorBusMsgReceiver::cleanForEnteringIdle(VantorBusMsgReceiver& self)
{
    self.m_buffer.resize(0); // keeps the reserved bytes
    self.m_expectedLength = 0;
    return StateIdle;
}

void VantorBusMsgReceiver::indicateNewMsgReady()
{
    emit newMsgReady(m_buffer);
}

void VantorBusMsgReceiver::handleErrorException()
{
    qDebug() << "Current State:";
    qDebug() << m_state;
    qDebug() << m_buffer.toHex();
    m_state = cleanForEnteringIdle(*this);
}
