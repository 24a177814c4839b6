#pragma once

#include "buscapture.h"
#include "temporarydeviceroot.h"

#include <QStringList>
#include <QVariantMap>

// A device root in a temporary folder with the program's settings store and a
// backlight, and the bus on a line in memory.
class SettingsTestFixture
{
public:
    SettingsTestFixture();

    // Empties the store and forgets the frames sent so far.
    void reset();
    // Writes "userSettings/<name>" = value for every entry.
    static void storeSettings(const QVariantMap& values);
    static QVariant storedSetting(const QString& name);
    // Frames sent since the last reset, as "command/sub-type:payload in hex".
    QStringList sentFrames() const;
    static QByteArray backlightFile(const QString& name);
    QString root() const { return m_root.path(); }

    BusCapture bus;

private:
    TemporaryDeviceRoot m_root;
};
