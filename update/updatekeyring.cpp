/*
 * Loads Ed25519 public keys from the PEM files of a folder and indexes them by a short id derived
 * from each key. verify checks a signature with the key that an id names. Files that fail to
 * parse, exceed the size bound or hold another key type are skipped.
 */
#include "updatekeyring.h"

#include "sha256digest.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {
constexpr int kKeyIdDigits = 16;
constexpr qint64 kMaxKeyFileSize = 4096;

EVP_PKEY* readPublicKey(const QString& path)
{
    QFile file(path);
    // The size bound keeps a large stray file from being read whole into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeyFileSize)
        return nullptr;
    const QByteArray pem = file.readAll();
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return key;
}
} // namespace

void UpdateKeyring::Free::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

UpdateKeyring::UpdateKeyring(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.pem")}, QDir::Files)) {
        std::shared_ptr<evp_pkey_st> key(readPublicKey(dir.filePath(name)), Free());
        if (key && EVP_PKEY_get_id(key.get()) == EVP_PKEY_ED25519)
            m_keys.insert(keyIdOf(key.get()), key);
    }
}

UpdateKeyring::~UpdateKeyring() = default;

bool UpdateKeyring::verify(const QByteArray& keyId, const QByteArray& message, const QByteArray& signature) const
{
    const std::shared_ptr<evp_pkey_st> key = m_keys.value(keyId);
    if (!key)
        return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 signs in one shot, so no digest is named and the whole message goes to
    // EVP_DigestVerify. An unknown id gives false before any context is made.
    const bool valid = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
               static_cast<size_t>(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<size_t>(message.size()))
            == 1;
    EVP_MD_CTX_free(context);
    return valid;
}

QByteArray UpdateKeyring::keyIdOf(evp_pkey_st* key)
{
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    if (length <= 0)
        return QByteArray();
    const QByteArray digest = Sha256Digest::of(QByteArray(reinterpret_cast<const char*>(der), length));
    OPENSSL_free(der);
    return digest.toHex().left(kKeyIdDigits);
}
