/*
 * Computes HMAC-SHA1 with OpenSSL's EVP_MAC interface, over a byte array or over a stream read in
 * 4096-byte chunks. The local Mac class sets up a context keyed for SHA1, takes data piece by
 * piece and yields the digest. Its m_ok flag stops later steps once any call fails, so a failure
 * anywhere returns an empty array.
 */
#include "hmacsha1.h"

#include <openssl/evp.h>

#include <memory>

namespace {
constexpr size_t kChunkSize = 4096;

struct MacDeleter
{
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// One HMAC-SHA1 computation fed piece by piece.
class Mac
{
public:
    explicit Mac(const QByteArray& key)
        : m_mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr))
        , m_context(m_mac ? EVP_MAC_CTX_new(m_mac.get()) : nullptr)
    {
        // Writable buffer, as the parameter constructor takes a non-const pointer; size 0 lets
        // OpenSSL take the string's length.
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string("digest", digest, 0),
            OSSL_PARAM_construct_end(),
        };
        m_ok = m_context
            && EVP_MAC_init(m_context.get(), reinterpret_cast<const unsigned char*>(key.constData()),
                   static_cast<size_t>(key.size()), params)
                == 1;
    }

    void update(const char* data, size_t size)
    {
        m_ok = m_ok && EVP_MAC_update(m_context.get(), reinterpret_cast<const unsigned char*>(data), size) == 1;
    }

    QByteArray final()
    {
        QByteArray digest(HmacSha1::kDigestSize, '\0');
        size_t length = 0;
        m_ok = m_ok
            && EVP_MAC_final(m_context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length,
                   static_cast<size_t>(digest.size()))
                == 1
            && length == static_cast<size_t>(HmacSha1::kDigestSize);
        return m_ok ? digest : QByteArray();
    }

private:
    // Declared before m_context, so it exists when the context is built and outlives it on
    // destruction.
    std::unique_ptr<EVP_MAC, MacDeleter> m_mac;
    std::unique_ptr<EVP_MAC_CTX, MacDeleter> m_context;
    bool m_ok = false;
};
} // namespace

QByteArray HmacSha1::Generate(FILE* stream, const QByteArray& key)
{
    Mac mac(key);
    char chunk[kChunkSize];
    for (;;) {
        const size_t count = std::fread(chunk, 1, sizeof chunk, stream);
        mac.update(chunk, count);
        // A short read ends the loop: a 10000-byte stream feeds 4096, 4096 and 1808 bytes.
        if (count < sizeof chunk)
            break;
    }
    // A short read may mean an error rather than the end; only ferror tells them apart.
    if (std::ferror(stream))
        return QByteArray();
    return mac.final();
}

QByteArray HmacSha1::Generate(const QByteArray& data, const QByteArray& key)
{
    Mac mac(key);
    mac.update(data.constData(), static_cast<size_t>(data.size()));
    return mac.final();
}
