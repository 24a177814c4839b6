#pragma once

#include "updatekeyring.h"

#include <QByteArray>
#include <QString>

// Decides whether a package may be installed on this unit: signed by a key
// the unit holds, for exactly these bytes, this script, this version and
// this unit's band, and not older than what is installed unless the maker
// allows it. A development unit may be allowed unsigned packages.
class UpdateTrust
{
public:
    enum Verdict { Trusted, UnsignedAllowed, NotSigned, OtherBand, Older };

    // What the unit found itself, from the bytes it copied and checked.
    struct Facts
    {
        QByteArray packageSha256;
        // Of the staged update script; only a package with an image runs one.
        QByteArray scriptSha256;
        bool hasImage = false;
        // "major.minor.build", as in the package and the version file.
        QString version;
        QString installedVersion;
        bool band900 = false;
    };

    UpdateTrust(const QString& keysFolder, bool unsignedAllowed);

    // `signatureFile` empty: there is none on the card.
    Verdict judge(const QByteArray& signatureFile, const Facts& facts) const;

    // The unit's own settings file ("/etc/default/detector-ui"): unsigned
    // packages only where it says DETECTOR_UI_UNSIGNED_UPDATES=allow.
    static bool unsignedAllowedBy(const QString& defaultsFile);
    // Negative, zero or positive as `a` is older, the same or newer than `b`;
    // an unreadable version counts as the oldest.
    static int compareVersions(const QString& a, const QString& b);

private:
    UpdateKeyring m_keys;
    bool m_unsignedAllowed;
};
