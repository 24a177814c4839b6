#include "serialbusport.h"

#include <QDebug>

#include <poll.h>

namespace {
constexpr int kReopenMs = 1000;
} // namespace

SerialBusPort::SerialBusPort(const QString& device, QObject* parent)
    : BusPort(parent)
    , m_device(device)
{
    m_port.setPortName(device);
    connect(&m_port, &QSerialPort::readyRead, this, &BusPort::readyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &BusPort::bytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialBusPort::onError);
    m_reopenTimer.setInterval(kReopenMs);
    connect(&m_reopenTimer, &QTimer::timeout, this, &SerialBusPort::reopen);
}

bool SerialBusPort::open(qint32 baudRate)
{
    m_port.setBaudRate(baudRate);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setStopBits(QSerialPort::OneStop);
    return m_port.open(QIODevice::ReadWrite);
}

void SerialBusPort::close()
{
    m_reopenTimer.stop();
    m_port.close();
}

// A line that went away (a USB adapter pulled, the far end of a
// pseudo-terminal closed) stays readable with nothing to read: read again and
// again, it would take the whole processor. It is closed and opened again
// each second until it is back. Other read and write errors (a full line
// answers "try again") pass.
void SerialBusPort::onError(QSerialPort::SerialPortError error)
{
    if ((error != QSerialPort::ReadError && error != QSerialPort::ResourceError) || !hungUp())
        return;
    qDebug() << "Bus line" << m_device << "lost:" << m_port.errorString() << "- opening it again";
    m_port.close();
    m_reopenTimer.start();
}

bool SerialBusPort::hungUp() const
{
    pollfd line {static_cast<int>(m_port.handle()), POLLIN, 0};
    return m_port.isOpen() && ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialBusPort::reopen()
{
    if (m_port.open(QIODevice::ReadWrite)) {
        m_reopenTimer.stop();
        qDebug() << "Bus line" << m_device << "back";
    }
}

bool SerialBusPort::isOpen() const
{
    return m_port.isOpen();
}

QByteArray SerialBusPort::readAll()
{
    // QIODevice::readAll() on a sequential device grows its result in 16 KiB
    // steps, copying each time; the port's buffer already knows its size.
    return m_port.read(m_port.bytesAvailable());
}

qint64 SerialBusPort::write(const QByteArray& bytes)
{
    const qint64 written = m_port.write(bytes);
    // Hand the frame to the line now rather than when the event loop next
    // runs: the first frames go out during start-up, before the loop runs.
    m_port.flush();
    return written;
}

bool SerialBusPort::isDataSetReady()
{
    const bool ready = m_port.pinoutSignals() & QSerialPort::DataSetReadySignal;
    // A pseudo-terminal cannot report its lines; that is not a fault of the port.
    m_port.clearError();
    return ready;
}

QString SerialBusPort::portName() const
{
    return m_device;
}

QString SerialBusPort::errorString() const
{
    return m_port.errorString();
}
