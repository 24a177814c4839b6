/*
 * Builds the erase and write requests that program a flash section, and splits section data into
 * the write records that follow one erase.
 */
#include "seteeprommsgreq.h"

SetEepromMsgReq::SetEepromMsgReq(quint8 destination, Step step, const QByteArray& payload)
    : VantorBusMsg(MsgSetEeprom, destination, step, payload)
{ }

SetEepromMsgReq SetEepromMsgReq::erase(
    quint8 destination, qint64 dataLength, quint8 targetCode, const QByteArray& sectionHeader)
{
    QByteArray payload;
    payload.reserve(2 + kSectionHeaderSize);
    // The payload is the block count, the target code, then the header cut or padded to 8 bytes:
    // 10 bytes in all.
    payload.append(static_cast<char>(eraseBlockCount(dataLength)));
    payload.append(static_cast<char>(targetCode));
    payload.append(sectionHeader.leftJustified(kSectionHeaderSize, '\0', true));
    return SetEepromMsgReq(destination, Erase, payload);
}

SetEepromMsgReq SetEepromMsgReq::write(quint8 destination, const QByteArray& record)
{
    return SetEepromMsgReq(destination, Write, record.leftJustified(kRecordSize, '\0', true));
}

int SetEepromMsgReq::eraseBlockCount(qint64 dataLength)
{
    if (dataLength <= 0)
        return 1;
    // Rounds up: e.g. 65537 bytes need 2 blocks.
    return static_cast<int>((dataLength + kEraseBlockSize - 1) / kEraseBlockSize);
}

QVector<QByteArray> SetEepromMsgReq::writeRecords(const QByteArray& sectionData)
{
    // Each block takes 256 records, so e.g. 300 bytes give 256 records; mid past the end is empty
    // and pads to zeros, so all but the first two are zeros.
    const int count = eraseBlockCount(sectionData.size()) * (kEraseBlockSize / kRecordSize);
    QVector<QByteArray> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.append(sectionData.mid(i * kRecordSize, kRecordSize).leftJustified(kRecordSize, '\0'));
    return records;
}
