#pragma once

#include "simnode.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

// The battery board: the smart battery's charge and registers, the mains
// input and the instrument's real-time clock, which keeps running on its own.
class SimBatteryBoard : public SimNode
{
    Q_OBJECT
public:
    // The charge moves by one percent per step: down on battery, up on mains.
    static constexpr int kChargeStepMs = 30000;

    explicit SimBatteryBoard(QObject* parent);

    void start();
    bool isOnMains() const { return m_mains; }
    void setMains(bool mains) { m_mains = mains; }
    int charge() const { return m_charge; }
    void setCharge(int percent);
    void setOscillatorStopped(bool stopped) { m_oscillatorStopped = stopped; }
    QDateTime clock() const;
    void setClock(const QDateTime& time);

    // The seven clock registers, binary-coded decimal, 24-hour form.
    static QByteArray clockRegisters(const QDateTime& time);
    static QDateTime fromClockRegisters(const QByteArray& registers);

public slots:
    void chargeStep();

protected:
    void handleRequest(const VantorBusMsg& request) override;

private:
    QByteArray status() const;
    static QByteArray smartBatteryRegister(quint8 reg);
    QByteArray currentClockRegisters() const;

    QTimer m_chargeTimer;
    bool m_mains = false;
    int m_charge = 87;
    bool m_oscillatorStopped = false;
    QDateTime m_clockSetTo;
    QElapsedTimer m_sinceClockSet;
};
