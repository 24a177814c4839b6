#pragma once

#include "systemdatablock.h"

#include <QMap>
#include <QString>
#include <QVariant>

class InstrumentRun;

// The program's settings store beside the simulated master's system data.
class StoreCheck
{
public:
    using Values = QMap<QString, qlonglong>;

    static const char* const kStore;

    static QVariant stored(const InstrumentRun& run, const QString& name);
    // What the simulator's master holds now.
    static SystemDataBlock masterBlock(InstrumentRun& run);
    // The settings the store keeps as the master sends them, by their keys.
    static Values valuesOf(const SystemDataBlock& block);
    // Differences between the store and `expected`, as text; empty when none.
    static QString differences(const InstrumentRun& run, const Values& expected);
    static QString storeVersusMaster(InstrumentRun& run) { return differences(run, valuesOf(masterBlock(run))); }
};
