#pragma once

#include "vantorbusmsg.h"

#include <QVector>

// Ambient levels of one band over the frequency histogram's channels.
class VantorGetAmbientResponseMsg : public VantorBusMsg
{
public:
    enum Band : quint8 { Tx1Band = 0, Rx2Band = 1, Rx3Band = 2 };

    explicit VantorGetAmbientResponseMsg(const VantorBusMsg& msg)
        : VantorBusMsg(msg)
    { }

    // The frequency marker follows the quietest window of the sweep.
    bool followsQuietestWindow() const { return byteAt(0) == 1; }
    quint8 band() const { return byteAt(1); }
    // One level (0 to 255) per histogram channel.
    QVector<quint8> levels() const
    {
        const QByteArray& bytes = GetPayload();
        return QVector<quint8>(bytes.cbegin() + qMin(2, bytes.size()), bytes.cend());
    }
};
