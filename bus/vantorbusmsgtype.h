#pragma once

// Node ids on the bus.
enum VantorBusNodeId : unsigned char {
    NodeTouchScreen = 69,
    NodeBatteryBoard = 70,
    NodeKeypad = 71,
    NodeMaster = 72,
    NodeHead = 74,
    NodeRadio = 75,
};

// The nodes that send a command to the touch screen.
enum VantorBusSenders : unsigned {
    FromNobody = 0,
    FromBatteryBoard = 1u << (NodeBatteryBoard - NodeTouchScreen),
    FromKeypad = 1u << (NodeKeypad - NodeTouchScreen),
    FromMaster = 1u << (NodeMaster - NodeTouchScreen),
    FromHead = 1u << (NodeHead - NodeTouchScreen),
    FromRadio = 1u << (NodeRadio - NodeTouchScreen),
    FromAnyone = ~0u,
};

// What the link does with a command that reaches the touch screen.
enum class VantorBusDelivery {
    NotReceived, // never sent to the touch screen: reported as unhandled
    Deliver, // to every listener
    TransmitControl, // the master's stop and resume
    Acknowledgement, // dropped without a word
};

// The vocabulary of the detector bus, one row per command code: its name
// (the enumeration below is made from it), the nodes that send it to the
// touch screen and what the link does with it, the catalogue class that builds
// it when the touch screen sends it and the one that reads it when it arrives
// (0 where there is none). A master request has an even code and its answer
// the next odd one; a code is held as a full integer and sent as its low byte.
#define VANTOR_BUS_VOCABULARY(X) \
    X(StatusRequest, 0, FromNobody, NotReceived, "StatusRequestMsg", 0) \
    X(SelectId, 1, FromMaster | FromKeypad | FromHead | FromRadio, Deliver, "GetSelectIdMsg", "GetSelectIdMsg") \
    X(SetAdminOptions, 2, FromMaster, Deliver, "SetAdminOptionsMsg", "GetAdminOptionsMsgResp") \
    X(AdminOptionsResp, 3, FromMaster, Deliver, 0, "GetAdminOptionsMsgResp") \
    X(Ping, 17, FromBatteryBoard, Deliver, "GetPingMsg", "GetPingMsg") \
    X(MasterReset, 18, FromNobody, NotReceived, "MasterResetRequest", 0) \
    X(Smb, 19, FromBatteryBoard, Deliver, "GetSmbMsg", "GetSmbMsg") \
    X(SetBBMFlash, 20, FromMaster, Deliver, "SetFlashMsgReq", "SetBBMFlashMsgResp") \
    X(SetLEDFlash, 21, FromMaster, Deliver, "SetFlashMsgReq", "SetLEDFlashMsgResp") \
    X(RtcSetDateTime, 22, FromBatteryBoard, Deliver, "RtcSetDateTimeMsg", "RtcSetDateTimeMsg") \
    X(RtcGetDateTime, 23, FromBatteryBoard, Deliver, "RtcGetDateTimeMsg", "RtcGetDateTimeMsg") \
    X(SetEeprom, 32, FromHead | FromKeypad, Deliver, "SetEepromMsgReq", "SetEepromMsgResp") \
    X(GetOperatingModeResp, 33, FromMaster, Deliver, 0, "GetOperatingModeMsgResp") \
    X(SetOperatingMode, 34, FromNobody, NotReceived, "SetOperatingModeMsg", 0) \
    X(SetOperatingModeResp, 35, FromMaster, Deliver, 0, "GetOperatingModeMsgResp") \
    X(GetPowerLevelResp, 37, FromMaster, Deliver, 0, "GetPowerLevelMsgResp") \
    X(SetPowerLevel, 38, FromNobody, NotReceived, "SetPowerLevelMsg", 0) \
    X(SetPowerLevelResp, 39, FromMaster, Deliver, 0, "GetPowerLevelMsgResp") \
    X(GetTxPowerModeResp, 41, FromMaster, Deliver, 0, "GetTxPowerModeMsgResp") \
    X(SetTxPowerMode, 42, FromNobody, NotReceived, "SetTxPowerModeMsg", 0) \
    X(SetTxPowerModeResp, 43, FromMaster, Deliver, 0, "GetTxPowerModeMsgResp") \
    X(GetFreqModeResp, 45, FromMaster, Deliver, 0, "GetFreqModeMsgResp") \
    X(SetFreqMode, 46, FromNobody, NotReceived, "SetFreqModeMsg", 0) \
    X(SetFreqModeResp, 47, FromMaster, Deliver, 0, "GetFreqModeMsgResp") \
    X(GetFreqValue, 48, FromNobody, NotReceived, "GetFreqValueMsg", 0) \
    X(GetFreqValueResp, 49, FromMaster, Deliver, 0, "GetFreqValueMsgResp") \
    X(SetFreqValue, 50, FromNobody, NotReceived, "SetFreqValueMsg", 0) \
    X(SetFreqValueResp, 51, FromMaster, Deliver, 0, "GetFreqValueMsgResp") \
    X(GetFreqRangeResp, 53, FromMaster, Deliver, 0, "GetFreqRangeMsgResp") \
    X(SetFreqRangeResp, 55, FromMaster, Deliver, 0, "GetFreqRangeMsgResp") \
    X(GetVolumeResp, 61, FromMaster, Deliver, 0, "GetVolumeMsgResp") \
    X(SetVolume, 62, FromNobody, NotReceived, "SetVolumeMsg", 0) \
    X(SetVolumeResp, 63, FromMaster, Deliver, 0, "GetVolumeMsgResp") \
    X(GetAudioOutputResp, 69, FromMaster, Deliver, 0, "GetAudioOutputMsgResp") \
    X(SetAudioOutput, 70, FromNobody, NotReceived, "SetAudioOutputMsg", 0) \
    X(SetAudioOutputResp, 71, FromMaster, Deliver, 0, "GetAudioOutputMsgResp") \
    X(GetDspGainLevelResp, 73, FromMaster, Deliver, 0, "GetDspGainLevelMsgResp") \
    X(SetDspGainLevel, 74, FromNobody, NotReceived, "SetDspGainLevelMsg", 0) \
    X(SetDspGainLevelResp, 75, FromMaster, Deliver, 0, "GetDspGainLevelMsgResp") \
    X(GetTripLevelResp, 81, FromMaster, Deliver, 0, "GetTripLevelMsgResp") \
    /* to the master; to the keypad controller: one vibration */ \
    X(SetTripLevel, 82, FromNobody, NotReceived, "SetTripLevelMsg", 0) \
    /* the keypad controller answers a vibration with 83 too */ \
    X(SetTripLevelResp, 83, FromMaster | FromKeypad, Deliver, 0, "GetTripLevelMsgResp") \
    X(SetTargetHaptic, 86, FromNobody, NotReceived, "SetTargetHapticMsg", 0) \
    X(SetTargetHapticAck, 87, FromMaster, Acknowledgement, 0, 0) \
    X(GetHeadlightResp, 89, FromMaster, Deliver, 0, "GetHeadlightMsgResp") \
    X(SetHeadlight, 90, FromNobody, NotReceived, "SetHeadlightMsg", 0) \
    X(SetHeadlightResp, 91, FromMaster, Deliver, 0, "GetHeadlightMsgResp") \
    X(GetStandbyTimeResp, 93, FromMaster, Deliver, 0, "GetStandbyTimeMsgResp") \
    X(SetStandbyTime, 94, FromNobody, NotReceived, "SetStandbyTimeMsg", 0) \
    X(SetStandbyTimeResp, 95, FromMaster, Deliver, 0, "GetStandbyTimeMsgResp") \
    /* the master answers a change of the auto-off time with 99 only */ \
    X(GetAutoOffResp, 97, FromNobody, NotReceived, 0, 0) \
    X(SetAutoOff, 98, FromNobody, NotReceived, "SetAutoOffMsg", 0) \
    X(SetAutoOffResp, 99, FromMaster, Deliver, 0, "GetAutoOffMsgResp") \
    X(GetCountry, 100, FromNobody, NotReceived, "GetCountryMsg", 0) \
    X(GetCountryResp, 101, FromMaster, Deliver, 0, "GetCountryMsgResp") \
    X(SetCountry, 102, FromNobody, NotReceived, "SetCountryMsg", 0) \
    X(SetCountryResp, 103, FromMaster, Deliver, 0, "GetCountryMsgResp") \
    X(SetKeyPressEvent, 106, FromNobody, NotReceived, "SetKeyPressEventMsg", 0) \
    X(SetKeyPressEventAck, 107, FromMaster, Acknowledgement, 0, 0) \
    X(GetSysInformation, 108, FromNobody, NotReceived, "GetSysInformationMsg", 0) \
    X(GetSysInformationResp, 109, FromMaster, Deliver, 0, "GetSysInformationMsgResp") \
    X(FftCorrelatedDataRequest, 112, FromNobody, NotReceived, "FftCorrelatedDataRequestMsg", 0) \
    X(FftCorrelatedDataResp, 113, FromRadio, Deliver, 0, "FftCorrelatedDataRespMsg") \
    X(LoadUserSettings, 116, FromNobody, NotReceived, "LoadUserSettingsMsg", 0) \
    X(LoadUserSettingsResp, 117, FromMaster, Deliver, 0, "LoadUserSettingsMsgResp") \
    X(SaveUserSettings, 118, FromNobody, NotReceived, "SaveUserSettingsMsg", 0) \
    X(SaveUserSettingsAck, 119, FromMaster, Acknowledgement, 0, 0) \
    X(GetSystemData, 120, FromNobody, NotReceived, "GetSystemDataMsg", 0) \
    X(GetSystemDataResp, 121, FromMaster, Deliver, 0, "GetSystemDataMsgResp") \
    X(SetSystemData, 122, FromNobody, NotReceived, "SetSystemDataMsg", 0) \
    X(SetSystemDataResp, 123, FromMaster, Deliver, 0, "GetSystemDataMsgResp") \
    X(GetBrightnessResp, 125, FromMaster, Deliver, 0, "GetBrightnessMsgResp") \
    X(SetBrightness, 126, FromNobody, NotReceived, "SetBrightnessMsg", 0) \
    X(SetBrightnessResp, 127, FromMaster, Deliver, 0, "GetBrightnessMsgResp") \
    X(GetToneStyleResp, 129, FromMaster, Deliver, 0, "GetToneStyleMsgResp") \
    X(SetToneStyle, 130, FromNobody, NotReceived, "SetToneStyleMsg", 0) \
    X(SetToneStyleResp, 131, FromMaster, Deliver, 0, "GetToneStyleMsgResp") \
    X(GetUflags, 140, FromNobody, NotReceived, "GetUflagsMsg", 0) \
    X(GetUflagsResp, 141, FromMaster, Deliver, 0, "GetUflagsMsgResp") \
    X(SetUflags, 142, FromNobody, NotReceived, "SetUflagsMsg", 0) \
    X(SetUflagsResp, 143, FromMaster, Deliver, 0, "GetUflagsMsgResp") \
    X(AmbientResponse, 145, FromAnyone, Deliver, 0, "VantorGetAmbientResponseMsg") \
    X(GetResultRequest, 148, FromNobody, NotReceived, "VantorGetResultRequestMsg", 0) \
    X(ResultResponse, 149, FromRadio | FromMaster, Deliver, 0, "VantorGetResultResponseMsg") \
    X(BusTransmitControl, 153, FromAnyone, TransmitControl, 0, 0) \
    X(SetKeypadExit, 154, FromNobody, NotReceived, "SetKeypadExitMsg", 0) \
    X(SetKeypadExitAck, 155, FromMaster, Acknowledgement, 0, 0) \
    X(GetZone, 156, FromNobody, NotReceived, "GetZoneMsg", 0) \
    X(GetZoneResp, 157, FromMaster, Deliver, 0, "GetZoneMsgResp") \
    X(GetZoneList, 160, FromNobody, NotReceived, "GetZoneListMsg", 0) \
    X(GetZoneListResp, 161, FromMaster, Deliver, 0, "GetZoneListMsgResp")

// Command codes of the detector bus.
enum VantorBusMsgType : int {
#define VANTOR_BUS_COMMAND(name, code, ...) Msg##name = code,
    VANTOR_BUS_VOCABULARY(VANTOR_BUS_COMMAND)
#undef VANTOR_BUS_COMMAND
};
