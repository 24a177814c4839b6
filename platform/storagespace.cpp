/*
 * Asks statvfs; f_bfree, used here, also counts blocks reserved for the superuser, unlike
 * f_bavail.
 */
#include "storagespace.h"

#include <QFile>

#include <sys/statvfs.h>

qint64 StorageSpace::freeBytes(const QString& folder)
{
    struct statvfs info
    {
    };
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.f_bsize) * static_cast<qint64>(info.f_bfree);
}
