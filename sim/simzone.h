#pragma once

#include <QByteArray>
#include <QList>

// The transmit zone that the regulations of one region allow, as the master
// reports it for the head model fitted (2.4 GHz or 900 MHz).
struct SimZone
{
    static constexpr quint8 kThinMarker = 4;

    quint32 start = 0;
    quint32 end = 0;
    quint32 step = 0;
    quint8 flags = 0;
    quint16 base = 0;
    quint16 bins = 0;

    // The regions proper, in the order the master lists them.
    static QList<quint8> regions();
    static bool isRegion(quint8 code);
    // Unknown codes get the widest zone.
    static SimZone forRegion(quint8 region, bool band900);

    // Payload of the zone answer.
    QByteArray payload() const;
};
