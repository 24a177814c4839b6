#pragma once

#include <QtGlobal>

// The layout of a detector-bus capture: classic pcap with microsecond stamps
// and a user link type, and in every record a small header of ours before the
// frame's bytes. The dissector's generator reads the same constants.
namespace BusPcapFormat {
constexpr quint32 kMagic = 0xa1b2c3d4;
constexpr quint32 kMagicNanoseconds = 0xa1b23c4d;
constexpr quint16 kVersionMajor = 2;
constexpr quint16 kVersionMinor = 4;
constexpr quint32 kLinkTypeUser0 = 147;
constexpr int kFileHeaderSize = 24;
constexpr int kRecordHeaderSize = 16;
// Ours, before the frame: format version, origin, flags, one byte reserved.
constexpr quint8 kFrameHeaderVersion = 1;
constexpr int kFrameHeaderSize = 4;
constexpr quint8 kFlagBad = 0x01;
// Far more than any frame (276 bytes); a record claiming more is not ours.
constexpr quint32 kMaxRecordSize = 65535;
} // namespace BusPcapFormat
