#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

struct evp_pkey_st;

// The public keys whose signatures the unit accepts for updates: every PEM
// file of a folder on the read-only root.
class UpdateKeyring
{
public:
    explicit UpdateKeyring(const QString& folder);
    ~UpdateKeyring();
    UpdateKeyring(const UpdateKeyring&) = delete;
    UpdateKeyring& operator=(const UpdateKeyring&) = delete;

    bool isEmpty() const { return m_keys.isEmpty(); }
    bool knows(const QByteArray& keyId) const { return m_keys.contains(keyId); }
    // True when the key named `keyId` signed exactly `message`.
    bool verify(const QByteArray& keyId, const QByteArray& message, const QByteArray& signature) const;

    // First 16 hex digits of the SHA-256 of the key's DER public form.
    static QByteArray keyIdOf(evp_pkey_st* key);

private:
    struct Free
    {
        void operator()(evp_pkey_st* key) const;
    };
    QMap<QByteArray, std::shared_ptr<evp_pkey_st>> m_keys;
};
