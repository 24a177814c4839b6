/*
 * Points the whole process's device root at a temporary folder, then creates empty brightness and
 * bl_power files in its backlight folder.
 */
#include "temporarydeviceroot.h"

#include "devicepaths.h"

#include <QDir>
#include <QFile>

TemporaryDeviceRoot::TemporaryDeviceRoot()
{
    DevicePaths::setRoot(m_dir.path());
    QDir().mkpath(DevicePaths::backlightFolder());
    for (const char* name : {"brightness", "bl_power"})
        QFile(DevicePaths::backlightFolder() + QLatin1String(name)).open(QIODevice::WriteOnly);
}
