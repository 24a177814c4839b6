#pragma once

#include "masterownedsetting.h"
#include "setbrightnessmsg.h"

enum eBrightness : int {
    BrightnessDim = 0,
    BrightnessMedium = 1,
    BrightnessHigh = 2,
};

// Display brightness, shared with the master. Our own panel follows it at
// once: constructing the setting applies the stored brightness, which start-up
// relies on before any window is shown.
class BrightnessUserSetting : public MasterOwnedSetting<eBrightness, SetBrightnessMsg>
{
public:
    using UserSettingInt::SyncWithMasterValue;

    BrightnessUserSetting();
    void Set(eBrightness value) override;
    void SyncWithMasterValue(unsigned char value) override;

    void RefreshLocalBrightness();
    static void ControlLocalBrightness(eBrightness brightness);
};
