#include "setsystemdatamsg.h"

#include "audiosourceusersetting.h"
#include "autopoweroffusersetting.h"
#include "brightnessusersetting.h"
#include "dspgainlevelusersetting.h"
#include "freqmodeusersetting.h"
#include "freqvalueusersetting.h"
#include "hapticusersetting.h"
#include "headlightusersetting.h"
#include "muteusersetting.h"
#include "operatingmodeusersetting.h"
#include "powerlevelusersetting.h"
#include "regionusersetting.h"
#include "standbytimeusersetting.h"
#include "tonestyleusersetting.h"
#include "triplevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "volumeusersetting.h"

SetSystemDataMsg::SetSystemDataMsg()
    : VantorBusMsg(MsgSetSystemData, NodeMaster, 0, currentSettings().toBytes())
{ }

SystemDataBlock SetSystemDataMsg::currentSettings()
{
    SystemDataBlock block;
    block.operatingMode = OperatingModeUserSetting().GetValueMappedToMasterOpModeValue();
    block.freqMode = FreqModeUserSetting().Get();
    block.powerLevel = PowerLevelUserSetting().Get();
    block.txPowerMode = TxPowerModeUserSetting().Get();
    block.freqValue = FreqValueUserSetting().Get();
    block.audioSource = AudioSourceUserSetting().Get();
    block.dspGainLevel = DspGainLevelUserSetting().Get();
    block.volume = VolumeUserSetting().Get();
    block.mute = MuteUserSetting().Get() != MuteOff;
    block.tripLevel = TripLevelUserSetting().Get();
    block.brightness = BrightnessUserSetting().Get();
    block.headlight = HeadlightUserSetting().Get();
    block.haptic = HapticUserSetting().GetMappedToMaster();
    block.standbyTime = StandbyTimeUserSetting().Get();
    block.autoPowerOff = AutoPowerOffUserSetting().Get();
    block.toneStyle = ToneStyleUserSetting().Get();
    block.region = RegionUserSetting().Get();
    return block;
}
