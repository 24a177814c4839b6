#include "brightnessusersetting.h"

#include "backlight.h"

BrightnessUserSetting::BrightnessUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/brightness"), BrightnessHigh)
{
    RefreshLocalBrightness();
}

void BrightnessUserSetting::Set(eBrightness value)
{
    UserSettingInt::Set(value);
    ControlLocalBrightness(value);
    sendStoredValue();
}

// The master is asked every few seconds: the panel is written only when its
// brightness changed (start-up applies the stored one).
void BrightnessUserSetting::SyncWithMasterValue(unsigned char value)
{
    const eBrightness before = Get();
    UserSettingInt::SyncWithMasterValue(value);
    if (Get() != before)
        RefreshLocalBrightness();
}

void BrightnessUserSetting::RefreshLocalBrightness()
{
    ControlLocalBrightness(Get());
}

void BrightnessUserSetting::ControlLocalBrightness(eBrightness brightness)
{
    switch (brightness) {
    case BrightnessDim:
        Backlight::setBrightness(15);
        break;
    case BrightnessMedium:
        Backlight::setBrightness(50);
        break;
    default:
        Backlight::setBrightness(100);
        break;
    }
}
