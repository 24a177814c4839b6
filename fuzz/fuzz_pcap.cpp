// Feeds arbitrary files to the capture reader, as captures from the field
// come: every record it hands out must be the bytes at its place in the file,
// and a reading that ends without a reason must have used up the whole file.
#include "buspcapreader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
// pcap's file and record headers, and our own header before a frame's bytes.
constexpr int kFileHeader = 24;
constexpr int kRecordHeader = 16;
constexpr int kFrameHeader = 4;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BusPcapReader reader;
    if (!reader.open(&buffer))
        return 0;
    int offset = kFileHeader;
    BusPcapRecord record;
    while (reader.next(&record)) {
        const int frameAt = offset + kRecordHeader + kFrameHeader;
        if (frameAt + record.bytes.size() > file.size() || file.mid(frameAt, record.bytes.size()) != record.bytes)
            std::abort();
        offset = frameAt + record.bytes.size();
    }
    if (reader.error().isEmpty() && offset != file.size())
        std::abort();
    return 0;
}
