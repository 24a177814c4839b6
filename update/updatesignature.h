#pragma once

#include <QByteArray>
#include <QString>

// The maker's detached signature of an update package, the file
// "qvx_vantor_update.sig" beside it on the card: a few lines of text naming
// what the maker vouches for, the last of which signs all lines before it
// with Ed25519 (so that the openssl command line can make and check one).
//
//   detector-ui update signature 1
//   key <first 16 hex digits of the SHA-256 of the public key's DER form>
//   package-sha256 <hex>
//   script-sha256 <hex, or "none" for a package without a file-system image>
//   version <major.minor.build>
//   bands <2400 | 900 | 2400,900>
//   downgrade <no | yes>
//   signature <base64>
class UpdateSignature
{
public:
    static constexpr int kMaxFileSize = 4096;

    struct Claims
    {
        QByteArray keyId;
        QByteArray packageSha256;
        // Empty: the package carries no image, so no script runs.
        QByteArray scriptSha256;
        QString version;
        bool band2400 = false;
        bool band900 = false;
        bool downgrade = false;
    };

    // What a maker vouches for with a package and the script that installs
    // its image (ignored for a package without one): both bands, no downgrade.
    static Claims claimsFor(const QByteArray& package, const QByteArray& script);
    // The lines the signature covers.
    static QByteArray signedText(const Claims& claims);
    // False for anything that is not a signature file of this version.
    static bool parse(const QByteArray& file, Claims* claims, QByteArray* signedPart, QByteArray* signature);
    // A new Ed25519 key pair, both in PEM form.
    static bool makeKeyPair(QByteArray* privateKeyPem, QByteArray* publicKeyPem);
    // A whole signature file; `keyId` is taken from the key. Empty on failure.
    static QByteArray make(Claims claims, const QByteArray& privateKeyPem, QString* error);
};
