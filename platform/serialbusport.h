/*
 * Declares the bus line over QSerialPort: most BusPort overrides forward to m_port, while onError,
 * hungUp and reopen, driven by m_reopenTimer, close a hung-up line and keep trying to open it
 * again.
 */
#pragma once

#include "busport.h"

#include <QSerialPort>
#include <QTimer>

// The bus line on a real (or pseudo-) terminal device.
class SerialBusPort : public BusPort
{
    Q_OBJECT
public:
    explicit SerialBusPort(const QString& device, QObject* parent = nullptr);

    bool open(qint32 baudRate) override;
    void close() override;
    bool isOpen() const override;
    QByteArray readAll() override;
    qint64 write(const QByteArray& bytes) override;
    bool isDataSetReady() override;
    QString portName() const override;
    QString errorString() const override;

private:
    void onError(QSerialPort::SerialPortError error);
    bool hungUp() const;
    void reopen();

    QSerialPort m_port;
    QString m_device;
    QTimer m_reopenTimer;
};
