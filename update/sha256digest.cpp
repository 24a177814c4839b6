/*
 * Computes SHA-256 in pieces over an OpenSSL digest context: the constructor initialises it, add
 * feeds bytes and result finalises it. Any failing OpenSSL call drops the context, so later calls
 * do nothing and result returns an empty array.
 */
#include "sha256digest.h"

#include <openssl/evp.h>

void Sha256Digest::Free::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256Digest::Sha256Digest()
    : m_context(EVP_MD_CTX_new())
{
    if (m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        m_context.reset();
}

Sha256Digest::~Sha256Digest() = default;

void Sha256Digest::add(const char* bytes, qint64 size)
{
    if (m_context && EVP_DigestUpdate(m_context.get(), bytes, static_cast<size_t>(size)) != 1)
        m_context.reset();
}

QByteArray Sha256Digest::result()
{
    QByteArray digest(kSize, '\0');
    unsigned int length = 0;
    if (!m_context
        || EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
        return QByteArray();
    // Dropping the context makes a second result call return empty.
    m_context.reset();
    return digest;
}

QByteArray Sha256Digest::of(const QByteArray& bytes)
{
    Sha256Digest digest;
    digest.add(bytes.constData(), bytes.size());
    return digest.result();
}
