#pragma once

#include <QString>

// The panel's backlight through the Linux backlight class. Writing the
// class files directly does what the shell's "echo N > file" did, without a
// shell per button press.
class Backlight
{
public:
    // Percent of full brightness.
    static bool setBrightness(int percent);
    // The backlight class counts power the other way round: 0 is on.
    static bool setPower(bool on);

private:
    static bool writeClassFile(const QString& name, int value);
};
