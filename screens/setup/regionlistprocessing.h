#pragma once

#include "vantorbusmsg.h"

#include <QObject>

#include <array>
#include <sys/types.h>

// The regions the master allows for the attached head, as its last list
// reported them, with their names, and the one in force.
class RegionListProcessing : public QObject
{
    Q_OBJECT
public:
    // The list holds at most this many regions; the rest of a longer list is dropped.
    static constexpr int kMaxRegions = 37;

    static RegionListProcessing* Get();

    // Name of a region code; codes without a name read "Unknown".
    static const char* regionNameOfCode(u_int8_t code);

    Q_INVOKABLE int getRegionListCount() const { return m_listCount; }
    Q_INVOKABLE int getCurrentListIndex() const { return m_currentListIndex; }
    Q_INVOKABLE int getRegionIndex(int i) const { return entry(i).listIndex; }
    Q_INVOKABLE u_int8_t getRegionValue(int i) const { return entry(i).code; }
    Q_INVOKABLE const char* getRegionName(int i) const { return entry(i).name; }

    int getThisRegionIndex(int i) const { return getRegionIndex(i); }
    u_int8_t getThisRegionValue(int i) const { return getRegionValue(i); }
    const char* getThisRegionName(int i) const { return getRegionName(i); }

    // Selects entry i and stores its region (which tells the master);
    // an index outside the list does nothing.
    void setThisRegionIndex(int i);
    Q_INVOKABLE void setCurrentListIndex(int index);

signals:
    void regionDataAvailable();

public slots:
    void onNewRawMsg(const VantorBusMsg& msg);

private:
    struct Entry
    {
        int listIndex = 0;
        u_int8_t code = 0;
        const char* name = nullptr;
    };

    RegionListProcessing();
    // Indices outside the array read as an entry without a region.
    const Entry& entry(int i) const;

    int m_listCount = 0;
    int m_currentListIndex = 0;
    std::array<Entry, kMaxRegions> m_entries;
};
