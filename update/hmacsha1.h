#pragma once

#include <QByteArray>

#include <cstdio>

// The keyed hash that guards an update package.
class HmacSha1
{
public:
    static constexpr int kDigestSize = 20;

    // Digest of everything from the stream's position to its end, read in
    // 4096-byte chunks. Empty when the stream cannot be read to its end, so a
    // card that fails mid-way never matches a stored digest.
    static QByteArray Generate(FILE* stream, const QByteArray& key);
    static QByteArray Generate(const QByteArray& data, const QByteArray& key);
};
