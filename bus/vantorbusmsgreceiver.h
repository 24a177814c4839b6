#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>

// Turns the unframed byte stream of the bus into complete, checksum-verified
// frames addressed to our own node id through a four-state machine. Header
// and checksum bytes go one at a time through the state handlers; the bytes
// before a sync pair and a frame's payload, where no byte can be a framing
// error, are taken a run at a time.
class VantorBusMsgReceiver : public QObject
{
    Q_OBJECT
public:
    enum msgStateT { StateIdle = 0, StateWaitingCompleteHeader, StateWaitingBody, StateWaitingChecksum };

    VantorBusMsgReceiver(QObject* parent, char ownId);
    // A listener on the line rather than a node: takes the frames to every node.
    explicit VantorBusMsgReceiver(QObject* parent);

    void giveNewData(const QByteArray& chunk);

signals:
    void newMsgReady(const QByteArray& frame);
    // A frame given up on a framing or checksum error: its bytes up to and
    // including the one that failed, and the error. Its bytes after the first
    // are examined again for a frame behind it.
    void frameRejected(const QByteArray& bytes, const QString& reason);

private:
    using StateHandler = msgStateT (*)(VantorBusMsgReceiver&, quint8);

    static msgStateT doIdle(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT doWaitingCompleteHeader(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT doWaitingBody(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT doWaitingChecksum(VantorBusMsgReceiver& self, quint8 byte);
    static msgStateT cleanForEnteringIdle(VantorBusMsgReceiver& self);

    // The runs: each takes what it can of [next, end) and returns where it
    // stopped.
    const quint8* skipToSync(const quint8* next, const quint8* end);
    const quint8* takePayload(const quint8* next, const quint8* end);
    void examine(quint8 byte);
    // One byte through the state machine; false on a framing error, with the
    // bytes to examine again in `replay`.
    bool step(quint8 byte, QByteArray& replay);
    void append(quint8 byte) { m_frame[m_size++] = static_cast<char>(byte); }
    void indicateNewMsgReady();
    void handleErrorException();

    static constexpr int kMaxFrame = 276;

    quint8 m_ownId;
    bool m_anyDestination = false;
    // The frame being assembled, from the first sync byte on.
    std::array<char, kMaxFrame> m_frame;
    int m_size = 0;
    // What newMsgReady carries: reused, so that a frame costs no allocation
    // unless a listener keeps it.
    QByteArray m_delivered;
    quint16 m_expectedLength = 0;
    msgStateT m_state = StateIdle;
    std::array<StateHandler, 4> m_handlers;
};
