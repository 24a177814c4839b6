/*
 * An in-memory BusPort: open can be made to fail once, writes are kept as frames, and bytes
 * received from the test are buffered until read.
 */
#include "memorybusport.h"

MemoryBusPort::MemoryBusPort(QObject* parent)
    : BusPort(parent)
{ }

bool MemoryBusPort::open(qint32 rate)
{
    // One forced failure, then open succeeds again.
    if (failNextOpen) {
        failNextOpen = false;
        return false;
    }
    baudRate = rate;
    ++openCount;
    m_open = true;
    return true;
}

void MemoryBusPort::close()
{
    m_open = false;
}

QByteArray MemoryBusPort::readAll()
{
    QByteArray bytes;
    // Swapping hands over all pending bytes and leaves the buffer empty, so each byte is read
    // once.
    bytes.swap(m_incoming);
    return bytes;
}

qint64 MemoryBusPort::write(const QByteArray& bytes)
{
    written.append(bytes);
    emit bytesWritten(bytes.size());
    return bytes.size();
}

void MemoryBusPort::receive(const QByteArray& bytes)
{
    m_incoming.append(bytes);
    emit readyRead();
}
