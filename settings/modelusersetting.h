#pragma once

#include "usersettingint.h"

// Model codes lie in the code space of the regions.
enum Model : int {
    ModelDefault = 15,
};

// The instrument's model as the master's country answer gives it.
class ModelUserSetting : public UserSettingInt<Model>
{
public:
    ModelUserSetting();
    void Set(Model value) override;
};
