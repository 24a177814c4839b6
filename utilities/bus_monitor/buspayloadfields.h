#pragma once

#include <QList>
#include <QVector>

#include <functional>

class VantorBusMsg;

// The payload numbers the message catalogue can read, one row each: which
// commands carry it, its name, its unit and the catalogue accessor that reads
// it. The monitor prints them and the dissector's generator finds where in the
// payload each accessor reads, so that both follow the catalogue.
class BusPayloadFields
{
public:
    struct Field
    {
        QVector<int> commands;
        const char* name;
        const char* unit;
        std::function<quint32(const VantorBusMsg&)> read;
    };

    static const QList<Field>& all();
    // Commands that carry the clock's seven date and time registers.
    static bool carriesClock(int command);
};
