#pragma once

#include "getpingmsg.h"
#include "retriedrequest.h"
#include "vantorbusmsg.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The program's one source of battery information: polls the battery board
// for charge and mains power, and reads the smart battery's identification
// registers for the information screen. A register whose answer stays
// missing is asked for again a few times, then passed over: it keeps its
// placeholder and the registers after it are still read.
class BatteryStatusMonitor : public QObject
{
    Q_OBJECT
public:
    static BatteryStatusMonitor* Get();

    // 0 until the battery board has answered with a charge.
    quint8 GetBatteryPercent() const { return m_lastStatus.chargePercent(); }
    bool IsAcPowerConnected() const { return m_lastStatus.externalPowerConnected(); }
    quint16 MfgRawStatus() const { return m_lastStatus.manufacturerStatus(); }
    // "year/month/day", no leading zeros; a date never read gives 1980/0/0.
    QString MfgDateString() const;

    // The identification registers; placeholders until they are read.
    QString chemistry() const { return m_chemistry; }
    quint16 cycleCount() const { return m_cycleCount; }
    quint16 manufactureDate() const { return m_manufactureDate; }
    QString deviceName() const { return m_deviceName; }
    QString manufacturerName() const { return m_manufacturerName; }
    QString serialNumber() const { return m_serialNumber; }

signals:
    void StatusChanged();

public slots:
    void InitiateSmartBatteryRegisterInfoGather();
    void ReceiveBusMsg(const VantorBusMsg& msg);
    void PollForStatus();

private:
    BatteryStatusMonitor();
    // Whether the charge or the mains flag differs from what we had.
    bool updateStatus(const GetPingMsg& response);
    void storeRegister(const VantorBusMsg& response);
    void requestRegister(quint8 smbRegister);
    void askAfter(quint8 smbRegister);
    void passOver();

    GetPingMsg m_lastStatus;
    QString m_chemistry;
    quint16 m_cycleCount = 0;
    quint16 m_manufactureDate = 0;
    QString m_deviceName = QStringLiteral("Model");
    QString m_manufacturerName = QStringLiteral("Name");
    QString m_serialNumber = QStringLiteral("SerialNum");
    QTimer m_pollTimer;
    quint8 m_askedRegister = 0;
    RetriedRequest m_registerRequest {4, this};
};
