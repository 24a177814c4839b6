/*
 * Builds package bytes in the layout the reader expects: a zero byte, the HMAC-SHA1 of the
 * payload, then the version and two flags, the optional image after its four-byte little-endian
 * length, and the optional manifest with its prefix, zero terminator and section data. Setters
 * only record choices. package computes everything afresh on each call, and write stores it
 * through a save file that replaces the target only on commit.
 */
#include "updatepackagewriter.h"

#include "hmacsha1.h"
#include "updatepackageheader.h"

#include <QSaveFile>
#include <QStringList>

namespace {
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}
} // namespace

void UpdatePackageWriter::setVersion(quint8 major, quint8 minor, quint8 build)
{
    m_major = major;
    m_minor = minor;
    m_build = build;
}

void UpdatePackageWriter::setImage(const QByteArray& image)
{
    m_hasImage = true;
    m_image = image;
}

void UpdatePackageWriter::addSection(const QString& member, const QByteArray& section)
{
    m_hasManifest = true;
    m_sections.append({member, section});
}

void UpdatePackageWriter::setManifestText(const QByteArray& text)
{
    m_hasManifest = true;
    m_manifestOverride = text;
}

void UpdatePackageWriter::setManifestFlag(bool present)
{
    m_hasManifest = present;
}

void UpdatePackageWriter::setKey(const QByteArray& key)
{
    m_key = key;
}

QByteArray UpdatePackageWriter::manifestText() const
{
    QStringList members;
    qint64 offset = 0;
    for (const auto& section : m_sections) {
        // Offsets count from the data base: sections of 10 and 20 bytes named a and b give "a":
        // [0, 10, 0] and "b": [10, 20, 0].
        members.append(QStringLiteral("\"%1\": [%2, %3, 0]").arg(section.first).arg(offset).arg(section.second.size()));
        offset += section.second.size();
    }
    return "{" + members.join(QStringLiteral(", ")).toUtf8() + "}";
}

QByteArray UpdatePackageWriter::payload() const
{
    QByteArray bytes;
    bytes.append(static_cast<char>(m_major));
    bytes.append(static_cast<char>(m_minor));
    bytes.append(static_cast<char>(m_build));
    bytes.append(static_cast<char>(m_hasImage ? 1 : 0));
    bytes.append(static_cast<char>(m_hasManifest ? 1 : 0));
    if (m_hasImage) {
        bytes.append(littleEndian32(static_cast<quint32>(m_image.size())));
        bytes.append(m_image);
    }
    if (m_hasManifest) {
        bytes.append(QByteArray(UpdatePackageHeader::kManifestPrefixSize, '\0'));
        // A null override means none was set; a set text that is empty is still written as it
        // stands.
        bytes.append(m_manifestOverride.isNull() ? manifestText() : m_manifestOverride);
        bytes.append('\0');
        for (const auto& section : m_sections)
            bytes.append(section.second);
    }
    return bytes;
}

QByteArray UpdatePackageWriter::package() const
{
    const QByteArray hashed = payload();
    // Without a key of its own, the writer uses the header's digest key, so a reader checking with
    // that key accepts the package.
    const QByteArray key = m_key.isNull() ? UpdatePackageHeader::hashKey() : m_key;
    return QByteArray(1, '\0') + HmacSha1::Generate(hashed, key) + hashed;
}

bool UpdatePackageWriter::write(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = package();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
