/*
 * Binds the transmit power mode to its key, with automatic as the default.
 */
#include "txpowermodeusersetting.h"

TxPowerModeUserSetting::TxPowerModeUserSetting()
    : MasterOwnedSetting(QStringLiteral("userSettings/txPowerMode"), TxPowerModeAuto)
{ }
