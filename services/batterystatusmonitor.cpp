/*
 * Keeps the battery board's latest status and the smart battery's identification registers in one
 * lazily created instance. A timer pings the board every 2.5 s, and StatusChanged fires only when
 * the charge or the mains flag changes. The registers are read one at a time in a fixed chain:
 * cycle count, manufacture date, serial number, manufacturer name, device name, chemistry. Each
 * answer, or each give-up of m_registerRequest, asks for the next register.
 * InitiateSmartBatteryRegisterInfoGather restarts the chain from its first register.
 */
#include "batterystatusmonitor.h"

#include "getsmbmsg.h"
#include "vantorbus.h"

#include <QDebug>

namespace {
constexpr int kPollIntervalMs = 2500;
constexpr int kRegisterGatherDelayMs = 1000;

// Created by the first Get and never given a parent.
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
    // Every bus frame comes here, and ReceiveBusMsg keeps only the ping and SMB answers.
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &BatteryStatusMonitor::ReceiveBusMsg);
    connect(&m_pollTimer, &QTimer::timeout, this, &BatteryStatusMonitor::PollForStatus);
    connect(&m_registerRequest, &RetriedRequest::gaveUp, this, &BatteryStatusMonitor::passOver);
    m_pollTimer.start(kPollIntervalMs);
    // One ping is sent at once, then one every 2.5 s.
    PollForStatus();
    // The register chain starts 1 s after construction.
    QTimer::singleShot(kRegisterGatherDelayMs, this, &BatteryStatusMonitor::InitiateSmartBatteryRegisterInfoGather);
}

// Example: a word of 21103 gives 21103 / 512 = 41, hence 2021; (21103 >> 5) & 15 = 3; 21103 & 31 =
// 15; so the result is "2021/3/15".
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
    // Remembered so that passOver knows where the chain stood when no answer came.
    m_askedRegister = smbRegister;
    m_registerRequest.send(GetSmbMsg(smbRegister));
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
    // Either change replaces the whole stored status, manufacturer status included. A change in
    // that word alone is not taken up.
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
    // The chain advances from the register the answer names, not from m_askedRegister.
    switch (smb.GetSubType()) {
    case GetSmbMsg::CycleCount:
        m_cycleCount = smb.GetWordResult();
        break;
    case GetSmbMsg::ManufactureDate:
        m_manufactureDate = smb.GetWordResult();
        break;
    case GetSmbMsg::SerialNumber:
        // Decimal text of the word, so 0x1234 becomes "4660".
        m_serialNumber = QString::number(smb.GetWordResult());
        break;
    case GetSmbMsg::ManufacturerName:
        m_manufacturerName = smb.GetStringResult();
        break;
    case GetSmbMsg::DeviceName:
        m_deviceName = smb.GetStringResult();
        break;
    case GetSmbMsg::DeviceChemistry:
        m_chemistry = smb.GetStringResult();
        break;
    default:
        // An answer for any other register is ignored and does not advance the chain.
        return;
    }
    askAfter(smb.GetSubType());
}

void BatteryStatusMonitor::askAfter(quint8 smbRegister)
{
    switch (smbRegister) {
    case GetSmbMsg::CycleCount:
        requestRegister(GetSmbMsg::ManufactureDate);
        break;
    case GetSmbMsg::ManufactureDate:
        requestRegister(GetSmbMsg::SerialNumber);
        break;
    case GetSmbMsg::SerialNumber:
        requestRegister(GetSmbMsg::ManufacturerName);
        break;
    case GetSmbMsg::ManufacturerName:
        requestRegister(GetSmbMsg::DeviceName);
        break;
    case GetSmbMsg::DeviceName:
        requestRegister(GetSmbMsg::DeviceChemistry);
        break;
    default:
        // Chemistry, the last register, or any unlisted one ends the chain and tells the request
        // that no answer is awaited.
        m_registerRequest.answered();
        break;
    }
}

void BatteryStatusMonitor::passOver()
{
    qDebug() << "No answer from the battery board for register" << int(m_askedRegister);
    // Advances as if the register had been answered; the skipped register keeps its placeholder.
    askAfter(m_askedRegister);
}
