#pragma once

#include "vantorbusmsgtype.h"

// The master's system-data block (GetSystemDataMsgResp, SetSystemDataMsg),
// byte by byte: the one description that the program's codec
// (SystemDataBlock) and the simulator's master both read. A field holds the
// value of one user setting; bytes named by no field are reserved and 0.
// An older master sends a shorter block: the bytes it leaves out read 0.
enum SystemDataOffset : int {
    // "QVX0"
    SystemDataSignatureOffset = 0,
    SystemDataOperatingModeOffset = 4,
    SystemDataFreqModeOffset = 5,
    SystemDataPowerLevelOffset = 6,
    SystemDataTxPowerModeOffset = 7,
    // Hertz, four bytes, little-endian.
    SystemDataFreqValueOffset = 8,
    SystemDataAudioSourceOffset = 12,
    SystemDataDspGainLevelOffset = 13,
    // Volume in bits 0 to 6, mute in bit 7.
    SystemDataVolumeOffset = 15,
    SystemDataTripLevelOffset = 16,
    SystemDataBrightnessOffset = 17,
    SystemDataHeadlightOffset = 19,
    SystemDataHapticOffset = 20,
    SystemDataStandbyTimeOffset = 21,
    SystemDataAutoPowerOffOffset = 22,
    SystemDataToneStyleOffset = 25,
    // Bit 0: load the internal profile at power-on. The master owns it and
    // takes 0 in a block it receives; GetUflagsMsg and SetUflagsMsg carry it.
    SystemDataStartupFlagsOffset = 26,
    SystemDataRegionOffset = 27,
    SystemDataSize = 28,
};

// One setting the master mirrors: its key in the settings store (under
// "userSettings/"), where it sits in the block, and the request that sets it
// alone (0: none; the answer is the next code).
struct SystemDataField
{
    const char* setting;
    int offset;
    int width;
    int setCommand;
};

constexpr SystemDataField kSystemDataFields[] = {
    {"operatingMode", SystemDataOperatingModeOffset, 1, 0},
    {"freqMode", SystemDataFreqModeOffset, 1, MsgSetFreqMode},
    {"powerLevel", SystemDataPowerLevelOffset, 1, MsgSetPowerLevel},
    {"txPowerMode", SystemDataTxPowerModeOffset, 1, MsgSetTxPowerMode},
    {"freqValue", SystemDataFreqValueOffset, 4, MsgSetFreqValue},
    {"audioSource", SystemDataAudioSourceOffset, 1, MsgSetAudioOutput},
    {"dspGainLevel", SystemDataDspGainLevelOffset, 1, MsgSetDspGainLevel},
    {"volume", SystemDataVolumeOffset, 1, MsgSetVolume},
    {"tripLevel", SystemDataTripLevelOffset, 1, MsgSetTripLevel},
    {"brightness", SystemDataBrightnessOffset, 1, MsgSetBrightness},
    {"headlight", SystemDataHeadlightOffset, 1, MsgSetHeadlight},
    // The vibration and its pulse width, as one master code.
    {"haptic", SystemDataHapticOffset, 1, MsgSetTargetHaptic},
    {"standbyTime", SystemDataStandbyTimeOffset, 1, MsgSetStandbyTime},
    {"autoPowerOff", SystemDataAutoPowerOffOffset, 1, MsgSetAutoOff},
    {"toneStyle", SystemDataToneStyleOffset, 1, MsgSetToneStyle},
    {"startup", SystemDataStartupFlagsOffset, 1, MsgSetUflags},
    {"region", SystemDataRegionOffset, 1, MsgSetCountry},
};
