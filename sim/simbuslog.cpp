#include "simbuslog.h"

#include "vantorbusmsg.h"
#include "vantorbusmsgtype.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {
struct CatalogueEntry
{
    int command;
    const char* className;
};

// What the touch screen sends.
const CatalogueEntry kRequests[] = {
    {0, "StatusRequestMsg"},
    {1, "GetSelectIdMsg"},
    {2, "SetAdminOptionsMsg"},
    {17, "GetPingMsg"},
    {18, "MasterResetRequest"},
    {19, "GetSmbMsg"},
    {20, "SetFlashMsgReq"},
    {21, "SetFlashMsgReq"},
    {22, "RtcSetDateTimeMsg"},
    {23, "RtcGetDateTimeMsg"},
    {32, "SetEepromMsgReq"},
    {34, "SetOperatingModeMsg"},
    {38, "SetPowerLevelMsg"},
    {42, "SetTxPowerModeMsg"},
    {46, "SetFreqModeMsg"},
    {48, "GetFreqValueMsg"},
    {50, "SetFreqValueMsg"},
    {62, "SetVolumeMsg"},
    {70, "SetAudioOutputMsg"},
    {74, "SetDspGainLevelMsg"},
    {82, "SetTripLevelMsg"},
    {86, "SetTargetHapticMsg"},
    {90, "SetHeadlightMsg"},
    {94, "SetStandbyTimeMsg"},
    {98, "SetAutoOffMsg"},
    {100, "GetCountryMsg"},
    {102, "SetCountryMsg"},
    {106, "SetKeyPressEventMsg"},
    {108, "GetSysInformationMsg"},
    {112, "FftCorrelatedDataRequestMsg"},
    {116, "LoadUserSettingsMsg"},
    {118, "SaveUserSettingsMsg"},
    {120, "GetSystemDataMsg"},
    {122, "SetSystemDataMsg"},
    {126, "SetBrightnessMsg"},
    {130, "SetToneStyleMsg"},
    {140, "GetUflagsMsg"},
    {142, "SetUflagsMsg"},
    {148, "VantorGetResultRequestMsg"},
    {154, "SetKeypadExitMsg"},
    {156, "GetZoneMsg"},
    {160, "GetZoneListMsg"},
};

// What the other processors send to the touch screen.
const CatalogueEntry kAnswers[] = {
    {1, "GetSelectIdMsg"},
    {2, "GetAdminOptionsMsgResp"},
    {3, "GetAdminOptionsMsgResp"},
    {17, "GetPingMsg"},
    {19, "GetSmbMsg"},
    {20, "SetBBMFlashMsgResp"},
    {21, "SetLEDFlashMsgResp"},
    {22, "RtcSetDateTimeMsg"},
    {23, "RtcGetDateTimeMsg"},
    {32, "SetEepromMsgResp"},
    {33, "GetOperatingModeMsgResp"},
    {35, "GetOperatingModeMsgResp"},
    {37, "GetPowerLevelMsgResp"},
    {39, "GetPowerLevelMsgResp"},
    {41, "GetTxPowerModeMsgResp"},
    {43, "GetTxPowerModeMsgResp"},
    {45, "GetFreqModeMsgResp"},
    {47, "GetFreqModeMsgResp"},
    {49, "GetFreqValueMsgResp"},
    {51, "GetFreqValueMsgResp"},
    {53, "GetFreqRangeMsgResp"},
    {55, "GetFreqRangeMsgResp"},
    {61, "GetVolumeMsgResp"},
    {63, "GetVolumeMsgResp"},
    {69, "GetAudioOutputMsgResp"},
    {71, "GetAudioOutputMsgResp"},
    {73, "GetDspGainLevelMsgResp"},
    {75, "GetDspGainLevelMsgResp"},
    {81, "GetTripLevelMsgResp"},
    {83, "GetTripLevelMsgResp"},
    {89, "GetHeadlightMsgResp"},
    {91, "GetHeadlightMsgResp"},
    {93, "GetStandbyTimeMsgResp"},
    {95, "GetStandbyTimeMsgResp"},
    {99, "GetAutoOffMsgResp"},
    {101, "GetCountryMsgResp"},
    {103, "GetCountryMsgResp"},
    {109, "GetSysInformationMsgResp"},
    {113, "FftCorrelatedDataRespMsg"},
    {117, "LoadUserSettingsMsgResp"},
    {121, "GetSystemDataMsgResp"},
    {123, "GetSystemDataMsgResp"},
    {125, "GetBrightnessMsgResp"},
    {127, "GetBrightnessMsgResp"},
    {129, "GetToneStyleMsgResp"},
    {131, "GetToneStyleMsgResp"},
    {141, "GetUflagsMsgResp"},
    {143, "GetUflagsMsgResp"},
    {145, "VantorGetAmbientResponseMsg"},
    {149, "VantorGetResultResponseMsg"},
    {153, "(transmit control)"},
    {157, "GetZoneMsgResp"},
    {161, "GetZoneListMsgResp"},
    {87, "(acknowledgement)"},
    {107, "(acknowledgement)"},
    {119, "(acknowledgement)"},
    {155, "(acknowledgement)"},
};

const char* const kNodeNames[] = {"TSC", "BBM", "KEY", "MST", "?", "HEAD", "RAD"};
constexpr int kFirstNodeId = 69;
// Long payloads (spectrum slices, ambient sweeps) are cut in the log.
constexpr int kLoggedPayloadBytes = 64;

QString nodeName(quint8 id)
{
    const int index = id - kFirstNodeId;
    return index >= 0 && index < int(std::size(kNodeNames)) ? QString::fromLatin1(kNodeNames[index])
                                                            : QStringLiteral("?");
}

template <size_t N> const char* lookUp(const CatalogueEntry (&entries)[N], int command)
{
    const auto entry = std::find_if(
        std::begin(entries), std::end(entries), [command](const CatalogueEntry& e) { return e.command == command; });
    return entry == std::end(entries) ? nullptr : entry->className;
}

QString payloadText(const QByteArray& payload)
{
    QString text = QString::fromLatin1(payload.left(kLoggedPayloadBytes).toHex(' '));
    if (payload.size() > kLoggedPayloadBytes)
        text += QStringLiteral(" ... (+%1)").arg(payload.size() - kLoggedPayloadBytes);
    return text;
}
} // namespace

SimBusLog::SimBusLog(bool toStandardOutput, QObject* parent)
    : QObject(parent)
    , m_toStandardOutput(toStandardOutput)
{
    m_clock.start();
}

bool SimBusLog::openFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

QString SimBusLog::className(int command, quint8 destinationId)
{
    if (destinationId == NodeTouchScreen) {
        const char* name = lookUp(kAnswers, command);
        return name ? QString::fromLatin1(name) : QStringLiteral("(unknown)");
    }
    if (command == MsgSetTripLevel && destinationId == NodeKeypad)
        return QStringLiteral("VantorActivateHapticRequest");
    const char* name = lookUp(kRequests, command);
    return name ? QString::fromLatin1(name) : QStringLiteral("(unknown)");
}

QString SimBusLog::describe(const QByteArray& frame)
{
    const VantorBusMsg msg(frame);
    return QStringLiteral("%1 %2 -> %3 %4  %5  cmd %6 sub %7 len %8 : %9")
        .arg(msg.GetSourceId())
        .arg(nodeName(msg.GetSourceId()), -4)
        .arg(msg.GetDestId())
        .arg(nodeName(msg.GetDestId()), -4)
        .arg(className(msg.GetMsgType(), msg.GetDestId()), -28)
        .arg(msg.GetMsgType(), 3)
        .arg(msg.GetSubType(), 3)
        .arg(msg.GetPayload().size(), 3)
        .arg(payloadText(msg.GetPayload()));
}

void SimBusLog::logReceived(const QByteArray& frame)
{
    writeLine(QStringLiteral("in "), describe(frame));
}

void SimBusLog::logSent(const QByteArray& frame)
{
    writeLine(QStringLiteral("out"), describe(frame));
}

void SimBusLog::logNote(const QString& text)
{
    writeLine(QStringLiteral("---"), text);
}

void SimBusLog::writeLine(const QString& direction, const QString& text)
{
    const QString line = QStringLiteral("%1 %2 %3\n").arg(m_clock.elapsed() / 1000.0, 9, 'f', 3).arg(direction, text);
    const QByteArray bytes = line.toLocal8Bit();
    if (m_file.isOpen()) {
        m_file.write(bytes);
        m_file.flush();
    }
    if (m_toStandardOutput) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
}
