#pragma once

#include <QString>

// Free space of the file system that holds a folder.
class StorageSpace
{
public:
    // Block size times free blocks, in bytes without overflow; -1 when the
    // file system cannot be asked (no card, for instance).
    static qint64 freeBytes(const QString& folder);
};
