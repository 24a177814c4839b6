// Feeds the three charts of the frequency scan the same sequence of frequency,
// range, zone, system-data and ambient messages and touches, as the screen
// does, and checks every reaction and the automatic scan's winner against
// reckonings written here from the message layouts. Payloads are read in
// place from the fuzzer's buffer, so a read past one is an ASan report.
#include "freqscanmodel.h"
#include "getfreqrangemsgresp.h"
#include "getfreqvaluemsgresp.h"
#include "getsystemdatamsgresp.h"
#include "getzonemsgresp.h"
#include "mastermode.h"
#include "vantorgetambientresponsemsg.h"

#include <QByteArray>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// Frequencies arrive in hertz, while bases and bin indices count whole megahertz.
constexpr quint32 kMHz = 1000000;
// One model per band, built with its band number, which ambient messages are matched against.
constexpr int kBands = 3;

void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

// Aborts so libFuzzer records the input, after naming the failed property.
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "frequency scan property broken: %s\n", what);
        std::abort();
    }
}

// A missing byte reads 0, as on the bus.
quint32 field(const QByteArray& payload, int offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        const int at = offset + i;
        const quint32 byte = at < payload.size() ? static_cast<quint8>(payload[at]) : 0u;
        // Little-endian: bytes 0x10 0x27 give 0x2710 = 10000. If only two of four bytes are
        // present, the upper two read 0.
        value |= byte << (8 * i);
    }
    return value;
}

// Bin of a frequency as the chart counts: from the base, in whole megahertz,
// a frequency below the base wrapping round as a 32-bit number does.
int binFrom(quint32 hertz, quint16 base)
{
    // The base times kMHz can exceed 32 bits, so it is reduced mod 2^32 first. For hertz 5,000,000
    // and base 3 the result is 2,000,000, which is bin 2. For hertz 1,000,000 and base 2 it wraps
    // to 4,293,967,296, which is bin 4293, not -1.
    const quint64 below
        = (quint64(hertz) + (quint64(1) << 32) - (quint64(base) * kMHz) % (quint64(1) << 32)) % (quint64(1) << 32);
    // The quotient is below 4295, so it fits an int.
    return static_cast<int>(below / kMHz);
}

// Later window wins a tie: walking backwards, only a strictly quieter one replaces it.
int expectedQuietMarker(const QByteArray& levels)
{
    // With fewer than 7 levels no window is examined and the marker stays 0.
    int marker = 0;
    // Above any byte level, so the first window examined always sets the marker.
    int quietest = 1 << 30;
    // Starts run from size-7 down to 0, each window spanning six levels. With 8 levels the starts
    // are 1 and 0.
    for (int start = levels.size() - 7; start >= 0; --start) {
        int loudest = 0;
        for (int i = start; i < start + 6; ++i)
            loudest = std::max(loudest, int(static_cast<quint8>(levels[i])));
        if (loudest < quietest) {
            quietest = loudest;
            // The marker is the window's fourth level. A window starting at 1 marks 4.
            marker = start + 3;
        }
    }
    return marker;
}

// Mirrors the automatic scan: the bin whose three band heights sum lowest. Bins past any band's
// bars are skipped.
int expectedWinner(const std::array<QVector<double>, kBands>& bars, int binCount)
{
    int winner = 0;
    // A sum must be below kNoWinnerSum to count. If none is, the winner stays 0.
    double best = FreqScanModel::kNoWinnerSum;
    for (int bin = 0; bin < binCount; ++bin) {
        if (std::any_of(bars.cbegin(), bars.cend(), [bin](const QVector<double>& b) { return bin >= b.size(); }))
            continue;
        const double sum = bars[0][bin] + bars[1][bin] + bars[2][bin];
        // The strict comparison lets the earliest bin keep a tie.
        if (sum < best) {
            best = sum;
            winner = bin;
        }
    }
    return winner;
}

// What one chart must look like after any message.
struct Expected
{
    // Hertz. 0 means no frequency has been taken yet.
    quint32 current = 0;
    // Megahertz of bin 0. While it is 0, frequency values and system-data changes are ignored.
    quint16 base = 0;
    quint8 binCount = 0;
    // Only a zone changes it. A range arriving while it is 0 resets the frequency to the start.
    quint32 step = FreqScanModel::kHzPerBin;
    // Set by an ambient sweep of the own band. Cleared when system data reports a mode other than
    // auto scan.
    bool pending = false;
    // True after a zone whose start equals its end. It blocks touches.
    bool locked = false;
};

// Each handler recomputes an Expected mirror from the raw payload bytes, feeds the same message to
// all three models, and compares each model's state and returned Reaction with the mirror.
class Charts
{
public:
    Charts()
        : m_models {FreqScanModel(0), FreqScanModel(1), FreqScanModel(2)}
    { }

    void frequencyValue(const QByteArray& payload);
    void range(const QByteArray& payload);
    void zone(const QByteArray& payload);
    void systemData(const QByteArray& payload);
    void ambient(const QByteArray& payload);
    void touch(const QByteArray& payload) const;
    void autoScan() const;

private:
    // Checks the three outcomes for the frequency after a range or zone: still unknown, reset to
    // the start, or kept.
    void checkKeepOrReset(int band, const FreqScanModel::Reaction& reaction, quint32 before, bool reset) const;

    std::array<FreqScanModel, kBands> m_models;
    std::array<Expected, kBands> m_expected {};
};

void Charts::frequencyValue(const QByteArray& payload)
{
    const GetFreqValueMsgResp msg(VantorBusMsg(MsgGetFreqValueResp, 69, 0, payload));
    // Bytes 0 to 3, with missing bytes reading 0, as the message would.
    const quint32 hertz = field(payload, 0, 4);
    for (int band = 0; band < kBands; ++band) {
        Expected& e = m_expected[band];
        const FreqScanModel::Reaction reaction = m_models[band].takeFrequencyValue(msg.frequency());
        // A repeated value or an unknown base leaves the frequency and the marker untouched.
        const bool moves = hertz != e.current && e.base != 0;
        if (moves)
            e.current = hertz;
        require(m_models[band].currentFrequency() == e.current, "frequency value taken when it moves");
        require(reaction.markerBin.has_value() == moves, "marker moves only with the frequency");
        // For hertz 433,920,000 and base 430, the marker must be bin 3.
        require(!moves || *reaction.markerBin == binFrom(hertz, e.base), "marker at the frequency's bin");
        require(
            !reaction.rangeChanged && !reaction.announcedFrequency && !reaction.barsChanged && !reaction.quietMarkerBin,
            "a frequency value only moves the marker");
    }
}

void Charts::checkKeepOrReset(int band, const FreqScanModel::Reaction& reaction, quint32 before, bool reset) const
{
    const FreqScanModel& model = m_models[band];
    const quint32 start = model.startFrequency();
    // An unknown frequency is never set by a range or zone.
    if (before == 0) {
        require(model.currentFrequency() == 0, "an unknown frequency stays unknown");
        require(!reaction.markerBin && !reaction.announcedFrequency, "an unknown frequency is not announced");
        return;
    }
    if (reset) {
        // On reset the model jumps to the new start and marks its index.
        require(model.currentFrequency() == start, "reset goes to the start");
        require(reaction.markerBin == std::optional<int>(model.startIndex()), "reset marks the start index");
        require(reaction.announcedFrequency == std::optional<quint32>(start), "reset announces the start");
        return;
    }
    require(model.currentFrequency() == before, "kept frequency unchanged");
    require(before >= start && before <= model.endFrequency(), "kept frequency inside the range");
    // A kept frequency with base 0 gets no marker, since bins count from the base.
    if (model.base() == 0) {
        require(!reaction.markerBin && !reaction.announcedFrequency, "no base, no marker");
    } else {
        require(reaction.markerBin == std::optional<int>(binFrom(before, model.base())), "kept marker at its bin");
        require(!reaction.announcedFrequency, "kept frequency not announced");
    }
}

void Charts::range(const QByteArray& payload)
{
    const GetFreqRangeMsgResp msg(VantorBusMsg(MsgGetFreqRangeResp, 69, 0, payload));
    // Range layout: start at 0 to 3, end at 4 to 7, base at 8 to 9, bin count at 10.
    const quint32 start = field(payload, 0, 4);
    const quint32 end = field(payload, 4, 4);
    const quint16 base = static_cast<quint16>(field(payload, 8, 2));
    const quint8 count = static_cast<quint8>(field(payload, 10, 1));
    for (int band = 0; band < kBands; ++band) {
        Expected& e = m_expected[band];
        FreqScanModel& model = m_models[band];
        const quint32 before = e.current;
        const FreqScanModel::Reaction reaction = model.takeRange(msg);
        // Only the base and the bin count decide rangeChanged. The start and end do not.
        require(reaction.rangeChanged == (base != e.base || count != e.binCount), "range announced when it changes");
        e.base = base;
        e.binCount = count;
        require(model.base() == base && model.binCount() == count, "range fields");
        require(model.startFrequency() == start && model.endFrequency() == end, "range frequencies");
        // Indices may be negative: a start of 429,500,000 with base 430 gives 429 - 430 = -1.
        require(model.startIndex() == int(start / kMHz) - base && model.endIndex() == int(end / kMHz) - base,
            "range indices");
        // A range resets for a frequency outside it, or while the step is still 0.
        checkKeepOrReset(band, reaction, before, before < start || before > end || e.step == 0);
        // Copied back so the mirror holds whichever frequency the model kept or reset to.
        e.current = model.currentFrequency();
        require(model.isLocked() == e.locked && model.step() == e.step, "a range leaves lock and step alone");
        require(!reaction.barsChanged && !reaction.quietMarkerBin, "a range leaves the bars alone");
    }
}

void Charts::zone(const QByteArray& payload)
{
    const GetZoneMsgResp msg(VantorBusMsg(MsgGetZoneResp, 69, 33, payload));
    // Zone layout: start, end and step at 0, 4 and 8, base at 14 to 15, bin count at 16. Bytes 12
    // to 13 are not read here.
    const quint32 start = field(payload, 0, 4);
    const quint32 end = field(payload, 4, 4);
    const quint32 step = field(payload, 8, 4);
    const quint16 base = static_cast<quint16>(field(payload, 14, 2));
    const quint8 count = static_cast<quint8>(field(payload, 16, 1));
    for (int band = 0; band < kBands; ++band) {
        Expected& e = m_expected[band];
        FreqScanModel& model = m_models[band];
        const quint32 before = e.current;
        const FreqScanModel::Reaction reaction = model.takeZone(msg);
        require(reaction.rangeChanged == (base != e.base || count != e.binCount), "zone announced when it changes");
        e.base = base;
        e.binCount = count;
        e.locked = start == end;
        e.step = step;
        require(model.isLocked() == e.locked, "locked when the zone is one frequency");
        require(model.step() == e.step, "zone step");
        require(model.startFrequency() == start && model.endFrequency() == end, "zone frequencies");
        require(model.startIndex() == int(start / kMHz) - base && model.endIndex() == int(end / kMHz) - base,
            "zone indices");
        // A zone resets on a base of 0 where a range resets on a step of 0.
        checkKeepOrReset(band, reaction, before, before < start || before > end || base == 0);
        e.current = model.currentFrequency();
        require(!reaction.barsChanged && !reaction.quietMarkerBin, "a zone leaves the bars alone");
    }
}

void Charts::systemData(const QByteArray& payload)
{
    const GetSystemDataMsgResp msg(VantorBusMsg(MsgGetSystemDataResp, 69, 0, payload));
    // System data carries the mode at byte 4 and the frequency at bytes 8 to 11.
    const quint8 mode = static_cast<quint8>(field(payload, 4, 1));
    const quint32 hertz = field(payload, 8, 4);
    for (int band = 0; band < kBands; ++band) {
        Expected& e = m_expected[band];
        FreqScanModel& model = m_models[band];
        // Completion fires once per sweep, because pending is cleared on it.
        const bool completes = e.pending && mode != MasterAutoScan;
        require(model.takeScanCompletion(msg) == completes, "scan completes on the first other mode");
        if (completes)
            e.pending = false;
        // The first known frequency is taken even during auto scan or without a base, without a
        // marker.
        if (e.current == 0)
            e.current = hertz;
        // While auto scan runs, a changed frequency is not followed.
        const bool moves = hertz != e.current && mode != MasterAutoScan && e.base != 0;
        if (moves)
            e.current = hertz;
        // The mirror follows the model's order: completion first, then the frequency.
        const FreqScanModel::Reaction reaction = model.followSystemData(msg);
        require(model.currentFrequency() == e.current, "system data frequency followed");
        require(reaction.markerBin.has_value() == moves, "system data moves the marker only on a change");
        require(!moves || *reaction.markerBin == binFrom(hertz, e.base), "system data marker at its bin");
        require(!reaction.announcedFrequency && !reaction.rangeChanged && !reaction.barsChanged,
            "system data announces nothing");
    }
}

void Charts::ambient(const QByteArray& payload)
{
    const VantorGetAmbientResponseMsg msg(VantorBusMsg(MsgAmbientResponse, 69, 0, payload));
    // Byte 0 is the follow flag and byte 1 the band. The levels start at byte 2.
    const QByteArray levels = payload.mid(2);
    const quint8 sweepBand = static_cast<quint8>(field(payload, 1, 1));
    const bool sweepFlag = field(payload, 0, 1) == 1;
    // An empty level list leaves the floor at 255.
    int floor = 255;
    for (char level : levels)
        floor = std::min(floor, int(static_cast<quint8>(level)));
    // The static helpers do not depend on a band, so they are checked once.
    require(FreqScanModel::floorLevel(msg.levels()) == floor, "floor is the lowest level");
    require(FreqScanModel::quietestWindowMarker(msg.levels()) == expectedQuietMarker(levels), "quietest window");

    for (int band = 0; band < kBands; ++band) {
        Expected& e = m_expected[band];
        FreqScanModel& model = m_models[band];
        const int barsBefore = model.bars().size();
        const FreqScanModel::Reaction reaction = model.takeAmbient(msg);
        const QVector<double>& bars = model.bars();
        require(bars.size() == levels.size() + 1, "one bar per bin and a closing bar");
        require(bars.last() == 1.0, "closing bar of 1");
        if (sweepBand == band) {
            for (int i = 0; i < levels.size(); ++i)
                require(bars[i] == (static_cast<quint8>(levels[i]) - floor) * 12.0, "bar is level over floor");
            require(reaction.barsChanged, "own band redraws");
            // The flag byte must be exactly 1, and the band must already have swept once.
            const bool follows = sweepFlag && e.pending;
            require(reaction.quietMarkerBin.has_value() == follows, "quiet marker from the second sweep");
            if (follows) {
                require(*reaction.quietMarkerBin == expectedQuietMarker(levels), "quiet marker");
                require(
                    *reaction.quietMarkerBin < bars.size() - 1 || levels.size() < 7, "quiet marker inside the bins");
            }
            // Set after the check, so a band's first sweep never gives a quiet marker.
            e.pending = true;
        } else {
            // Another band's bars are flattened to 1.0 only when their count no longer matches
            // levels + 1.
            const bool flattens = barsBefore != levels.size() + 1;
            require(reaction.barsChanged == flattens, "other band flattens only mismatched bars");
            if (flattens)
                require(std::all_of(bars.cbegin(), bars.cend(), [](double h) { return h == 1.0; }), "flat bars");
            require(!reaction.quietMarkerBin, "other band moves no marker");
        }
        require(!reaction.markerBin && !reaction.announcedFrequency && !reaction.rangeChanged,
            "ambient data leaves the frequency alone");
        // 255 * 12 = 3060 is the tallest bar a byte level can give.
        require(std::all_of(bars.cbegin(), bars.cend(), [](double h) { return h >= 0.0 && h <= 255 * 12.0; }),
            "bar heights within the level scale");
    }
}

void Charts::touch(const QByteArray& payload) const
{
    // Signed 16-bit from bytes 0 to 1 in eighths of a bin, so x runs from -4096 to about 4095.9.
    const double x = static_cast<qint16>(field(payload, 0, 2)) / 8.0;
    for (const FreqScanModel& model : m_models) {
        const std::optional<int> bin = model.touchedBin(x);
        require(bin.has_value() == (!model.isLocked() && model.binCount() != 0), "touch only when movable");
        if (bin) {
            const int first = std::max(0, model.startIndex());
            // Selectable bins run from max(0, startIndex) to min(binCount - 1, endIndex), never
            // below the first.
            const int last = std::max(first, std::min(model.binCount() - 1, model.endIndex()));
            // Rounds half up: 2.5 gives 3 and -0.5 gives 0.
            const int under = int(std::floor(x + 0.5));
            require(*bin >= first && *bin <= last, "touch inside the selectable bins");
            // With first 2, last 10 and x 11.6, the bin under the touch is 12, clamped to 10.
            require(*bin == std::min(std::max(under, first), last), "touch takes the bin under it");
        }
    }
}

void Charts::autoScan() const
{
    // The model's winner takes a QVector of band bars. The array form feeds the reckoning here.
    const std::array<QVector<double>, kBands> bars {m_models[0].bars(), m_models[1].bars(), m_models[2].bars()};
    const QVector<QVector<double>> bandBars {bars[0], bars[1], bars[2]};
    // Every range and zone goes to all three models, so band 0's bin count serves all of them.
    const int binCount = m_models[0].binCount();
    const int winner = FreqScanModel::autoScanWinner(bandBars, binCount);
    // 0 also means no winner.
    require(winner == 0 || (winner > 0 && winner < binCount), "winner inside the bin range or none");
    require(winner == expectedWinner(bars, binCount), "winner has the smallest sum");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropDebugLines);
    return 0;
}

// Input: records of a kind byte (frequency value, range, zone, system data,
// ambient, touch), a length byte and that many payload bytes (cut at the end
// of the input). The winner is checked after every ambient record and at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh set of charts for each input, so no state carries between inputs.
    Charts charts;
    size_t at = 0;
    // A record needs at least its kind and length bytes.
    while (at + 2 <= size) {
        // Modulo 6 maps every byte value to a kind. Kinds 5 and above are touches.
        const int kind = data[at] % 6;
        // The length byte is cut to the bytes left, so the last record may be short.
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char*>(data + at + 2), int(length));
        at += 2 + length;
        switch (kind) {
        case 0:
            charts.frequencyValue(payload);
            break;
        case 1:
            charts.range(payload);
            break;
        case 2:
            charts.zone(payload);
            break;
        case 3:
            charts.systemData(payload);
            break;
        case 4:
            charts.ambient(payload);
            // The winner is rechecked after each ambient message, since only ambient data changes
            // bars.
            charts.autoScan();
            break;
        default:
            charts.touch(payload);
            break;
        }
    }
    // The winner is checked even when no ambient record came. Then every bin is skipped and the
    // winner must be 0.
    charts.autoScan();
    return 0;
}
