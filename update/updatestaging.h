#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Private staging on the unit's internal storage for what an update takes
// from the card: a file is copied there and hashed as it is copied, so the
// update reads and runs only the bytes it checked. Links, devices, anything
// but a regular file, files over a size cap and files that change while they
// are read are refused.
class UpdateStaging
{
public:
    // The folder, made owner-only on first use.
    static QString folder();
    static QString path(const QString& name);

    // Copies `source` to `name` in the folder and returns the SHA-256 of the
    // bytes copied; empty when refused, unreadable, or `keepGoing` said no.
    static QByteArray copy(
        const QString& source, const QString& name, qint64 maxSize, const std::function<bool()>& keepGoing);
    static void remove(const QString& name);
};
