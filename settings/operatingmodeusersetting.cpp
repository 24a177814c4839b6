/*
 * Maps the local operating mode to and from the master's single mode code, which also carries the
 * audio mode while searching. A local Set sends the mapped code only on a change, while codes from
 * the master are stored with no request back.
 */
#include "operatingmodeusersetting.h"

#include "audiomodeusersetting.h"
#include "mastermode.h"
#include "setoperatingmodemsg.h"
#include "vantorbus.h"

#include <QDebug>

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
    if (masterCode == MasterStandby) {
        StoreFromMaster(OperatingModeStandby);
    } else if (masterCode >= AudioModeTone && masterCode <= AudioModeThirdFm) {
        // Every audio-mode code means searching, and the audio mode itself is stored as well.
        StoreFromMaster(OperatingModeSearch);
        // Stored without a request: the master is already in this mode.
        AudioModeUserSetting().SyncWithMasterValue(masterCode);
    } else if (masterCode >= MasterAutoScan && masterCode <= MasterRx3Scan) {
        // Any code from MasterAutoScan to MasterRx3Scan reads as ambient.
        StoreFromMaster(OperatingModeAmbient);
    } else if (masterCode == MasterEcho) {
        StoreFromMaster(OperatingModeEcho);
    } else if (masterCode == MasterCw) {
        StoreFromMaster(OperatingModeCw);
    }
}

quint8 OperatingModeUserSetting::GetValueMappedToMasterOpModeValue() const
{
    // Ambient always maps to MasterAutoScan, and searching takes its code from the stored audio
    // mode.
    switch (Get()) {
    case OperatingModeStandby:
        return MasterStandby;
    case OperatingModeAmbient:
        return MasterAutoScan;
    case OperatingModeCw:
        qDebug() << "TODO ERROR:  TODO:  CW? What to do?";
        return AudioModeUserSetting().GetValueMappedToMasterOpMode();
    case OperatingModeEcho:
        return MasterEcho;
    case OperatingModeSearch:
        return AudioModeUserSetting().GetValueMappedToMasterOpMode();
    }
    // Reached only for a stored number outside the enumeration, which then falls back to standby.
    return MasterStandby;
}
