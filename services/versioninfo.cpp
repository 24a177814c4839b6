#include "versioninfo.h"

#include "getselectidmsg.h"
#include "statusrequestmsg.h"
#include "vantorbus.h"

#include <QDebug>

namespace {
constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;
const char* const kBuild = "467";

VersionInfo* m_pVersionInfo = nullptr;
} // namespace

VersionInfo* VersionInfo::Get()
{
    if (!m_pVersionInfo)
        m_pVersionInfo = new VersionInfo;
    return m_pVersionInfo;
}

VersionInfo::VersionInfo()
    : QObject(nullptr)
    , m_tscVersion(QStringLiteral("TSC %1.%2.%3").arg(kMajorVersion).arg(kMinorVersion).arg(QLatin1String(kBuild)))
{
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &VersionInfo::RxVantorBusMsg);
    AcquireIdFromMaster(SelectCpuMaster);
}

void VersionInfo::AcquireIdFromMaster(eSelectCpuId id)
{
    VantorBus::Get()->sendMsg(GetSelectIdMsg(static_cast<quint8>(id)));
}

void VersionInfo::AcquireFromExternalMicro(int node)
{
    VantorBus::Get()->sendMsg(StatusRequestMsg(static_cast<quint8>(node)));
}

void VersionInfo::RxVantorBusMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() != MsgSelectId)
        return;
    const QString text = GetSelectIdMsg(msg).versionText();
    switch (msg.GetSourceId()) {
    case NodeMaster:
        storeMasterAnswer(msg.GetSubType(), text.simplified());
        break;
    case NodeRadio:
        m_radioStatusText = text;
        break;
    case NodeHead:
        m_headStatusText = text;
        break;
    case NodeKeypad:
        m_keypadStatusText = text;
        break;
    default:
        qDebug() << "Unexpected Source Id received in version info handling";
        break;
    }
}

// The master is asked for one processor at a time, each answer asking for the next.
void VersionInfo::storeMasterAnswer(int cpuId, const QString& text)
{
    switch (cpuId) {
    case SelectCpuMaster:
        m_masterVersion = text;
        AcquireIdFromMaster(SelectCpuBatteryBoard);
        break;
    case SelectCpuBatteryBoard:
        m_batteryBoardVersion = text;
        AcquireIdFromMaster(SelectCpuHeadDisplay);
        break;
    case SelectCpuHeadDisplay:
        m_headDisplayVersion = text;
        AcquireIdFromMaster(SelectCpuRadio);
        AcquireFromExternalMicro(NodeRadio);
        break;
    case SelectCpuRadio:
        m_radioVersion = text;
        AcquireIdFromMaster(SelectCpuHeadController);
        AcquireFromExternalMicro(NodeHead);
        break;
    case SelectCpuHeadController:
        m_headControllerVersion = text;
        AcquireIdFromMaster(SelectCpuKeypad);
        AcquireFromExternalMicro(NodeKeypad);
        break;
    case SelectCpuKeypad:
        m_keypadVersion = text;
        break;
    default:
        qDebug() << "Unknown cpu Id received in version info handling";
        break;
    }
}
