#pragma once

#include <QMetaType>

// The setup screen's sub-screens: the pages ask for one by this id, and the
// setup screen registers each sub-screen under it.
enum eSetupSubScreen {
    SetupSubScreenAudioModes = 3,
    SetupSubScreenFreqMode = 4,
    SetupSubScreenTxPowerMode = 5,
    SetupSubScreenVolumeMute = 6,
    SetupSubScreenAutoPowerOff = 7,
    SetupSubScreenStandbyTime = 8,
    SetupSubScreenDspGain = 9,
    SetupSubScreenVibrate = 10,
    SetupSubScreenBrightness = 11,
    SetupSubScreenHeadlight = 12,
    SetupSubScreenDateAndTime = 13,
    SetupSubScreenRegion = 14,
    SetupSubScreenUserSettings = 15,
    SetupSubScreenTools = 16,
    SetupSubScreenInformation = 17,
    SetupSubScreenPowerOnScreen = 19,
    SetupSubScreenChartTime = 20,
    SetupSubScreenToneStyle = 21,
};
typedef eSetupSubScreen SetupSubScreenT;

Q_DECLARE_METATYPE(SetupSubScreenT)
