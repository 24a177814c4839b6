/*
 * Owns the program's single bus connection: a port opened at the normal rate, a receiver that
 * assembles incoming frames, and the write path. Outgoing frames pass through sendMsg under
 * m_writeLock and are written at once on the bus's own thread or posted to it from others. During
 * a master's stop they collect in m_heldBack and are rewritten on resume. Two atomic counters
 * track bytes not yet handed to the device; each decrease wakes drain waiters and may emit
 * allFramesWritten. Received frames are routed by the vocabulary's delivery rule.
 */
#include "vantorbus.h"

#include "busport.h"
#include "devicepaths.h"
#include "serialbusport.h"
#include "vantorbusmsgreceiver.h"
#include "vantorbusvocabulary.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {
constexpr qint32 kNormalBaud = 921600;
constexpr qint32 kSlowBaud = 115200;

VantorBus* m_pBus = nullptr;
} // namespace

// Get and CreateOver share m_pBus, so whichever runs first decides the line; later calls return
// that object unchanged.
VantorBus* VantorBus::Get()
{
    if (!m_pBus)
        m_pBus = new VantorBus(DevicePaths::serialDevice().toLocal8Bit().constData(), nullptr);
    return m_pBus;
}

VantorBus* VantorBus::CreateOver(BusPort* port)
{
    if (!m_pBus)
        m_pBus = new VantorBus(port, nullptr);
    return m_pBus;
}

VantorBus::VantorBus(const char* device, QObject* parent)
    : VantorBus(new SerialBusPort(QString::fromLocal8Bit(device)), parent)
{ }

VantorBus::VantorBus(BusPort* port, QObject* parent)
    : QObject(parent)
    , m_port(port)
{
    // Registration lets VantorBusMsg travel through queued signal connections.
    qRegisterMetaType<VantorBusMsg>();
    // Reparented so the port is deleted with the bus.
    m_port->setParent(this);
    connect(m_port, &BusPort::bytesWritten, this, &VantorBus::onBytesWritten);
    m_stopBound.setSingleShot(true);
    m_stopBound.setInterval(kStopBoundMs);
    connect(&m_stopBound, &QTimer::timeout, this, &VantorBus::stopOutlasted);
    // On a failed open nothing listens, and writeFrame writes nothing because the port is not
    // open.
    if (m_port->open(kNormalBaud))
        startListening(kNormalBaud);
    else
        qDebug() << "device failed to open:" << m_port->errorString();
    m_receiver = new VantorBusMsgReceiver(this, static_cast<char>(GetMyBusId()));
    connect(m_receiver, &VantorBusMsgReceiver::newMsgReady, this, &VantorBus::onNewRawMsg);
}

VantorBus::~VantorBus()
{
    m_port->close();
    // Cleared only when this is the singleton, so that Get can create a new one afterwards.
    if (m_pBus == this)
        m_pBus = nullptr;
}

void VantorBus::sendMsg(const VantorBusMsg& msg)
{
    QMutexLocker lock(&m_writeLock);
    const QByteArray frame = msg.serialize();
    if (m_transmitBlocked) {
        holdBack(frame);
        return;
    }
    if (QThread::currentThread() == thread()) {
        writeFrame(frame);
        return;
    }
    // Counted before posting, so unsentBytes includes the frame from the moment sendMsg returns.
    m_queuedBytes += frame.size();
    QMetaObject::invokeMethod(
        this,
        [this, frame] {
            QMutexLocker lock(&m_writeLock);
            leftForTheLine(&m_queuedBytes, frame.size());
            writeFrame(frame);
        },
        Qt::QueuedConnection);
}

void VantorBus::writeFrame(const QByteArray& frame)
{
    // The master's stop holds for frames queued before it arrived, too.
    // Write failures are ignored; a port that never opened takes nothing.
    if (m_transmitBlocked)
        holdBack(frame);
    else if (m_port->isOpen()) {
        // Counted first: the port may report the bytes written before write() returns.
        m_portBytes += frame.size();
        // write returns the bytes taken or -1, which is clamped to 0. A 20-byte frame of which 12
        // are taken adds 20 and then removes 8, leaving 12 for bytesWritten to report.
        leftForTheLine(&m_portBytes, frame.size() - qMax<qint64>(m_port->write(frame), 0));
    }
    reportIfAllWritten();
}

void VantorBus::onBytesWritten(qint64 bytes)
{
    leftForTheLine(&m_portBytes, bytes);
    reportIfAllWritten();
}

// The decrease happens under m_drainLock, the same lock waitForUnsentAtMost checks under, so a
// waiter cannot miss the wake.
void VantorBus::leftForTheLine(std::atomic<qint64>* counter, qint64 bytes)
{
    QMutexLocker lock(&m_drainLock);
    *counter -= bytes;
    m_drained.wakeAll();
}

bool VantorBus::waitForUnsentAtMost(qint64 bytes, int timeoutMs)
{
    QMutexLocker lock(&m_drainLock);
    // There is a single wait, and any decrease ends it, so the result can be false before
    // timeoutMs has passed.
    if (unsentBytes() > bytes)
        m_drained.wait(&m_drainLock, static_cast<unsigned long>(timeoutMs));
    return unsentBytes() <= bytes;
}

void VantorBus::reportIfAllWritten()
{
    if (unsentBytes() <= 0)
        emit allFramesWritten();
}

void VantorBus::onReadyRead()
{
    m_receiver->giveNewData(m_port->readAll());
}

void VantorBus::onNewRawMsg(const QByteArray& frame)
{
    const VantorBusMsg msg(frame);
    switch (VantorBusVocabulary::deliveryOf(msg.GetMsgType())) {
    case VantorBusDelivery::Deliver:
        // Codes are reused across nodes: a listener hears a command only
        // from the nodes that send it.
        if (VantorBusVocabulary::isSentBy(*VantorBusVocabulary::find(msg.GetMsgType()), msg.GetSourceId()))
            emit newMsg(msg);
        else
            qDebug() << "VantorBus: msg" << msg.GetMsgType() << "from an unexpected node:" << msg.GetSourceId();
        break;
    case VantorBusDelivery::TransmitControl:
        // A non-zero sub-type stops sending; zero resumes it.
        if (msg.GetSubType() != 0)
            stopSending();
        else
            resumeSending();
        break;
    case VantorBusDelivery::Acknowledgement:
        break;
    case VantorBusDelivery::NotReceived:
        qDebug() << "VantorBus: unhandled msg: " << QString::number(msg.GetMsgType(), 16);
        break;
    }
}

void VantorBus::onBusShutDownRequested()
{
    QMutexLocker lock(&m_writeLock);
    // Held frames are dropped and later ones discarded; a resume from the master clears this
    // again.
    m_shutDown = true;
    m_heldBack.clear();
    m_transmitBlocked = true;
}

// A repeated stop holds for another bound.
void VantorBus::stopSending()
{
    m_transmitBlocked = true;
    // Restarting the timer measures the bound from the latest stop.
    m_stopBound.start();
}

void VantorBus::resumeSending()
{
    m_stopBound.stop();
    QMutexLocker lock(&m_writeLock);
    m_shutDown = false;
    m_transmitBlocked = false;
    // The list is emptied before any rewriting, and the lock is released before the emit so that a
    // directly connected slot calling sendMsg does not block on m_writeLock.
    const QList<QByteArray> held = std::exchange(m_heldBack, {});
    for (const QByteArray& frame : held)
        writeFrame(frame);
    lock.unlock();
    emit sendingResumed();
}

void VantorBus::stopOutlasted()
{
    // This prints 30 for the current kStopBoundMs.
    qDebug() << "No resume from the master within" << kStopBoundMs / 1000 << "s: sending again";
    resumeSending();
}

// A user's change made during a stop is not lost: its newest request goes
// out on resume, older ones of the same command to the same node are dropped.
void VantorBus::holdBack(const QByteArray& frame)
{
    if (m_shutDown)
        return;
    // Bytes 2 and 4 are the destination and the command. For two SetVolume frames to the master,
    // the first is removed and the second appended at the end.
    const auto sameRequest
        = [&frame](const QByteArray& held) { return held.at(2) == frame.at(2) && held.at(4) == frame.at(4); };
    m_heldBack.erase(std::remove_if(m_heldBack.begin(), m_heldBack.end(), sameRequest), m_heldBack.end());
    m_heldBack.append(frame);
}

void VantorBus::onBusSlowDownRequested()
{
    // Disconnecting first stops startListening from adding a second connection.
    disconnect(m_port, &BusPort::readyRead, this, &VantorBus::onReadyRead);
    m_port->close();
    // Closing drops what the port still held for the line.
    leftForTheLine(&m_portBytes, m_portBytes);
    reportIfAllWritten();
    // A failed re-open leaves the bus closed, silently.
    if (m_port->open(kSlowBaud))
        startListening(kSlowBaud);
}

void VantorBus::startListening(qint32 baudRate)
{
    connect(m_port, &BusPort::readyRead, this, &VantorBus::onReadyRead);
    if (!m_port->isDataSetReady())
        qDebug() << "warning: device is not turned on";
    qDebug() << "listening for data at" << baudRate << "on" << m_port->portName();
}
