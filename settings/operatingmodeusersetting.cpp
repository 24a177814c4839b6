#include "operatingmodeusersetting.h"

#include "audiomodeusersetting.h"
#include "setoperatingmodemsg.h"
#include "vantorbus.h"

#include <QDebug>

namespace {
constexpr quint8 kMasterStandby = 0;
constexpr quint8 kMasterAmbient = 6;
constexpr quint8 kMasterLastAmbientScan = 9;
constexpr quint8 kMasterEcho = 10;
constexpr quint8 kMasterCw = 13;
} // namespace

OperatingModeUserSetting::OperatingModeUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/operatingMode"), OperatingModeStandby)
{ }

void OperatingModeUserSetting::Set(eOperatingMode value)
{
    if (setReportingChange(value))
        VantorBus::Get()->sendMsg(SetOperatingModeMsg(GetValueMappedToMasterOpModeValue()));
}

void OperatingModeUserSetting::SyncWithMasterValue(unsigned char masterCode)
{
    if (masterCode == kMasterStandby) {
        UserSettingInt::Set(OperatingModeStandby);
    } else if (masterCode >= AudioModeTone && masterCode <= AudioModeThirdFm) {
        UserSettingInt::Set(OperatingModeSearch);
        // Stored without a request: the master is already in this mode.
        AudioModeUserSetting().SyncWithMasterValue(masterCode);
    } else if (masterCode >= kMasterAmbient && masterCode <= kMasterLastAmbientScan) {
        UserSettingInt::Set(OperatingModeAmbient);
    } else if (masterCode == kMasterEcho) {
        UserSettingInt::Set(OperatingModeEcho);
    } else if (masterCode == kMasterCw) {
        UserSettingInt::Set(OperatingModeCw);
    }
}

quint8 OperatingModeUserSetting::GetValueMappedToMasterOpModeValue() const
{
    switch (Get()) {
    case OperatingModeStandby:
        return kMasterStandby;
    case OperatingModeAmbient:
        return kMasterAmbient;
    case OperatingModeCw:
        qDebug() << "TODO ERROR:  TODO:  CW? What to do?";
        return AudioModeUserSetting().GetValueMappedToMasterOpMode();
    case OperatingModeEcho:
        return kMasterEcho;
    case OperatingModeSearch:
        return AudioModeUserSetting().GetValueMappedToMasterOpMode();
    }
    return kMasterStandby;
}
