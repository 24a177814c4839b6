#pragma once

#include <QTemporaryDir>

// A device root in a temporary folder, set for the whole process, with the
// backlight's class files in place (the program writes them, never creates them).
class TemporaryDeviceRoot
{
public:
    TemporaryDeviceRoot();

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
