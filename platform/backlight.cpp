/*
 * Writes a value as decimal text plus a newline into one file of the backlight folder under the
 * device root, for brightness or power. Each write returns false and logs when the file is absent,
 * will not open, or takes fewer bytes than given.
 */
#include "backlight.h"

#include "devicepaths.h"

#include <QDebug>
#include <QFile>

bool Backlight::setBrightness(int percent)
{
    return writeClassFile(QStringLiteral("brightness"), percent);
}

bool Backlight::setPower(bool on)
{
    return writeClassFile(QStringLiteral("bl_power"), on ? 0 : 1);
}

bool Backlight::writeClassFile(const QString& name, int value)
{
    // Never created: a missing file means there is no such backlight.
    QFile file(DevicePaths::backlightFolder() + name);
    if (!file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Error writing" << file.fileName();
        return false;
    }
    // A value of 75 becomes the four bytes "75\n", the form the class files read.
    const QByteArray text = QByteArray::number(value) + '\n';
    if (file.write(text) != text.size()) {
        qDebug() << "Error writing" << file.fileName();
        return false;
    }
    return true;
}
