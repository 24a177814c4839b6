/*
 * Builds the master's set-system-data message from the settings store. currentSettings reads each
 * setting the master keeps into a SystemDataBlock, and the constructor packs that block as the
 * message's bytes. The operating mode first passes through modeToWrite, so the mode written is
 * never a scan.
 */
#include "setsystemdatamsg.h"

#include "audiomodeusersetting.h"
#include "audiosourceusersetting.h"
#include "autopoweroffusersetting.h"
#include "brightnessusersetting.h"
#include "dspgainlevelusersetting.h"
#include "freqmodeusersetting.h"
#include "freqvalueusersetting.h"
#include "hapticusersetting.h"
#include "headlightusersetting.h"
#include "mastermode.h"
#include "muteusersetting.h"
#include "operatingmodeusersetting.h"
#include "powerlevelusersetting.h"
#include "regionusersetting.h"
#include "standbytimeusersetting.h"
#include "tonestyleusersetting.h"
#include "triplevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "volumeusersetting.h"

// The block is read when the message is built, so values stored afterwards are not in it.
SetSystemDataMsg::SetSystemDataMsg()
    : VantorBusMsg(MsgSetSystemData, NodeMaster, 0, currentSettings().toBytes())
{ }

// Never a frequency scan (a store that missed the answer to the scan's end may
// still hold one): the master searches in the stored audio mode instead.
quint8 SetSystemDataMsg::modeToWrite()
{
    const quint8 mode = OperatingModeUserSetting().GetValueMappedToMasterOpModeValue();
    // Example: a stored ambient mode maps to MasterAutoScan, which lies in the scan range, so the
    // stored audio mode's code is written instead.
    if (mode >= MasterAutoScan && mode <= MasterRx3Scan)
        return AudioModeUserSetting().GetValueMappedToMasterOpMode();
    return mode;
}

SystemDataBlock SetSystemDataMsg::currentSettings()
{
    SystemDataBlock block;
    block.operatingMode = modeToWrite();
    block.freqMode = FreqModeUserSetting().Get();
    block.powerLevel = PowerLevelUserSetting().Get();
    block.txPowerMode = TxPowerModeUserSetting().Get();
    block.freqValue = FreqValueUserSetting().Get();
    block.audioSource = AudioSourceUserSetting().Get();
    block.dspGainLevel = DspGainLevelUserSetting().Get();
    block.volume = VolumeUserSetting().Get();
    // Any stored mute value other than off counts as muted.
    block.mute = MuteUserSetting().Get() != MuteOff;
    block.tripLevel = TripLevelUserSetting().Get();
    block.brightness = BrightnessUserSetting().Get();
    block.headlight = HeadlightUserSetting().Get();
    // The haptic byte is the pulse length, or 0 when there is no vibration on a target.
    block.haptic = HapticUserSetting().GetMappedToMaster();
    block.standbyTime = StandbyTimeUserSetting().Get();
    block.autoPowerOff = AutoPowerOffUserSetting().Get();
    block.toneStyle = ToneStyleUserSetting().Get();
    block.region = RegionUserSetting().Get();
    return block;
}
