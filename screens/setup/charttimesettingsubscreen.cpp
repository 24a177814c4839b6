/*
 * Builds the chart duration screen from one untitled group of four durations bound to
 * ChartTimeUserSetting; a stored value that matches none of them shows as 10 seconds.
 */
#include "charttimesettingsubscreen.h"

#include "charttimeusersetting.h"

ChartTimeSettingSubscreen::ChartTimeSettingSubscreen(QWidget* parent)
    : ChoiceSettingSubscreen("Chart Duration",
        {
            settingGroup<ChartTimeUserSetting>(nullptr,
                {
                    {"btnChartTime15sec", "10 seconds", ChartTime10s},
                    {"btnChartTime30sec", "20 seconds", ChartTime20s},
                    {"btnChartTime1min", "30 seconds", ChartTime30s},
                    {"btnChartTime2min", "1 minute", ChartTime1min},
                },
                ChartTime10s),
        },
        parent)
{ }
