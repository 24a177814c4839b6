#pragma once

#include <QtGlobal>

// One firmware section of an update package as the manifest gives it: where
// it lies after the data base, its length (8-byte header included) and the
// target code its erase request carries.
struct UpdateSection
{
    static constexpr qint64 kHeaderSize = 8;
    static constexpr qint64 kBlockSize = 65536;
    static constexpr qint64 kRecordSize = 256;

    quint8 targetCode = 0;
    qint64 offset = 0;
    qint64 length = 0;
    // The manifest's third number; kept as the package gives it, never used.
    qint64 reserved = 0;

    bool isPresent() const { return length != 0; }
    qint64 dataLength() const { return length - kHeaderSize; }
    // Zero bytes sent after the data so that the writes fill the erased blocks;
    // a section without data still fills one block.
    qint64 fill() const;
    qint64 eraseBlocks() const { return (dataLength() + fill()) / kBlockSize; }
    qint64 recordCount() const { return (dataLength() + fill()) / kRecordSize; }
};
