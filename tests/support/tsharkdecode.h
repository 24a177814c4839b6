#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Runs Debian's tshark with our Lua dissector over a capture and returns the
// fields asked for, one row per frame. tshark keeps its profile under a
// temporary home of its own, so a test writes nothing outside it.
class TsharkDecode
{
public:
    // The tshark on PATH; empty when it is not installed.
    static QString program();
    // Rows of `fields` (tshark field names), or an empty list with the reason
    // in `error`.
    static QList<QStringList> fields(
        const QString& capture, const QString& dissector, const QStringList& fields, QString* error);
};
