#pragma once

#include "masterownedsetting.h"
#include "settxpowermodemsg.h"

enum eTxPowerModeUserSetting : int {
    TxPowerModeManual = 0,
    TxPowerModeAuto = 1,
};

// Whether the master sets the transmit power itself. Owned by the master: every Set is sent to it.
class TxPowerModeUserSetting : public MasterOwnedSetting<eTxPowerModeUserSetting, SetTxPowerModeMsg>
{
public:
    TxPowerModeUserSetting();
};
