#pragma once

#include <QString>

#include <functional>

class VantorBusMsg;

// Writes the Wireshark Lua dissector of the detector bus from the bus's one
// vocabulary table, the node names and the payload fields the catalogue
// reads, so that a new command or field reaches Wireshark without a second
// list to keep.
class BusDissectorGenerator
{
public:
    static QString lua();

    // Where in a payload an accessor reads: its first byte, its width in
    // bytes, and the bits of a one-byte field (0xff: all of them); width 0
    // when it reads nothing.
    struct Layout
    {
        int offset = 0;
        int width = 0;
        quint8 mask = 0;
    };
    static Layout layoutOf(int command, const std::function<quint32(const VantorBusMsg&)>& read);
};
