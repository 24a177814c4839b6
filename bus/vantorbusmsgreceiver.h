#pragma once

#include <QByteArray>
#include <QObject>

#include <array>

// Turns the unframed byte stream of the bus into complete, checksum-verified
// frames addressed to our own node id, one byte at a time through a
// four-state machine.
class VantorBusMsgReceiver : public QObject
{
    Q_OBJECT
public:
    enum msgStateT { StateIdle = 0, StateWaitingCompleteHeader, StateWaitingBody, StateWaitingChecksum };

    VantorBusMsgReceiver(QObject* parent, char ownId);

    void giveNewData(const QByteArray& chunk);

signals:
    void newMsgReady(const QByteArray& frame);

private:
    using StateHandler = msgStateT (*)(VantorBusMsgReceiver&, quint8);

    static msgStateT doIdle(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT doWaitingCompleteHeader(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT doWaitingBody(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT doWaitingChecksum(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT cleanForEnteringIdle(VantorBusMsgReceiver& self);

    void examine(quint8 byte);
    // One byte through the state machine; false on a framing error, with the
    // bytes to examine again in `replay`.
    bool step(quint8 byte, QByteArray& replay);
    void indicateNewMsgReady();
    void handleErrorException();

    quint8 m_ownId;
    QByteArray m_buffer;
    quint16 m_expectedLength = 0;
    msgStateT m_state = StateIdle;
    std::array<StateHandler, 4> m_handlers;
};
