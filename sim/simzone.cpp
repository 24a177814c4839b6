#include "simzone.h"

#include "simbytes.h"

namespace {
constexpr quint32 kMHz = 1000000;
constexpr quint8 kFirstRegion = 32;
constexpr quint8 kLastRegion = 36;

SimZone span(quint32 startMHz, quint32 endMHz, quint8 flags = 0)
{
    SimZone zone;
    zone.start = startMHz * kMHz;
    zone.end = endMHz * kMHz;
    zone.step = kMHz;
    zone.flags = flags;
    zone.base = static_cast<quint16>(startMHz);
    zone.bins = static_cast<quint16>(endMHz - startMHz + 1);
    return zone;
}

// A zone that allows one frequency only; the histogram still shows the band around it.
SimZone fixed(quint32 hz, quint32 baseMHz, quint16 bins)
{
    SimZone zone;
    zone.start = hz;
    zone.end = hz;
    zone.step = 0;
    zone.flags = SimZone::kThinMarker;
    zone.base = static_cast<quint16>(baseMHz);
    zone.bins = bins;
    return zone;
}

SimZone zone24(quint8 region)
{
    switch (region) {
    case 32:
    case 33:
        return span(2400, 2483);
    case 35:
        return span(2400, 2483, SimZone::kThinMarker);
    case 36:
        return fixed(2450000000u, 2440, 20);
    default:
        return span(2300, 2499);
    }
}

SimZone zone900(quint8 region)
{
    switch (region) {
    case 32:
        return fixed(869525000u, 860, 20);
    case 33:
        return span(902, 928);
    case 35:
        return span(864, 870, SimZone::kThinMarker);
    case 36:
        return span(902, 907);
    default:
        return span(840, 960);
    }
}
} // namespace

QList<quint8> SimZone::regions()
{
    QList<quint8> codes;
    for (quint8 code = kFirstRegion; code <= kLastRegion; ++code)
        codes.append(code);
    return codes;
}

bool SimZone::isRegion(quint8 code)
{
    return code >= kFirstRegion && code <= kLastRegion;
}

SimZone SimZone::forRegion(quint8 region, bool band900)
{
    return band900 ? zone900(region) : zone24(region);
}

QByteArray SimZone::payload() const
{
    QByteArray bytes;
    SimBytes::appendLittleEndian(bytes, start, 4);
    SimBytes::appendLittleEndian(bytes, end, 4);
    SimBytes::appendLittleEndian(bytes, step, 4);
    bytes.append('\0');
    bytes.append(static_cast<char>(flags));
    SimBytes::appendLittleEndian(bytes, base, 2);
    SimBytes::appendLittleEndian(bytes, bins, 2);
    return bytes;
}
