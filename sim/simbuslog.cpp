#include "simbuslog.h"

#include "vantorbusmsg.h"
#include "vantorbusmsgtype.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
struct CatalogueEntry
{
    int command;
    const char* className;
};

struct AnswerEntry
{
    int command;
    const char* from;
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

// What the other processors send to the touch screen, and from whom: the
// node ids are the letters of their codes ("H" the master, 72; "" anyone).
const AnswerEntry kAnswers[] = {
    {1, "H", "GetSelectIdMsg"},
    {1, "KJG", "GetSelectIdMsg"},
    {2, "H", "GetAdminOptionsMsgResp"},
    {3, "H", "GetAdminOptionsMsgResp"},
    {17, "F", "GetPingMsg"},
    {19, "F", "GetSmbMsg"},
    {20, "H", "SetBBMFlashMsgResp"},
    {21, "H", "SetLEDFlashMsgResp"},
    {22, "F", "RtcSetDateTimeMsg"},
    {23, "F", "RtcGetDateTimeMsg"},
    {32, "JG", "SetEepromMsgResp"},
    {33, "H", "GetOperatingModeMsgResp"},
    {35, "H", "GetOperatingModeMsgResp"},
    {37, "H", "GetPowerLevelMsgResp"},
    {39, "H", "GetPowerLevelMsgResp"},
    {41, "H", "GetTxPowerModeMsgResp"},
    {43, "H", "GetTxPowerModeMsgResp"},
    {45, "H", "GetFreqModeMsgResp"},
    {47, "H", "GetFreqModeMsgResp"},
    {49, "H", "GetFreqValueMsgResp"},
    {51, "H", "GetFreqValueMsgResp"},
    {53, "H", "GetFreqRangeMsgResp"},
    {55, "H", "GetFreqRangeMsgResp"},
    {61, "H", "GetVolumeMsgResp"},
    {63, "H", "GetVolumeMsgResp"},
    {69, "H", "GetAudioOutputMsgResp"},
    {71, "H", "GetAudioOutputMsgResp"},
    {73, "H", "GetDspGainLevelMsgResp"},
    {75, "H", "GetDspGainLevelMsgResp"},
    {81, "H", "GetTripLevelMsgResp"},
    {83, "H", "GetTripLevelMsgResp"},
    {89, "H", "GetHeadlightMsgResp"},
    {91, "H", "GetHeadlightMsgResp"},
    {93, "H", "GetStandbyTimeMsgResp"},
    {95, "H", "GetStandbyTimeMsgResp"},
    {99, "H", "GetAutoOffMsgResp"},
    {101, "H", "GetCountryMsgResp"},
    {103, "H", "GetCountryMsgResp"},
    {109, "H", "GetSysInformationMsgResp"},
    {113, "K", "FftCorrelatedDataRespMsg"},
    {117, "H", "LoadUserSettingsMsgResp"},
    {121, "H", "GetSystemDataMsgResp"},
    {123, "H", "GetSystemDataMsgResp"},
    {125, "H", "GetBrightnessMsgResp"},
    {127, "H", "GetBrightnessMsgResp"},
    {129, "H", "GetToneStyleMsgResp"},
    {131, "H", "GetToneStyleMsgResp"},
    {141, "H", "GetUflagsMsgResp"},
    {143, "H", "GetUflagsMsgResp"},
    {145, "", "VantorGetAmbientResponseMsg"},
    {149, "KH", "VantorGetResultResponseMsg"},
    {153, "", "(transmit control)"},
    {157, "H", "GetZoneMsgResp"},
    {161, "H", "GetZoneListMsgResp"},
    {87, "H", "(acknowledgement)"},
    {107, "H", "(acknowledgement)"},
    {119, "H", "(acknowledgement)"},
    {155, "H", "(acknowledgement)"},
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

const char* requestClass(int command)
{
    const auto entry = std::find_if(
        std::begin(kRequests), std::end(kRequests), [command](const CatalogueEntry& e) { return e.command == command; });
    return entry == std::end(kRequests) ? nullptr : entry->className;
}

const char* answerClass(int command, quint8 sourceId)
{
    const auto entry = std::find_if(std::begin(kAnswers), std::end(kAnswers), [=](const AnswerEntry& e) {
        return e.command == command && (!*e.from || std::strchr(e.from, static_cast<char>(sourceId)));
    });
    return entry == std::end(kAnswers) ? nullptr : entry->className;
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

QString SimBusLog::className(int command, quint8 sourceId, quint8 destinationId)
{
    if (destinationId == NodeTouchScreen) {
        const char* name = answerClass(command, sourceId);
        if (name)
            return QString::fromLatin1(name);
        // The diagnostics take anything else from the keypad controller as
        // its answer to their vibration request, which has no class.
        return sourceId == NodeKeypad ? QStringLiteral("(keypad answer)") : QStringLiteral("(unknown)");
    }
    if (command == MsgSetTripLevel && destinationId == NodeKeypad)
        return QStringLiteral("VantorActivateHapticRequest");
    const char* name = requestClass(command);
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
        .arg(className(msg.GetMsgType(), msg.GetSourceId(), msg.GetDestId()), -28)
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
