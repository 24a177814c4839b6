#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The line the detector bus runs over: a serial port on the instrument, any
// byte pipe in a test. Always 8 data bits, no parity, 1 stop bit, no flow
// control, raw bytes.
class BusPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool open(qint32 baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 write(const QByteArray& bytes) = 0;
    // The DSR line; false where the line cannot tell (a pseudo-terminal).
    virtual bool isDataSetReady() = 0;
    virtual QString portName() const = 0;
    virtual QString errorString() const = 0;

signals:
    void readyRead();
    // `bytes` more of what write() took have been handed to the device.
    void bytesWritten(qint64 bytes);
};
