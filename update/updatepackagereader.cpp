/*
 * Walks an update package over a stdio stream: the HMAC-SHA1 digest at the start, the five header
 * fields, an optional image length with its image, then an optional manifest whose sections must
 * fit in what remains. inspect runs these steps in that order over an in-memory copy and reports
 * Contents, valid only when every step present succeeds. readImageLength and readManifest read
 * from wherever the stream stands, so calls must come in that order.
 */
#include "updatepackagereader.h"

#include "hmacsha1.h"
#include "updatemanifest.h"

#include <openssl/crypto.h>

#include <memory>

namespace {
struct StreamCloser
{
    void operator()(FILE* stream) const { std::fclose(stream); }
};

qint64 littleEndian(const unsigned char* bytes, int count)
{
    qint64 value = 0;
    // Byte 0 is the least significant: bytes 01 02 00 00 give 0x0201, that is 513.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

UpdatePackageReader::UpdatePackageReader(FILE* stream)
    : m_stream(stream)
{ }

UpdatePackageReader::Contents UpdatePackageReader::inspect(
    const QByteArray& package, const QByteArray& key, bool band900)
{
    Contents contents;
    if (package.isEmpty())
        return contents;
    // fmemopen takes a writable buffer, so the const package is copied, and the copy outlives the
    // stream.
    QByteArray copy = package;
    const std::unique_ptr<FILE, StreamCloser> stream(fmemopen(copy.data(), static_cast<size_t>(copy.size()), "rb"));
    if (!stream)
        return contents;
    UpdatePackageReader reader(stream.get());
    if (!reader.checkDigest(key) || !reader.readHeader(&contents.header))
        return contents;
    if (contents.header.hasImage()
        && (!reader.readImageLength(&contents.imageLength)
            || !reader.seek(UpdatePackageHeader::kVersionOffset + UpdatePackageHeader::kFieldsSize
                + UpdatePackageHeader::kImageLengthSize + contents.imageLength)))
        return contents;
    contents.valid
        = !contents.header.hasManifest() || reader.readManifest(band900, &contents.table, &contents.dataBase);
    return contents;
}

bool UpdatePackageReader::checkDigest(const QByteArray& key)
{
    // The leading byte and the stored digest are read together, leaving the stream at the first
    // byte the digest covers.
    QByteArray stored(1 + HmacSha1::kDigestSize, '\0');
    if (!seek(0) || !read(stored.data(), stored.size()))
        return false;
    const QByteArray computed = HmacSha1::Generate(m_stream, key);
    const QByteArray expected = stored.mid(UpdatePackageHeader::kDigestOffset);
    return computed.size() == expected.size()
        && CRYPTO_memcmp(computed.constData(), expected.constData(), static_cast<size_t>(computed.size())) == 0;
}

bool UpdatePackageReader::readHeader(UpdatePackageHeader* header)
{
    QByteArray fields(UpdatePackageHeader::kFieldsSize, '\0');
    if (!seek(UpdatePackageHeader::kVersionOffset) || !read(fields.data(), fields.size()))
        return false;
    *header = UpdatePackageHeader::fromFields(fields);
    return true;
}

bool UpdatePackageReader::readImageLength(qint64* length)
{
    unsigned char bytes[UpdatePackageHeader::kImageLengthSize];
    if (!read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return false;
    *length = littleEndian(bytes, sizeof bytes);
    // An unknown size makes remaining return -1, which refuses every length, since four bytes
    // never decode to a negative value.
    return *length <= remaining();
}

bool UpdatePackageReader::readManifest(bool band900, UpdateSectionTable* table, qint64* dataBase)
{
    char prefix[UpdatePackageHeader::kManifestPrefixSize];
    QByteArray text;
    // The four prefix bytes are read and discarded; the manifest text runs up to its first zero
    // byte.
    if (!read(prefix, sizeof prefix) || !readManifestText(&text))
        return false;
    if (!UpdateManifest::parse(text, band900, table))
        return false;
    *dataBase = ftello(m_stream);
    // The data base is where the stream stands after the terminating zero.
    return *dataBase >= 0 && table->fitsIn(remaining());
}

bool UpdatePackageReader::readManifestText(QByteArray* text)
{
    for (;;) {
        const int c = std::fgetc(m_stream);
        if (c == EOF)
            return false;
        if (c == 0)
            return true;
        text->append(static_cast<char>(c));
    }
}

bool UpdatePackageReader::seek(qint64 position)
{
    return position >= 0 && fseeko(m_stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool UpdatePackageReader::read(char* buffer, qint64 size)
{
    return size >= 0 && std::fread(buffer, 1, static_cast<size_t>(size), m_stream) == static_cast<size_t>(size);
}

qint64 UpdatePackageReader::size() const
{
    const off_t position = ftello(m_stream);
    if (position < 0 || fseeko(m_stream, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(m_stream);
    fseeko(m_stream, position, SEEK_SET);
    return end;
}

qint64 UpdatePackageReader::remaining() const
{
    const qint64 end = size();
    const off_t position = ftello(m_stream);
    return end < 0 || position < 0 ? -1 : end - position;
}
