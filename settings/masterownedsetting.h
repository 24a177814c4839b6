#pragma once

#include "usersettingint.h"
#include "vantorbus.h"

#include <QtGlobal>

// A setting the master owns: every Set stores the value and sends the value
// read back from the store, as one byte, in the setting's request `Msg`, also
// when the value did not change.
template <typename T, typename Msg> class MasterOwnedSetting : public UserSettingInt<T>
{
public:
    void Set(T value) override
    {
        UserSettingInt<T>::Set(value);
        sendStoredValue();
    }

protected:
    using UserSettingInt<T>::UserSettingInt;

    void sendStoredValue() const { VantorBus::Get()->sendMsg(Msg(static_cast<quint8>(this->Get()))); }
};
