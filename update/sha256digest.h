#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

// SHA-256 of bytes given in pieces, as they are copied.
class Sha256Digest
{
public:
    static constexpr int kSize = 32;

    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;

    void add(const char* bytes, qint64 size);
    // The digest of everything added; the object is spent afterwards.
    QByteArray result();

    static QByteArray of(const QByteArray& bytes);

private:
    struct Free
    {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
};
