#pragma once

#include <QString>

// Every path and external program of the instrument's platform, in one place.
// On the instrument they are used as they stand; a host build places them
// under a device root inside the build tree, so that a workstation's own
// /dev, /media, /sys, clock and backlight are never touched.
class DevicePaths
{
public:
    // The folder that stands in for "/" (empty on the instrument).
    static QString root();
    // Tests may move the root before anything opens a file.
    static void setRoot(const QString& root);

    // `absolutePath` (starting with '/') placed under the device root.
    static QString onDevice(const QString& absolutePath);

    static QString serialDevice();
    static QString settingsPath();
    static QString systemPartition();
    static QString sdCardRoot();
    static QString mountTable();
    static QString backlightFolder();
    static QString pointerCalibration();
    static QString homeRoot();
    // The folder whose presence means "card in the slot" on a host build.
    static QString sdCardBlockDevice();

    // The external program that sets the clock. On a host build it is the device root's
    // bin/date, which may be absent: the workstation's clock is never set.
    static QString dateProgram();

    static bool isDeviceBuild();
};
