#pragma once

#include "usersettingint.h"

// Region codes share one code space with the models; the list of regions
// comes from the master.
enum eRegion : int {
    RegionDefault = 33,
};

// The selected region. Setting it asks the master for the region's zone and
// for the system information that follows from it.
class RegionUserSetting : public UserSettingInt<eRegion>
{
public:
    RegionUserSetting();
    void Set(eRegion value) override;
    // Answers about zones come for every region asked about; only the
    // selected one's count.
    bool IsSelected(quint8 code) const { return Get() == code; }
};
