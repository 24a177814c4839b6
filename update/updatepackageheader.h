#pragma once

#include <QByteArray>
#include <QString>

// The fixed start of an update package: digest, offered version and the flags
// saying whether a file-system image and a manifest follow.
class UpdatePackageHeader
{
public:
    static constexpr int kDigestOffset = 1;
    static constexpr int kVersionOffset = 21;
    static constexpr int kFieldsSize = 5;
    static constexpr int kImageLengthSize = 4;
    static constexpr int kManifestPrefixSize = 4;

    // The five bytes at offset 21: major, minor, build, image flag, manifest flag.
    static UpdatePackageHeader fromFields(const QByteArray& fields);
    // The key the digest is made with.
    static QByteArray hashKey();

    // "major.minor.build" followed by a line feed, as the version file holds it.
    QString versionText() const;
    bool hasImage() const { return m_imageFlag == 1; }
    bool hasManifest() const { return m_manifestFlag == 1; }

private:
    quint8 m_major = 0;
    quint8 m_minor = 0;
    quint8 m_build = 0;
    quint8 m_imageFlag = 0;
    quint8 m_manifestFlag = 0;
};
