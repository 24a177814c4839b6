/*
 * Holds one shared list of the regions the master allows, filled from each zone-list reply on the
 * bus. Get builds the instance on first use; its constructor pre-fills the names and subscribes to
 * every bus message. onNewRawMsg keeps up to kMaxRegions codes, names each one from the fixed
 * table, notes the selected one and emits regionDataAvailable. Screens then read entries by list
 * index and write a choice back through setThisRegionIndex.
 */
#include "regionlistprocessing.h"

#include "getzonelistmsgresp.h"
#include "regionusersetting.h"
#include "vantorbus.h"

#include <QtGlobal>

#include <algorithm>

namespace {
RegionListProcessing* m_pRegionListProcessing = nullptr;

// Pairs a region code with its untranslated display name. QT_TRANSLATE_NOOP only marks the text;
// translation happens where the name is shown.
struct RegionName
{
    u_int8_t code;
    const char* name;
};

const RegionName kRegionNames[] = {
    {0, QT_TRANSLATE_NOOP("RegionListProcessing", "FCC/IC/CE")},
    {1, QT_TRANSLATE_NOOP("RegionListProcessing", "Austria")},
    {2, QT_TRANSLATE_NOOP("RegionListProcessing", "Bulgaria")},
    {3, QT_TRANSLATE_NOOP("RegionListProcessing", "France")},
    {4, QT_TRANSLATE_NOOP("RegionListProcessing", "Germany")},
    {5, QT_TRANSLATE_NOOP("RegionListProcessing", "Hungary")},
    {6, QT_TRANSLATE_NOOP("RegionListProcessing", "Italy")},
    {7, QT_TRANSLATE_NOOP("RegionListProcessing", "Liechtenstein")},
    {8, QT_TRANSLATE_NOOP("RegionListProcessing", "Lithuania")},
    {9, QT_TRANSLATE_NOOP("RegionListProcessing", "Portugal")},
    {10, QT_TRANSLATE_NOOP("RegionListProcessing", "Slovenia")},
    {11, QT_TRANSLATE_NOOP("RegionListProcessing", "Switzerland")},
    {12, QT_TRANSLATE_NOOP("RegionListProcessing", "Japan")},
    {13, QT_TRANSLATE_NOOP("RegionListProcessing", "FCC/IC")},
    {14, QT_TRANSLATE_NOOP("RegionListProcessing", "EUROPE-CE")},
    {15, QT_TRANSLATE_NOOP("RegionListProcessing", "HIGH POWER")},
    {16, QT_TRANSLATE_NOOP("RegionListProcessing", "Brazil")},
    {32, QT_TRANSLATE_NOOP("RegionListProcessing", "EUROPE-CE")},
    {33, QT_TRANSLATE_NOOP("RegionListProcessing", "USA - FCC")},
    {34, QT_TRANSLATE_NOOP("RegionListProcessing", "FULL SPAN")},
    {35, QT_TRANSLATE_NOOP("RegionListProcessing", "RUSSIA")},
    {36, QT_TRANSLATE_NOOP("RegionListProcessing", "BRAZIL")},
};
// Compared by pointer in onNewRawMsg, so every unknown name must be this very pointer.
const char* const kUnknownRegion = QT_TRANSLATE_NOOP("RegionListProcessing", "Unknown");
} // namespace

RegionListProcessing* RegionListProcessing::Get()
{
    if (!m_pRegionListProcessing)
        m_pRegionListProcessing = new RegionListProcessing();
    return m_pRegionListProcessing;
}

RegionListProcessing::RegionListProcessing()
{
    // Entries that no list has filled yet read as an unknown region, never a null name.
    for (int i = 0; i < kMaxRegions; ++i) {
        m_entries[i].listIndex = i;
        m_entries[i].name = kUnknownRegion;
    }
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &RegionListProcessing::onNewRawMsg);
}

const char* RegionListProcessing::regionNameOfCode(u_int8_t code)
{
    const auto found = std::find_if(std::cbegin(kRegionNames), std::cend(kRegionNames),
        [code](const RegionName& region) { return region.code == code; });
    // Linear search over the table; a code that is absent from it, such as 20, reads as unknown.
    return found == std::cend(kRegionNames) ? kUnknownRegion : found->name;
}

const RegionListProcessing::Entry& RegionListProcessing::entry(int i) const
{
    // Shared fallback entry: listIndex -1, code 0 and the unknown name.
    static const Entry kNoRegion {-1, 0, kUnknownRegion};
    return i >= 0 && i < kMaxRegions ? m_entries[i] : kNoRegion;
}

void RegionListProcessing::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() != MsgGetZoneListResp)
        return;
    const GetZoneListMsgResp list(msg);
    const QVector<quint8> codes = list.regionCodes();
    // A reply with 40 codes keeps the first 37. Entries past the new count keep an earlier list's
    // data, because entry() checks only against kMaxRegions.
    m_listCount = std::min(codes.size(), kMaxRegions);
    for (int i = 0; i < m_listCount; ++i) {
        Entry& region = m_entries[i];
        region.code = codes.at(i);
        region.name = regionNameOfCode(region.code);
        // Only a region we know can be the one in force.
        if (region.name != kUnknownRegion && region.code == list.selectedRegion())
            m_currentListIndex = i;
    }
    // A shorter list than before must not leave the index past its end,
    // where the arrows could no longer step from it.
    m_currentListIndex = std::clamp(m_currentListIndex, 0, std::max(m_listCount - 1, 0));
    // Listeners now see an index inside the list. For example, index 4 under a new 3-entry list
    // that lacks the selected code becomes 2, and an empty list gives 0.
    emit regionDataAvailable();
}

void RegionListProcessing::setThisRegionIndex(int i)
{
    if (i < 0 || i >= m_listCount)
        return;
    m_currentListIndex = i;
    RegionUserSetting().Set(static_cast<eRegion>(m_entries[i].code));
}

void RegionListProcessing::setCurrentListIndex(int index)
{
    setThisRegionIndex(index);
}
