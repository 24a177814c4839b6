#pragma once

#include <QMap>
#include <QString>

// What a settings profile may bring into the store: the user settings this
// unit knows, each within its own range. The settings only the master grants
// (administrator options, model) stay this unit's; unknown keys, other
// groups, values out of range or not numbers are left out, and so is a
// frequency scan as the operating mode. Profiles are
// small: a file over the size cap is not read at all.
class ProfileImport
{
public:
    static constexpr qint64 kMaxProfileSize = 64 * 1024;

    // The values to store, by key; `tooLarge` tells a refused file apart
    // from an empty or unreadable one.
    static QMap<QString, qlonglong> acceptedValues(const QString& path, bool* tooLarge);
    // Whether `key` may be imported with the text `value`, and its number.
    static bool accepts(const QString& key, const QString& value, qlonglong* number);
};
