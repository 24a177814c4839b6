#pragma once

#include <QByteArray>
#include <QtGlobal>

// Where a captured frame was seen: the touch screen's own line knows the
// direction; a tapped line only knows which of its two receivers heard it.
enum class BusPcapOrigin : quint8 {
    FromTouchScreen = 0,
    ToTouchScreen = 1,
    FirstDevice = 2,
    SecondDevice = 3,
};

// One frame of a capture: when it was seen, where, whether it failed framing
// or its checksum, and its bytes as they were on the line.
struct BusPcapRecord
{
    qint64 microseconds = 0; // since 1970-01-01 UTC
    BusPcapOrigin origin = BusPcapOrigin::ToTouchScreen;
    bool bad = false;
    QByteArray bytes;
};
