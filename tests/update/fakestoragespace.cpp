/*
 * Replaces the platform's free-space reading with one value tests can set.
 */
#include "fakestoragespace.h"
#include "storagespace.h"

qint64 FakeStorageSpace::freeBytes = 1000000000;

qint64 StorageSpace::freeBytes(const QString&)
{
    return FakeStorageSpace::freeBytes;
}
