#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Builds an update package: version, an optional root file-system image and
// named firmware sections (each with its 8-byte header), with the manifest
// and the digest computed. Used by the package builder, the simulator and
// the tests.
class UpdatePackageWriter
{
public:
    void setVersion(quint8 major, quint8 minor, quint8 build);
    void setImage(const QByteArray& image);
    // `member` is the manifest name ("ha24", "ka", ...); `section` starts with its header.
    void addSection(const QString& member, const QByteArray& section);
    // Replaces the computed manifest text (a damaged package, for tests).
    void setManifestText(const QByteArray& text);
    // Writes a manifest (possibly "{}") even without sections.
    void setManifestFlag(bool present);
    void setKey(const QByteArray& key);

    // The manifest computed from the sections, members in the order added.
    QByteArray manifestText() const;
    QByteArray package() const;
    bool write(const QString& path, QString* error) const;

private:
    QByteArray payload() const;

    quint8 m_major = 0;
    quint8 m_minor = 0;
    quint8 m_build = 0;
    bool m_hasImage = false;
    QByteArray m_image;
    bool m_hasManifest = false;
    QList<QPair<QString, QByteArray>> m_sections;
    QByteArray m_manifestOverride;
    QByteArray m_key;
};
