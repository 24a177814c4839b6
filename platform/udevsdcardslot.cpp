/*
 * On each isCardPresent call, asks udev for every device of the block subsystem and reports a card
 * when one of them carries the ID_PATH property platform-omap_hsmmc.1. The udev context made in
 * the constructor is reused by every call and released in the destructor.
 */
#include "udevsdcardslot.h"

#include <QDebug>

#include <libudev.h>

#include <cstring>

namespace {
const char* const kSdControllerPath = "platform-omap_hsmmc.1";

bool belongsToSdController(udev* context, const char* sysPath)
{
    // Each candidate gets its own device reference, released before returning whether or not it
    // matches.
    udev_device* device = udev_device_new_from_syspath(context, sysPath);
    if (!device)
        return false;
    const char* idPath = udev_device_get_property_value(device, "ID_PATH");
    const bool match = idPath && std::strcmp(idPath, kSdControllerPath) == 0;
    udev_device_unref(device);
    return match;
}
} // namespace

UdevSdCardSlot::UdevSdCardSlot()
    : m_udev(udev_new())
{
    if (!m_udev)
        qDebug() << "udev_new FAILED \n";
}

UdevSdCardSlot::~UdevSdCardSlot()
{
    if (m_udev)
        udev_unref(m_udev);
}

bool UdevSdCardSlot::isCardPresent()
{
    if (!m_udev)
        return false;
    udev_enumerate* enumerate = udev_enumerate_new(m_udev);
    if (!enumerate)
        return false;
    udev_enumerate_add_match_subsystem(enumerate, "block");
    udev_enumerate_scan_devices(enumerate);
    bool present = false;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        if (belongsToSdController(m_udev, udev_list_entry_get_name(entry))) {
            present = true;
            // The first match is enough.
            break;
        }
    }
    udev_enumerate_unref(enumerate);
    return present;
}
