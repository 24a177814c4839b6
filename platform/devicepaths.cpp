/*
 * Keeps one process-wide root, taken from DETECTOR_DEVICE_ROOT at build time (empty when
 * undefined) and replaceable through setRoot, and builds every platform path by putting that root
 * in front of a fixed absolute path. The date program alone differs: a device build runs plain
 * "date" through the program search, a host build the root's bin/date.
 */
#include "devicepaths.h"

#ifndef DETECTOR_DEVICE_ROOT
#define DETECTOR_DEVICE_ROOT ""
#endif

namespace {
// A function-local static is built on first call, so callers during static initialisation still
// find the root.
QString& rootStorage()
{
    static QString root = QStringLiteral(DETECTOR_DEVICE_ROOT);
    return root;
}
} // namespace

QString DevicePaths::root()
{
    return rootStorage();
}

void DevicePaths::setRoot(const QString& root)
{
    QString cleaned = root;
    // Trailing slashes go so that joining gives one slash: "/tmp/x//" becomes "/tmp/x", and the
    // serial device then "/tmp/x/dev/ttyO1".
    while (cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    rootStorage() = cleaned;
}

QString DevicePaths::onDevice(const QString& absolutePath)
{
    // Plain concatenation: with an empty root the absolute path comes back unchanged.
    return rootStorage() + absolutePath;
}

QString DevicePaths::serialDevice()
{
    return onDevice(QStringLiteral("/dev/ttyO1"));
}

QString DevicePaths::settingsPath()
{
    return onDevice(QStringLiteral("/media/mmcblk0p4/Settings"));
}

QString DevicePaths::systemPartition()
{
    return onDevice(QStringLiteral("/media/mmcblk0p1"));
}

QString DevicePaths::sdCardRoot()
{
    // Unlike the other folders, this one keeps its trailing slash, so file names can be appended
    // directly.
    return onDevice(QStringLiteral("/media/mmcblk1p1/"));
}

QString DevicePaths::mountTable()
{
    return onDevice(QStringLiteral("/proc/mounts"));
}

QString DevicePaths::backlightFolder()
{
    return onDevice(QStringLiteral("/sys/class/backlight/tps65217-bl/"));
}

QString DevicePaths::pointerCalibration()
{
    return onDevice(QStringLiteral("/etc/pointercal"));
}

QString DevicePaths::homeRoot()
{
    return onDevice(QStringLiteral("/home/root"));
}

QString DevicePaths::sdCardBlockDevice()
{
    return onDevice(QStringLiteral("/sys/block/mmcblk1"));
}

QString DevicePaths::dateProgram()
{
    if (isDeviceBuild())
        return QStringLiteral("date");
    return onDevice(QStringLiteral("/bin/date"));
}

bool DevicePaths::isDeviceBuild()
{
#ifdef DETECTOR_DEVICE_BUILD
    return true;
#else
    return false;
#endif
}
