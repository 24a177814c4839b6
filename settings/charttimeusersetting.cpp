/*
 * Stores the chart span and steps it through its values.
 */
#include "charttimeusersetting.h"

ChartTimeUserSetting::ChartTimeUserSetting()
    : UserSettingInt(QStringLiteral("userSettings/chartTime"), ChartTime20s)
{ }

void ChartTimeUserSetting::Increment()
{
    const eChartTime span = Get();
    // Steps one value up, so 20s (1) becomes 30s (2), and wraps from 1min back to 10s.
    if (span >= ChartTime10s && span < ChartTime1min)
        Set(static_cast<eChartTime>(span + 1));
    else if (span == ChartTime1min)
        Set(ChartTime10s);
}

void ChartTimeUserSetting::SetDefault()
{
    Set(ChartTime20s);
}
