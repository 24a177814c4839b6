#pragma once

#include "usersettingint.h"

#include <QtGlobal>

enum eOperatingMode : int {
    OperatingModeStandby = 0,
    OperatingModeAmbient = 1,
    OperatingModeCw = 2,
    OperatingModeEcho = 3,
    OperatingModeSearch = 4,
};

// The instrument's operating mode. The master knows one code for the
// operating mode and the audio mode together; this class maps between them.
class OperatingModeUserSetting : public UserSettingInt<eOperatingMode>
{
public:
    using UserSettingInt::SyncWithMasterValue;

    OperatingModeUserSetting();
    // Sends only when the stored mode changed.
    void Set(eOperatingMode value) override;
    // Takes the master's code apart into operating mode and audio mode;
    // codes without a local meaning change nothing.
    void SyncWithMasterValue(unsigned char masterCode) override;
    quint8 GetValueMappedToMasterOpModeValue() const;
};
