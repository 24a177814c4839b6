#pragma once

#include "busport.h"

#include <QList>

// A bus line in memory: records every write as one frame and lets a test
// hand the bus received bytes.
class MemoryBusPort : public BusPort
{
    Q_OBJECT
public:
    explicit MemoryBusPort(QObject* parent = nullptr);

    bool open(qint32 baudRate) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QByteArray readAll() override;
    qint64 write(const QByteArray& bytes) override;
    bool isDataSetReady() override { return true; }
    QString portName() const override { return QStringLiteral("memory"); }
    QString errorString() const override { return QString(); }

    // Bytes as if they had arrived on the line; emits readyRead.
    void receive(const QByteArray& bytes);

    QList<QByteArray> written;
    qint32 baudRate = 0;
    int openCount = 0;
    bool failNextOpen = false;

private:
    bool m_open = false;
    QByteArray m_incoming;
};
