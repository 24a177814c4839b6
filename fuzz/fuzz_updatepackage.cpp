// Reads arbitrary update packages, signed here with the engine's key so that
// the digest check passes and the header, image length and manifest are
// reached. Whatever the reader accepts must agree with the bytes as reckoned
// here: the header fields, the image inside the package, the manifest ended
// by the first zero byte after it, and every section whole inside the data
// area with at least its header and no more than one erase request takes.
#include "hmacsha1.h"
#include "seteeprommsgreq.h"
#include "updatepackageheader.h"
#include "updatepackagereader.h"
#include "updatesectiontable.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kDigestEnd = UpdatePackageHeader::kDigestOffset + HmacSha1::kDigestSize;
// Version, image flag and manifest flag.
constexpr qint64 kFieldsEnd = kDigestEnd + 5;

void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "update package property broken: %s\n", what);
        std::abort();
    }
}

quint8 byteAt(const QByteArray& bytes, qint64 at)
{
    return static_cast<quint8>(bytes.at(static_cast<int>(at)));
}

qint64 littleEndian32(const QByteArray& bytes, qint64 at)
{
    qint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= qint64(byteAt(bytes, at + i)) << (8 * i);
    return value;
}

void checkSections(const UpdatePackageReader::Contents& contents, qint64 packageSize, bool band900)
{
    for (int id = 0; id < UpdateSectionTable::Count; ++id) {
        const auto sectionId = static_cast<UpdateSectionTable::Id>(id);
        const UpdateSection& section = contents.table.section(sectionId);
        if (!section.isPresent())
            continue;
        const UpdateSectionTable::Kind& kind = UpdateSectionTable::kind(sectionId);
        require(contents.header.hasManifest(), "sections only with a manifest");
        require(kind.band != (band900 ? UpdateSectionTable::Band24 : UpdateSectionTable::Band900),
            "no section of the other band");
        require(section.targetCode == kind.targetCode, "section carries its kind's target code");
        require(section.offset >= 0 && section.length >= UpdateSection::kHeaderSize, "section has its header");
        require(section.offset <= packageSize && section.length <= packageSize
                && contents.dataBase + section.offset + section.length <= packageSize,
            "section inside the package");
        const qint64 data = section.length - UpdateSection::kHeaderSize;
        const qint64 blocks = data == 0 ? 1 : (data + UpdateSection::kBlockSize - 1) / UpdateSection::kBlockSize;
        require(blocks <= SetEepromMsgReq::kMaxEraseBlocks && section.eraseBlocks() == blocks,
            "section fits one erase request");
    }
}

// What a package that was accepted must have said.
void checkAccepted(const UpdatePackageReader::Contents& contents, const QByteArray& package, bool band900)
{
    const qint64 size = package.size();
    require(size >= kFieldsEnd, "accepted package holds the header");
    const QString version = QStringLiteral("%1.%2.%3\n")
                                .arg(byteAt(package, kDigestEnd))
                                .arg(byteAt(package, kDigestEnd + 1))
                                .arg(byteAt(package, kDigestEnd + 2));
    require(contents.header.versionText() == version, "version from bytes 21 to 23");
    require(contents.header.hasImage() == (byteAt(package, kDigestEnd + 3) == 1), "image flag is byte 24");
    require(contents.header.hasManifest() == (byteAt(package, kDigestEnd + 4) == 1), "manifest flag is byte 25");

    qint64 next = kFieldsEnd;
    if (contents.header.hasImage()) {
        require(next + 4 <= size, "image length inside the package");
        require(contents.imageLength == littleEndian32(package, next), "image length as written");
        next += 4 + contents.imageLength;
        require(next <= size, "image inside the package");
    }
    if (contents.header.hasManifest()) {
        const qint64 manifest = next + UpdatePackageHeader::kManifestPrefixSize;
        require(manifest < size, "manifest inside the package");
        const int end = package.indexOf('\0', static_cast<int>(manifest));
        require(end >= 0 && contents.dataBase == end + 1, "data area follows the manifest's zero byte");
    }
    checkSections(contents, size, band900);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropDebugLines);
    return 0;
}

// Input: a package. Bit 0 of its first byte (which the engine reads and does
// not interpret) picks a 900 MHz unit; bit 1 leaves the package's own digest
// in place, which must then decide alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray package(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const bool band900 = size > 0 && (data[0] & 0x01) != 0;
    const bool keepDigest = size > 0 && (data[0] & 0x02) != 0;
    const QByteArray key = UpdatePackageHeader::hashKey();
    bool signedWell = false;
    if (package.size() >= kDigestEnd) {
        const QByteArray digest = HmacSha1::Generate(package.mid(kDigestEnd), key);
        require(digest.size() == HmacSha1::kDigestSize, "digest computed");
        if (!keepDigest)
            package.replace(UpdatePackageHeader::kDigestOffset, HmacSha1::kDigestSize, digest);
        signedWell = package.mid(UpdatePackageHeader::kDigestOffset, HmacSha1::kDigestSize) == digest;
    }

    const UpdatePackageReader::Contents contents = UpdatePackageReader::inspect(package, key, band900);
    require(signedWell || !contents.valid, "a package with a wrong digest is refused");
    if (contents.valid) {
        checkAccepted(contents, package, band900);
    } else if (signedWell && package.size() >= kFieldsEnd) {
        // Refused although signed: something after the header must be wrong.
        const bool image = byteAt(package, kDigestEnd + 3) == 1;
        const bool manifest = byteAt(package, kDigestEnd + 4) == 1;
        require(image || manifest, "a signed header alone is accepted");
        require(manifest || package.size() < kFieldsEnd + 4
                || kFieldsEnd + 4 + littleEndian32(package, kFieldsEnd) > package.size(),
            "a signed image that fits is accepted");
    }
    return 0;
}
