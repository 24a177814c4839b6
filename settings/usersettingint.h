#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <type_traits>

// One key of the application's settings store bound to a value type. The
// store is the only copy of a value: every read goes to it, so objects of the
// same key, however many and however old, always agree.
template <typename T> class UserSettingInt
{
public:
    virtual ~UserSettingInt() = default;
    UserSettingInt(const UserSettingInt&) = delete;
    UserSettingInt& operator=(const UserSettingInt&) = delete;

    // Text that is not a number reads as 0, an absent key as the default.
    T Get() const { return fromNumber(m_settings.value(m_key, toStored(m_defaultValue)).toLongLong()); }

    virtual void Set(T value) { m_settings.setValue(m_key, toStored(value)); }

    // Values reported by the master: stored without any side effect, so that
    // nothing is echoed back to it.
    virtual void SyncWithMasterValue(unsigned char value) { StoreFromMaster(fromNumber(value)); }
    virtual void SyncWithMasterValue(unsigned int value) { StoreFromMaster(fromNumber(value)); }

    // Written only when it differs from what is stored: the master is asked
    // for its settings every few seconds, and every write rewrites the
    // store's file (flash on the instrument) and redraws the screens.
    void StoreFromMaster(T value)
    {
        if (!Holds(value))
            UserSettingInt::Set(value);
    }
    // True when `value` is what the store holds (not just the default).
    bool Holds(T value) const { return m_settings.contains(m_key) && Get() == value; }

    virtual QString toString() const { return QString::number(static_cast<qlonglong>(Get())); }

    QString key() const { return m_key; }
    T defaultValue() const { return m_defaultValue; }

protected:
    UserSettingInt(const QString& key, T defaultValue)
        : m_key(key)
        , m_defaultValue(defaultValue)
    { }

    // Stores `value` and tells whether the stored value differs from before.
    bool setReportingChange(T value)
    {
        const T before = Get();
        UserSettingInt::Set(value);
        return Get() != before;
    }

private:
    // Narrow integers keep only their low bits; enumerations take the number as it is.
    static T fromNumber(qlonglong number)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<T>(static_cast<int>(number));
        else
            return static_cast<T>(number);
    }

    // 32-bit values are kept signed, as the frequency always has been; reading
    // through a 64-bit number accepts the unsigned form too.
    static QVariant toStored(T value)
    {
        if constexpr (std::is_same_v<T, unsigned int>)
            return static_cast<qint32>(value);
        else
            return static_cast<int>(value);
    }

    const QString m_key;
    const T m_defaultValue;
    QSettings m_settings;
};
