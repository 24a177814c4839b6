/*
 * Holds the fixed description of each section kind, indexed by Id, and a table of the sections one
 * package carries. idForMember maps a manifest member name to its Id, refusing an entry tied to
 * the unit's other band. fitsIn checks every present section against the size of a data area.
 */
#include "updatesectiontable.h"

#include "seteeprommsgreq.h"
#include "vantorbusmsgtype.h"

namespace {
// One entry per Id, in the enum's order, so kKinds[id] is the kind of id; a new Id needs an entry
// at the same place.
const UpdateSectionTable::Kind kKinds[UpdateSectionTable::Count] = {
    {"ha24", UpdateSectionTable::Band24, "HCC", 0x20, NodeHead},
    {"ha900", UpdateSectionTable::Band900, "HCC900", 0x20, NodeHead},
    {"ka", UpdateSectionTable::AnyBand, "KEY", 0x20, NodeKeypad},
    {"ka_any_xc7s6", UpdateSectionTable::AnyBand, "KEY_7S6", 0x20, NodeKeypad},
    {"ka_any_xc7s25", UpdateSectionTable::AnyBand, "KEY_7S25", 0x20, NodeKeypad},
    {"radio24", UpdateSectionTable::Band24, "RCC", 0x49, NodeHead},
    {"radio900", UpdateSectionTable::Band900, "RCC900", 0x49, NodeHead},
    {"master", UpdateSectionTable::AnyBand, "MST", 0x50, NodeHead},
    {"OR2BA", UpdateSectionTable::AnyBand, "BBM", 0x56, NodeHead},
    {"OR2HA", UpdateSectionTable::AnyBand, "HDC", 0x54, NodeHead},
};
} // namespace

const UpdateSectionTable::Kind& UpdateSectionTable::kind(Id id)
{
    return kKinds[id];
}

int UpdateSectionTable::idForMember(const QString& member, bool band900)
{
    // AnyBand never equals otherBand, so those entries match on either unit. E.g. "radio900" on a
    // 2.4 unit: otherBand is Band900, so -1.
    const Band otherBand = band900 ? Band24 : Band900;
    for (int id = 0; id < Count; ++id) {
        // Member names are all distinct and compared case-sensitively, so the first match decides,
        // even when it is refused for its band.
        if (member == QLatin1String(kKinds[id].member))
            return kKinds[id].band == otherBand ? -1 : id;
    }
    return -1;
}

bool UpdateSectionTable::fitsIn(qint64 available) const
{
    for (const UpdateSection& section : m_sections) {
        if (!section.isPresent())
            continue;
        // Written as offset > available - length rather than offset + length > available, so the
        // sum cannot overflow; length <= available is tested first, so the subtraction cannot go
        // negative. E.g. available 1000, offset 900, length 200: 900 > 800, refused.
        if (section.offset < 0 || section.length < UpdateSection::kHeaderSize || section.length > available
            || section.offset > available - section.length || section.eraseBlocks() > SetEepromMsgReq::kMaxEraseBlocks)
            return false;
    }
    return true;
}
