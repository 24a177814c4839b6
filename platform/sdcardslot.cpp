/*
 * Reads the whole mount table and treats any mention of mmcblk1p1 as mounted; an unreadable table
 * counts as unmounted.
 */
#include "sdcardslot.h"

#include "devicepaths.h"

#include <QDebug>
#include <QFile>

bool SdCardSlot::isCardMounted() const
{
    QFile mounts(DevicePaths::mountTable());
    if (!mounts.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Error opening /proc/mounts";
        return false;
    }
    return mounts.readAll().contains("mmcblk1p1");
}
