#pragma once

// Pixel and percent scalings of the measurement screens, in integer
// arithmetic with truncation, as the artwork was drawn for.
class MeterScale
{
public:
    static constexpr int kFullBar = 166;
    static constexpr int kMaxPowerStep = 20;
    static constexpr int kMaxHarmonic = 239;

    // Transmit power in steps 0..20 as a bar height. A power byte beyond the
    // scale gives the full bar, so the bar never leaves its track.
    static int powerBarHeight(int txPower);
    // Harmonic level 0..255 as a bar height; levels from 239 on fill the bar.
    static int harmonicBarHeight(int level);
    // Harmonic level as percent of the chart's scale.
    static int harmonicPercent(int level);
    // Transmit power as percent of the chart's scale.
    static int powerPercent(int txPower);
    // Height of a setting's marker above its baseline. The setting is taken
    // as a byte, so the product wraps like the marker always did.
    static int markerOffset(int value);
};
