/*
 * Writes and reads the text of an update signature file, and makes Ed25519 keys and signatures
 * with OpenSSL. signedText is the single spelling of a set of claims. make signs that spelling;
 * parse accepts a file only when re-spelling the claims it read gives back exactly the signed
 * bytes, so no other layout gets through. claimsFor takes the hashes and version from a package,
 * and make sets the key id from the key. parse does not check the signature: it returns the signed
 * part and signature so the caller can.
 */
#include "updatesignature.h"

#include "sha256digest.h"
#include "updatekeyring.h"
#include "updatepackageheader.h"

#include <QList>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
const QByteArray kFirstLine = "detector-ui update signature 1";
// Ed25519 signatures are always 64 bytes; parse refuses any other decoded length.
constexpr int kSignatureSize = 64;
// A SHA-256 digest is 32 bytes, written as 64 hex digits.
constexpr int kDigestHexSize = 64;

QByteArray bandsText(const UpdateSignature::Claims& claims)
{
    QList<QByteArray> bands;
    if (claims.band2400)
        bands << "2400";
    if (claims.band900)
        bands << "900";
    return bands.join(',');
}

// Only lowercase digits pass. toHex writes lowercase, so uppercase text would fail the round trip
// in parse anyway.
bool isHex(const QByteArray& text, int size)
{
    if (text.size() != size)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// "name value": the value when the line is of that name.
bool field(const QByteArray& line, const char* name, QByteArray* value)
{
    const QByteArray prefix = QByteArray(name) + ' ';
    if (!line.startsWith(prefix))
        return false;
    *value = line.mid(prefix.size());
    return true;
}

// Each comma-separated item must be 2400 or 900; an empty item, as in "2400," or an empty value,
// is refused. "900,2400" or a repeat passes here but fails the round trip in parse, because
// bandsText writes "2400,900", each band once.
bool parseBands(const QByteArray& text, UpdateSignature::Claims* claims)
{
    for (const QByteArray& band : text.split(',')) {
        if (band == "2400")
            claims->band2400 = true;
        else if (band == "900")
            claims->band900 = true;
        else
            return false;
    }
    return true;
}

bool parseClaims(const QList<QByteArray>& lines, UpdateSignature::Claims* claims)
{
    QByteArray key, package, script, version, bands, downgrade;
    // Exactly seven lines in this fixed order; a missing, extra or reordered line fails.
    if (lines.size() != 7 || lines.at(0) != kFirstLine || !field(lines.at(1), "key", &key)
        || !field(lines.at(2), "package-sha256", &package) || !field(lines.at(3), "script-sha256", &script)
        || !field(lines.at(4), "version", &version) || !field(lines.at(5), "bands", &bands)
        || !field(lines.at(6), "downgrade", &downgrade))
        return false;
    // The key id is 16 hex digits. The script hash may instead be the word none.
    if (!isHex(key, 16) || !isHex(package, kDigestHexSize) || !(script == "none" || isHex(script, kDigestHexSize))
        || !(downgrade == "no" || downgrade == "yes") || !parseBands(bands, claims))
        return false;
    claims->keyId = key;
    claims->packageSha256 = QByteArray::fromHex(package);
    // none becomes an empty script hash, which marks a package with no image.
    claims->scriptSha256 = script == "none" ? QByteArray() : QByteArray::fromHex(script);
    claims->version = QString::fromLatin1(version);
    claims->downgrade = downgrade == "yes";
    return true;
}

// Null when the buffer cannot be made or the PEM holds no readable private key; the caller frees
// the key.
EVP_PKEY* readPrivateKey(const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return key;
}

// Ed25519 signs the message itself, so no digest is named and the one-shot EVP_DigestSign is used;
// length comes back as the bytes written. Empty on any failure.
QByteArray signWith(EVP_PKEY* key, const QByteArray& message)
{
    QByteArray signature(kSignatureSize, '\0');
    size_t length = static_cast<size_t>(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool signedOk = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()))
            == 1;
    EVP_MD_CTX_free(context);
    return signedOk ? signature.left(static_cast<int>(length)) : QByteArray();
}
} // namespace

UpdateSignature::Claims UpdateSignature::claimsFor(const QByteArray& package, const QByteArray& script)
{
    // Only the header's fields are read, kFieldsSize bytes from kVersionOffset.
    const UpdatePackageHeader header = UpdatePackageHeader::fromFields(
        package.mid(UpdatePackageHeader::kVersionOffset, UpdatePackageHeader::kFieldsSize));
    Claims claims;
    claims.packageSha256 = Sha256Digest::of(package);
    // The script is hashed only when the header reports an image, matching the none line
    // otherwise.
    claims.scriptSha256 = header.hasImage() ? Sha256Digest::of(script) : QByteArray();
    claims.version = header.versionText().trimmed();
    // Both bands and, by the struct's default, no downgrade; keyId is left for make to fill.
    claims.band2400 = true;
    claims.band900 = true;
    return claims;
}

QByteArray UpdateSignature::signedText(const Claims& claims)
{
    // Every line ends in a newline, the last one included, so this is exactly the part parse cuts
    // off before the signature line.
    return kFirstLine + '\n' + "key " + claims.keyId + '\n' + "package-sha256 " + claims.packageSha256.toHex() + '\n'
        + "script-sha256 " + (claims.scriptSha256.isEmpty() ? QByteArray("none") : claims.scriptSha256.toHex()) + '\n'
        + "version " + claims.version.toLatin1() + '\n' + "bands " + bandsText(claims) + '\n' + "downgrade "
        + (claims.downgrade ? "yes" : "no") + '\n';
}

bool UpdateSignature::parse(const QByteArray& file, Claims* claims, QByteArray* signedPart, QByteArray* signature)
{
    // A file over kMaxFileSize or without a final newline is refused before any parsing.
    if (file.size() > kMaxFileSize || !file.endsWith('\n'))
        return false;
    // The last signature line is used, so the signed part is everything up to and including the
    // newline before it.
    const int last = file.lastIndexOf("\nsignature ");
    if (last < 0)
        return false;
    *signedPart = file.left(last + 1);
    // sizeof counts the terminating null, hence the -1 to skip "signature "; trimmed drops the
    // final newline. Invalid base64 decodes to an empty array and so fails the size check.
    const QByteArray encoded = file.mid(last + 1 + int(sizeof "signature ") - 1).trimmed();
    *signature = QByteArray::fromBase64(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (signature->size() != kSignatureSize)
        return false;
    // The signed part ends in a newline, so split leaves an empty last item, dropped here; a
    // well-formed file keeps seven lines.
    QList<QByteArray> lines = signedPart->split('\n');
    lines.removeLast();
    // Only the one way of writing each claim: what is signed is what is read.
    return parseClaims(lines, claims) && signedText(*claims) == *signedPart;
}

// Claims is taken by value so keyId can be set without changing the caller's copy.
QByteArray UpdateSignature::make(Claims claims, const QByteArray& privateKeyPem, QString* error)
{
    EVP_PKEY* key = readPrivateKey(privateKeyPem);
    // Any other key type is refused, so signWith only ever signs with an Ed25519 key.
    if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        *error = QStringLiteral("not an Ed25519 private key");
        return QByteArray();
    }
    // The key id is derived from the key that signs, so the text always names that key.
    claims.keyId = UpdateKeyring::keyIdOf(key);
    const QByteArray text = signedText(claims);
    const QByteArray signature = signWith(key, text);
    EVP_PKEY_free(key);
    if (signature.isEmpty()) {
        *error = QStringLiteral("signing failed");
        return QByteArray();
    }
    // The signed text plus one signature line: the form parse reads back.
    return text + "signature " + signature.toBase64() + '\n';
}

namespace {
// Copies what a memory BIO holds; the data belongs to the BIO, so it is copied before the BIO is
// freed.
QByteArray drained(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, static_cast<int>(size)) : QByteArray();
}
} // namespace

bool UpdateSignature::makeKeyPair(QByteArray* privateKeyPem, QByteArray* publicKeyPem)
{
    // On any failure the outputs are left untouched. Each free below accepts null, so one cleanup
    // path serves both outcomes.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* privateBio = BIO_new(BIO_s_mem());
    BIO* publicBio = BIO_new(BIO_s_mem());
    // No cipher is given, so the private key PEM is written unencrypted.
    const bool made = key && privateBio && publicBio
        && PEM_write_bio_PrivateKey(privateBio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1
        && PEM_write_bio_PUBKEY(publicBio, key) == 1;
    if (made) {
        *privateKeyPem = drained(privateBio);
        *publicKeyPem = drained(publicBio);
    }
    BIO_free(privateBio);
    BIO_free(publicBio);
    EVP_PKEY_free(key);
    return made;
}
