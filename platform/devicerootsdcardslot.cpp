/*
 * A card counts as present exactly when the block-device folder exists under the device root.
 */
#include "devicerootsdcardslot.h"

#include "devicepaths.h"

#include <QFileInfo>

bool DeviceRootSdCardSlot::isCardPresent()
{
    return QFileInfo::exists(DevicePaths::sdCardBlockDevice());
}
