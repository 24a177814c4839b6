/*
 * Clamps power and harmonic inputs into range, then scales them with truncating integer division;
 * marker values are not clamped but wrapped to a byte.
 */
#include "meterscale.h"

#include <QtGlobal>

namespace {
int powerStep(int txPower)
{
    return qBound(0, txPower, MeterScale::kMaxPowerStep);
}

int clippedHarmonic(int level)
{
    return qBound(0, level, MeterScale::kMaxHarmonic);
}
} // namespace

int MeterScale::powerBarHeight(int txPower)
{
    // 830/100 is 8.3 rows per step, so step 20 gives 16600/100 = 166, exactly kFullBar, and step 1
    // gives 8.
    return powerStep(txPower) * 830 / 100;
}

int MeterScale::harmonicBarHeight(int level)
{
    return clippedHarmonic(level) * kFullBar / kMaxHarmonic;
}

int MeterScale::harmonicPercent(int level)
{
    return clippedHarmonic(level) * 100 / kMaxHarmonic;
}

int MeterScale::powerPercent(int txPower)
{
    return 5 * powerStep(txPower);
}

int MeterScale::markerOffset(int value)
{
    // Example: value 52 gives 260, masked to 4, so the offset is 4*166/100 = 6 rows; value 20
    // gives 100*166/100 = 166.
    return ((5 * value) & 0xFF) * kFullBar / 100;
}
