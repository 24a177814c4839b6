#pragma once

#include "updatesection.h"

#include <QString>

#include <array>

// The firmware sections an update package may carry, in the order they are
// installed, and what the manifest gave for each.
class UpdateSectionTable
{
public:
    enum Id { Hcc, Hcc900, Key, Key7S6, Key7S25, Rcc, Rcc900, Mst, Bbm, Hdc, Count };
    enum Band { AnyBand, Band24, Band900 };

    struct Kind
    {
        const char* member;
        Band band;
        const char* name;
        quint8 targetCode;
        quint8 receiver;
    };

    static const Kind& kind(Id id);
    // The section a manifest member names on a unit of this band, or -1 when
    // the member is unknown or belongs to the other band.
    static int idForMember(const QString& member, bool band900);

    const UpdateSection& section(Id id) const { return m_sections[id]; }
    UpdateSection& section(Id id) { return m_sections[id]; }
    bool isPresent(Id id) const { return m_sections[id].isPresent(); }

    // Every present section lies whole inside a data area of `available`
    // bytes, has its header, and fits one erase request.
    bool fitsIn(qint64 available) const;

private:
    std::array<UpdateSection, Count> m_sections {};
};
