#include "batterystatusmonitor.h"

#include "getsmbmsg.h"
#include "vantorbus.h"

namespace {
constexpr int kPollIntervalMs = 2500;
constexpr int kRegisterGatherDelayMs = 1000;

BatteryStatusMonitor* m_pBatteryStatusMonitor = nullptr;
} // namespace

BatteryStatusMonitor* BatteryStatusMonitor::Get()
{
    if (!m_pBatteryStatusMonitor)
        m_pBatteryStatusMonitor = new BatteryStatusMonitor;
    return m_pBatteryStatusMonitor;
}

BatteryStatusMonitor::BatteryStatusMonitor()
    : QObject(nullptr)
{
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &BatteryStatusMonitor::ReceiveBusMsg);
    connect(&m_pollTimer, &QTimer::timeout, this, &BatteryStatusMonitor::PollForStatus);
    m_pollTimer.start(kPollIntervalMs);
    PollForStatus();
    QTimer::singleShot(kRegisterGatherDelayMs, this, &BatteryStatusMonitor::InitiateSmartBatteryRegisterInfoGather);
}

QString BatteryStatusMonitor::MfgDateString() const
{
    // Packed as the smart-battery standard defines it: years since 1980, month, day.
    return QStringLiteral("%1/%2/%3")
        .arg(m_manufactureDate / 512 + 1980)
        .arg((m_manufactureDate >> 5) & 0x0F)
        .arg(m_manufactureDate & 0x1F);
}

void BatteryStatusMonitor::PollForStatus()
{
    VantorBus::Get()->sendMsg(GetPingMsg());
}

void BatteryStatusMonitor::InitiateSmartBatteryRegisterInfoGather()
{
    requestRegister(GetSmbMsg::CycleCount);
}

void BatteryStatusMonitor::requestRegister(quint8 smbRegister)
{
    VantorBus::Get()->sendMsg(GetSmbMsg(smbRegister));
}

// Pings go only to the battery board, so the command alone identifies the answer.
void BatteryStatusMonitor::ReceiveBusMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() == MsgPing) {
        if (updateStatus(GetPingMsg(msg)))
            emit StatusChanged();
    } else if (msg.GetMsgType() == MsgSmb) {
        storeRegister(msg);
    }
}

bool BatteryStatusMonitor::updateStatus(const GetPingMsg& response)
{
    bool changed = false;
    if (response.chargePercent() != m_lastStatus.chargePercent()) {
        m_lastStatus = response;
        changed = true;
    }
    if (response.externalPowerConnected() != m_lastStatus.externalPowerConnected()) {
        m_lastStatus = response;
        changed = true;
    }
    return changed;
}

// Each answer asks for the next register, so the chain runs at the board's pace.
void BatteryStatusMonitor::storeRegister(const VantorBusMsg& response)
{
    const GetSmbMsg smb(response);
    switch (smb.GetSubType()) {
    case GetSmbMsg::CycleCount:
        m_cycleCount = smb.GetWordResult();
        requestRegister(GetSmbMsg::ManufactureDate);
        break;
    case GetSmbMsg::ManufactureDate:
        m_manufactureDate = smb.GetWordResult();
        requestRegister(GetSmbMsg::SerialNumber);
        break;
    case GetSmbMsg::SerialNumber:
        m_serialNumber = QString::number(smb.GetWordResult());
        requestRegister(GetSmbMsg::ManufacturerName);
        break;
    case GetSmbMsg::ManufacturerName:
        m_manufacturerName = smb.GetStringResult();
        requestRegister(GetSmbMsg::DeviceName);
        break;
    case GetSmbMsg::DeviceName:
        m_deviceName = smb.GetStringResult();
        requestRegister(GetSmbMsg::DeviceChemistry);
        break;
    case GetSmbMsg::DeviceChemistry:
        m_chemistry = smb.GetStringResult();
        break;
    default:
        break;
    }
}
