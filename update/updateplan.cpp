/*
 * Turns the sections a package holds and the reported type codes into an ordered list of
 * write-or-skip steps. kRows lists the sections in a fixed order, each with a jump target. steps
 * walks the rows: a written row jumps to its target, passing over the alternative images after it,
 * while a skipped row falls through to the following one.
 */
#include "updateplan.h"

namespace {
constexpr int kTypeCodeColumn = 17;
constexpr int kTypeCodeLength = 2;

struct Row
{
    UpdateSectionTable::Id id;
    // Where a written row goes on.
    UpdateSectionTable::Id next;
    int skipProgress;
};

// steps uses a row's next id as an index into kRows, so each id must equal its row's position. For
// example, writing Hcc jumps to Key, so Hcc900 gets no step at all.
const Row kRows[] = {
    {UpdateSectionTable::Hcc, UpdateSectionTable::Key, 25},
    {UpdateSectionTable::Hcc900, UpdateSectionTable::Key, 35},
    {UpdateSectionTable::Key, UpdateSectionTable::Rcc, 45},
    {UpdateSectionTable::Key7S6, UpdateSectionTable::Rcc, 45},
    {UpdateSectionTable::Key7S25, UpdateSectionTable::Rcc, 45},
    {UpdateSectionTable::Rcc, UpdateSectionTable::Mst, 45},
    {UpdateSectionTable::Rcc900, UpdateSectionTable::Mst, 55},
    {UpdateSectionTable::Mst, UpdateSectionTable::Bbm, 65},
    {UpdateSectionTable::Bbm, UpdateSectionTable::Hdc, 75},
    {UpdateSectionTable::Hdc, UpdateSectionTable::Count, 85},
};

const QString kHeadWithoutImages = QStringLiteral("04");
const QString kKeypad7S6 = QStringLiteral("02");
const QString kKeypad7S25 = QStringLiteral("03");
} // namespace

QString UpdatePlan::typeCode(const QString& statusText)
{
    // A text of 18 characters or fewer gives an empty code, which isCode rejects.
    if (statusText.size() < kTypeCodeColumn + kTypeCodeLength)
        return QString();
    return statusText.mid(kTypeCodeColumn, kTypeCodeLength);
}

bool UpdatePlan::isCode(const QString& code)
{
    return code.size() == kTypeCodeLength && code.at(0).isDigit() && code.at(1).isDigit();
}

bool UpdatePlan::needsUnknownCode(const UpdateSectionTable& table, const QString& headCode, const QString& keypadCode)
{
    using T = UpdateSectionTable;
    const bool headImages = table.isPresent(T::Hcc) || table.isPresent(T::Hcc900);
    const bool keypadImages = table.isPresent(T::Key) || table.isPresent(T::Key7S6) || table.isPresent(T::Key7S25);
    return (headImages && !isCode(headCode)) || (keypadImages && !isCode(keypadCode));
}

bool UpdatePlan::isWritten(
    UpdateSectionTable::Id id, const UpdateSectionTable& table, const QString& headCode, const QString& keypadCode)
{
    if (!table.isPresent(id))
        return false;
    switch (id) {
    case UpdateSectionTable::Hcc:
    case UpdateSectionTable::Hcc900:
        return headCode != kHeadWithoutImages;
    case UpdateSectionTable::Key:
        // The generic keypad image goes to any keypad reporting neither of the two variant codes,
        // an empty code included.
        return keypadCode != kKeypad7S6 && keypadCode != kKeypad7S25;
    case UpdateSectionTable::Key7S6:
        return keypadCode == kKeypad7S6;
    case UpdateSectionTable::Key7S25:
        return keypadCode == kKeypad7S25;
    default:
        return true;
    }
}

QVector<UpdatePlan::Step> UpdatePlan::steps(
    const UpdateSectionTable& table, const QString& headCode, const QString& keypadCode)
{
    QVector<Step> steps;
    int row = 0;
    while (row < UpdateSectionTable::Count) {
        const Row& current = kRows[row];
        const bool write = isWritten(current.id, table, headCode, keypadCode);
        steps.append({current.id, write, current.skipProgress});
        // Example: a head reporting 04 skips Hcc, then falls to Hcc900 and skips it too, so both
        // get skip steps.
        row = write ? static_cast<int>(current.next) : row + 1;
    }
    return steps;
}
