// Hands the region list arbitrary zone-list answers, selections and index
// probes: the list never holds more than its 37 entries, every entry reads
// what the answer carried with the name of its own code, and no index, however
// wild, reads outside the list or yields a missing name.
#include "devicepaths.h"
#include "regionlistprocessing.h"
#include "vantorbusmsg.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kEntries = 37;

void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "region list property broken: %s\n", what);
        std::abort();
    }
}

// The names the instrument shows, by code; every other code is "Unknown".
const char* expectedName(quint8 code)
{
    static const char* const kNames[]
        = {"FCC/IC/CE", "Austria", "Bulgaria", "France", "Germany", "Hungary", "Italy", "Liechtenstein", "Lithuania",
            "Portugal", "Slovenia", "Switzerland", "Japan", "FCC/IC", "EUROPE-CE", "HIGH POWER", "Brazil"};
    static const char* const kRegions[] = {"EUROPE-CE", "USA - FCC", "FULL SPAN", "RUSSIA", "BRAZIL"};
    if (code <= 16)
        return kNames[code];
    if (code >= 32 && code <= 36)
        return kRegions[code - 32];
    return nullptr;
}

bool namedAs(const char* name, quint8 code)
{
    const char* expected = expectedName(code);
    return name && std::strcmp(name, expected ? expected : "Unknown") == 0;
}

int storedRegion()
{
    return QSettings().value(QStringLiteral("userSettings/region"), -1).toInt();
}

qint32 indexFrom(const uint8_t* bytes)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<qint32>(value);
}

void probe(const RegionListProcessing& regions, int i)
{
    const char* name = regions.getRegionName(i);
    require(name != nullptr, "every index has a name");
    require(name == regions.getThisRegionName(i) && regions.getRegionIndex(i) == regions.getThisRegionIndex(i)
            && regions.getRegionValue(i) == regions.getThisRegionValue(i),
        "both getter families agree");
    if (i >= 0 && i < kEntries) {
        require(regions.getRegionIndex(i) == i, "an entry's list index is its place");
        // Entries past the list are left from earlier lists, or were never filled.
        require(i >= regions.getRegionListCount() || namedAs(name, regions.getRegionValue(i)),
            "a listed entry is named after its code");
    } else {
        require(regions.getRegionIndex(i) == -1 && regions.getRegionValue(i) == 0 && namedAs(name, 0xFF),
            "an index outside the list reads as no region");
    }
}

void checkList(const RegionListProcessing& regions)
{
    require(regions.getRegionListCount() >= 0 && regions.getRegionListCount() <= kEntries, "at most 37 entries");
    require(regions.getCurrentListIndex() >= 0 && regions.getCurrentListIndex() < kEntries,
        "the current entry is one of the 37");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropDebugLines);
    static QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    QCoreApplication::setOrganizationName(QStringLiteral("QVX"));
    QCoreApplication::setApplicationName(QStringLiteral("VANTOR_2_4"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
    return 0;
}

// Input: records whose first byte picks the kind. A list: the selected region,
// a length and that many codes (cut at the end of the input). A selection or
// a probe: a 32-bit little-endian index.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegionListProcessing& regions = *RegionListProcessing::Get();
    size_t at = 0;
    while (at < size) {
        const int kind = data[at++] % 3;
        if (kind == 0) {
            if (at + 2 > size)
                break;
            const quint8 selected = data[at];
            const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
            const QByteArray codes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + at + 2), int(length));
            at += 2 + length;

            int current = regions.getCurrentListIndex();
            const int count = std::min<int>(codes.size(), kEntries);
            for (int i = 0; i < count; ++i) {
                const quint8 code = static_cast<quint8>(codes[i]);
                if (code == selected && expectedName(code))
                    current = i;
            }
            // A shorter list never leaves the index past its end.
            current = std::clamp(current, 0, std::max(count - 1, 0));
            regions.onNewRawMsg(VantorBusMsg(MsgGetZoneListResp, 69, static_cast<char>(selected), codes));
            require(regions.getRegionListCount() == count, "the list is the answer's first 37 codes");
            require(regions.getCurrentListIndex() == current,
                "the current entry is the last known selected code, within the list");
            for (int i = 0; i < count; ++i)
                require(regions.getRegionValue(i) == static_cast<quint8>(codes[i]), "entry holds its code");
        } else {
            if (at + 4 > size)
                break;
            const int index = indexFrom(data + at);
            at += 4;
            if (kind == 1) {
                const int before = regions.getCurrentListIndex();
                const int storedBefore = storedRegion();
                regions.setThisRegionIndex(index);
                if (index >= 0 && index < regions.getRegionListCount()) {
                    require(regions.getCurrentListIndex() == index, "a listed entry becomes current");
                    require(storedRegion() == regions.getRegionValue(index), "the selected region is stored");
                } else {
                    require(regions.getCurrentListIndex() == before && storedRegion() == storedBefore,
                        "an unlisted index changes nothing");
                }
            } else {
                probe(regions, index);
            }
        }
        checkList(regions);
    }
    for (int i = -1; i <= kEntries; ++i)
        probe(regions, i);
    return 0;
}
