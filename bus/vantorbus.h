#pragma once

#include "vantorbusmsg.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>

class BusPort;
class VantorBusMsgReceiver;

// The program's one connection to the detector bus: writes requests, turns
// every good received frame into a VantorBusMsg and broadcasts it, and obeys
// the master's transmit control (command 153) and slow-down. A master's stop
// holds back the newest request of each command and node, and lasts until
// the master resumes, or at most kStopBoundMs after its last stop: a lost
// resume must not silence the program for good.
class VantorBus : public QObject
{
    Q_OBJECT
public:
    // Longer than any stop of the master (its image pushes take up to 20 s).
    static constexpr int kStopBoundMs = 30000;

    static VantorBus* Get();
    // Creates the singleton over a line of the caller's choosing (tests, tools).
    // Returns the existing singleton unchanged if there is one already.
    static VantorBus* CreateOver(BusPort* port);

    VantorBus(const char* device, QObject* parent);
    VantorBus(BusPort* port, QObject* parent);
    ~VantorBus() override;

    static int GetMyBusId() { return NodeTouchScreen; }

    // Safe from any thread: a frame is written whole, never interleaved with
    // another; frames from other threads go out through the port's own thread.
    void sendMsg(const VantorBusMsg& msg);
    bool isTransmitBlocked() const { return m_transmitBlocked; }
    // Bytes of frames given to sendMsg that have not yet been handed to the
    // line's device; safe from any thread. A long transfer keeps this small
    // rather than piling its frames up in memory.
    qint64 unsentBytes() const { return m_queuedBytes + m_portBytes; }
    // Blocks a thread other than the bus's own until at most `bytes` are
    // unsent or `timeoutMs` passed; true when they are.
    bool waitForUnsentAtMost(qint64 bytes, int timeoutMs);

signals:
    void newMsg(const VantorBusMsg& msg);
    // Every frame given to sendMsg so far has been handed to the line's device.
    void allFramesWritten();
    // Sending goes on after a stop; what the master holds may have changed meanwhile.
    void sendingResumed();

public slots:
    void onReadyRead();
    void onNewRawMsg(const QByteArray& frame);
    void onBusShutDownRequested();
    void onBusSlowDownRequested();

private:
    void startListening(qint32 baudRate);
    void stopSending();
    void resumeSending();
    void stopOutlasted();
    // Called with m_writeLock held.
    void writeFrame(const QByteArray& frame);
    void holdBack(const QByteArray& frame);
    void onBytesWritten(qint64 bytes);
    void leftForTheLine(std::atomic<qint64>* counter, qint64 bytes);
    void reportIfAllWritten();

    BusPort* m_port;
    VantorBusMsgReceiver* m_receiver;
    std::atomic<bool> m_transmitBlocked {false};
    // The program's own shutdown: nothing is held back for later.
    bool m_shutDown = false;
    // Under m_writeLock: the newest frame of each command and node sent during a stop.
    QList<QByteArray> m_heldBack;
    QTimer m_stopBound;
    // Frames from other threads on their way to the port's thread, and bytes
    // the port took but has not yet handed to the device.
    std::atomic<qint64> m_queuedBytes {0};
    std::atomic<qint64> m_portBytes {0};
    // Wakes a thread waiting for the line to drain; taken while a count goes down.
    QMutex m_drainLock;
    QWaitCondition m_drained;
    QMutex m_writeLock;
};
