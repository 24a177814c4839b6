/*
 * Pads section data to whole 64 KiB blocks: 70000 data bytes get 61072 fill bytes, making two
 * blocks.
 */
#include "updatesection.h"

qint64 UpdateSection::fill() const
{
    const qint64 data = dataLength();
    if (data == 0)
        return kBlockSize;
    const qint64 partial = data % kBlockSize;
    return partial == 0 ? 0 : kBlockSize - partial;
}
