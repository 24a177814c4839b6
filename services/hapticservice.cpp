#include "hapticservice.h"

#include "hapticusersetting.h"
#include "vantorbus.h"
#include "vantorbuscatalogue.h"

namespace {
HapticService* m_pHapticService = nullptr;
} // namespace

HapticService* HapticService::Get()
{
    if (!m_pHapticService)
        m_pHapticService = new HapticService;
    return m_pHapticService;
}

void HapticService::OneShotVibrate(unsigned char n)
{
    VantorBus::Get()->sendMsg(VantorActivateHapticRequest(n));
}

void HapticService::OneShotVibrateIfEnabled(unsigned char n)
{
    // Read at every touch: the store is the only copy of the setting.
    if (HapticUserSetting::VibratesOnTouch(HapticUserSetting().Get()))
        OneShotVibrate(n);
}
