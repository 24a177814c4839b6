#pragma once

#include "updatesectiontable.h"

#include <QString>
#include <QVector>

// Which sections an update writes, decided from what the package holds and
// the type codes the head and the keypad controller report: at most one head,
// one keypad and one radio image, then the master, battery-board and
// head-display images.
class UpdatePlan
{
public:
    struct Step
    {
        UpdateSectionTable::Id id;
        bool write;
        // Reported when the step is skipped.
        int skipProgress;
    };

    // The processor's type code: characters 17 and 18 of its status text
    // (empty when the text is too short).
    static QString typeCode(const QString& statusText);
    // The package holds images chosen by a type code that is missing or not
    // a code at all (two digits): nothing may be written by a guess.
    static bool needsUnknownCode(const UpdateSectionTable& table, const QString& headCode, const QString& keypadCode);
    static QVector<Step> steps(const UpdateSectionTable& table, const QString& headCode, const QString& keypadCode);

private:
    static bool isCode(const QString& code);
    static bool isWritten(
        UpdateSectionTable::Id id, const UpdateSectionTable& table, const QString& headCode, const QString& keypadCode);
};
