#pragma once

#include <QByteArray>

class UpdateSectionTable;

// The JSON manifest of an update package: one object whose members are
// arrays of integers (offset, length, a third number), one per section.
class UpdateManifest
{
public:
    // Fills `table` with the members this unit's band takes. False when the
    // text is not a JSON object, a member is not an array, or an element is
    // not an integer.
    static bool parse(const QByteArray& text, bool band900, UpdateSectionTable* table);
};
