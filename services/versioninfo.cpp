/*
 * Collects the version texts of the instrument's processors over the bus and holds them for the
 * getters. The constructor starts a chain of requests to the master. Each MsgSelectId answer is
 * routed by its source node. A master answer for the processor last asked for moves the chain on
 * through askAfter. Three steps of the chain also send a status request straight to the radio,
 * head or keypad node. m_askedCpu is the shared state: the processor awaited, or -1 once the chain
 * has ended.
 */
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
    connect(&m_masterRequest, &RetriedRequest::gaveUp, this, &VersionInfo::giveUpOnMaster);
    // Both connections are made before the first request, so neither its answer nor its giving up
    // can arrive unhandled; the chain therefore starts at the first Get().
    AcquireIdFromMaster(SelectCpuMaster);
}

void VersionInfo::AcquireIdFromMaster(eSelectCpuId id)
{
    // Set before sending, because storeMasterAnswer compares each answer with it.
    m_askedCpu = id;
    m_masterRequest.send(GetSelectIdMsg(static_cast<quint8>(id)));
}

void VersionInfo::AcquireFromExternalMicro(int node)
{
    const StatusRequestMsg request(static_cast<quint8>(node));
    // Radio, head and keypad go through their retried request; any other node gets one plain send,
    // and its answer ends in the unexpected-source branch below.
    if (RetriedRequest* retried = statusRequestTo(node))
        retried->send(request);
    else
        VantorBus::Get()->sendMsg(request);
}

RetriedRequest* VersionInfo::statusRequestTo(int node)
{
    switch (node) {
    case NodeRadio:
        return &m_radioRequest;
    case NodeHead:
        return &m_headRequest;
    case NodeKeypad:
        return &m_keypadRequest;
    default:
        return nullptr;
    }
}

void VersionInfo::RxVantorBusMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() != MsgSelectId)
        return;
    const QString text = GetSelectIdMsg(msg).versionText();
    switch (msg.GetSourceId()) {
    case NodeMaster:
        // Master answers carry the processor in the subtype and are stored with whitespace
        // collapsed by simplified().
        storeMasterAnswer(msg.GetSubType(), text.simplified());
        break;
    case NodeRadio:
        m_radioStatusText = text;
        m_radioRequest.answered();
        break;
    case NodeHead:
        m_headStatusText = text;
        m_headRequest.answered();
        break;
    case NodeKeypad:
        m_keypadStatusText = text;
        m_keypadRequest.answered();
        break;
    default:
        qDebug() << "Unexpected Source Id received in version info handling";
        break;
    }
}

// The master is asked for one processor at a time, each answer asking for the
// next. Only the answer for the processor asked for moves the chain on, so a
// doubled or late answer is stored again but asks nothing twice.
void VersionInfo::storeMasterAnswer(int cpuId, const QString& text)
{
    QString* stored = masterText(cpuId);
    if (!stored) {
        qDebug() << "Unknown cpu Id received in version info handling";
        return;
    }
    *stored = text;
    // Once the chain has ended m_askedCpu is -1, so every later answer is only stored.
    if (cpuId != m_askedCpu)
        return;
    m_masterRequest.answered();
    askAfter(cpuId);
}

void VersionInfo::askAfter(int cpuId)
{
    switch (cpuId) {
    case SelectCpuMaster:
        AcquireIdFromMaster(SelectCpuBatteryBoard);
        break;
    case SelectCpuBatteryBoard:
        AcquireIdFromMaster(SelectCpuHeadDisplay);
        break;
    case SelectCpuHeadDisplay:
        AcquireIdFromMaster(SelectCpuRadio);
        AcquireFromExternalMicro(NodeRadio);
        break;
    case SelectCpuRadio:
        AcquireIdFromMaster(SelectCpuHeadController);
        AcquireFromExternalMicro(NodeHead);
        break;
    case SelectCpuHeadController:
        AcquireIdFromMaster(SelectCpuKeypad);
        AcquireFromExternalMicro(NodeKeypad);
        break;
    default:
        // Keypad, the last step after the head controller, and any other id end the chain here.
        m_askedCpu = -1;
        break;
    }
}

// That processor's text stays empty; the ones after it are still asked for.
void VersionInfo::giveUpOnMaster()
{
    qDebug() << "No answer from the master for processor" << m_askedCpu;
    // Moves on as if the answer had come, from the processor that was being asked.
    askAfter(m_askedCpu);
}

QString* VersionInfo::masterText(int cpuId)
{
    switch (cpuId) {
    case SelectCpuMaster:
        return &m_masterVersion;
    case SelectCpuBatteryBoard:
        return &m_batteryBoardVersion;
    case SelectCpuHeadDisplay:
        return &m_headDisplayVersion;
    case SelectCpuRadio:
        return &m_radioVersion;
    case SelectCpuKeypad:
        return &m_keypadVersion;
    case SelectCpuHeadController:
        return &m_headControllerVersion;
    default:
        return nullptr;
    }
}
