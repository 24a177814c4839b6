/*
 * Stores the transmit frequency, 2404000000 Hz by default, and sends the stored value to the
 * master on every Set.
 */
#include "freqvalueusersetting.h"

#include "setfreqvaluemsg.h"
#include "vantorbus.h"

FreqValueUserSetting::FreqValueUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/freqValue"), 2404000000u)
{ }

void FreqValueUserSetting::Set(unsigned int hertz)
{
    UserSettingInt::Set(hertz);
    VantorBus::Get()->sendMsg(SetFreqValueMsg(Get()));
}
