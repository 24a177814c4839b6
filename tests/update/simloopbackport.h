#pragma once

#include "busport.h"
#include "simlinepacer.h"

#include <QByteArray>
#include <QTimer>

class SimInstrument;

// The bus line in memory, with the simulated instrument at its far end. What
// the program writes drains to the instrument at 921,600 baud, as on the
// instrument's line; the instrument's few answers arrive at once.
class SimLoopbackPort : public BusPort
{
    Q_OBJECT
public:
    SimLoopbackPort();
    void attach(SimInstrument* instrument);

    bool open(qint32) override { return true; }
    void close() override { }
    bool isOpen() const override { return true; }
    QByteArray readAll() override;
    qint64 write(const QByteArray& bytes) override;
    bool isDataSetReady() override { return true; }
    QString portName() const override { return QStringLiteral("loopback"); }
    QString errorString() const override { return QString(); }

private:
    void drain();

    SimInstrument* m_instrument = nullptr;
    QByteArray m_incoming;
    QByteArray m_outgoing;
    SimLinePacer m_line;
    QTimer m_drainTimer;
};
