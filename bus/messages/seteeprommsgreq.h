#pragma once

#include "vantorbusmsg.h"

#include <QVector>

// Programs a firmware section into the flash of the head or the keypad
// controller: one erase of whole 64 KiB blocks, then 256-byte write records
// that cover exactly the erased length.
class SetEepromMsgReq : public VantorBusMsg
{
public:
    enum Step : quint8 { Erase = 2, Write = 3 };

    static constexpr int kEraseBlockSize = 65536;
    static constexpr int kRecordSize = 256;
    static constexpr int kSectionHeaderSize = 8;
    // The erase carries its block count in one byte.
    static constexpr int kMaxEraseBlocks = 255;

    // The header is sent as the node's copy of the section header: exactly
    // 8 bytes, cut or filled with zeros. Sections longer than kMaxEraseBlocks
    // blocks cannot be erased in one request; the caller must refuse them.
    static SetEepromMsgReq erase(
        quint8 destination, qint64 dataLength, quint8 targetCode, const QByteArray& sectionHeader);
    // One record, cut or filled with zeros to 256 bytes.
    static SetEepromMsgReq write(quint8 destination, const QByteArray& record);

    // Blocks the section occupies; a section without data still takes one.
    static int eraseBlockCount(qint64 dataLength);
    // The section data in 256-byte records, filled with zeros up to the
    // erased length so that no stale bytes remain in the erased blocks.
    static QVector<QByteArray> writeRecords(const QByteArray& sectionData);

private:
    SetEepromMsgReq(quint8 destination, Step step, const QByteArray& payload);
};
