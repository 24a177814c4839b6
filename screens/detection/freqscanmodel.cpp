/*
 * Keeps one band's scan state: current frequency, histogram base and bin count, the range's start
 * and end as frequencies and as bin indices relative to base, the step, the lock and the bar
 * heights. Each take or follow method updates this state from one bus response and returns a
 * Reaction naming what the view must refit, redraw, move or announce; the model emits nothing
 * itself. m_scanDataPending links ambient sweeps of this band to takeScanCompletion and to the
 * quiet-window marker.
 */
#include "freqscanmodel.h"

#include "getfreqrangemsgresp.h"
#include "getsystemdatamsgresp.h"
#include "getzonemsgresp.h"
#include "setoperatingmodemsg.h"
#include "vantorgetambientresponsemsg.h"

#include <algorithm>
#include <cmath>

namespace {
// Bar height per level step above the sweep's floor.
constexpr double kBarScale = 12.0;
// Height of a bin with no data, and of the extra bar after the last level.
constexpr double kFlatBar = 1.0;
} // namespace

FreqScanModel::FreqScanModel(quint8 band)
    : m_band(band)
    , m_bars(kInitialBarCount, kFlatBar)
{ }

FreqScanModel::Reaction FreqScanModel::takeFrequencyValue(quint32 hertz)
{
    Reaction reaction;
    // A repeated frequency is ignored, and before any range has a base the value is not even
    // stored.
    if (hertz == m_currentFrequency || m_base == 0)
        return reaction;
    m_currentFrequency = hertz;
    reaction.markerBin = binOf(hertz);
    return reaction;
}

FreqScanModel::Reaction FreqScanModel::takeRange(const GetFreqRangeMsgResp& msg)
{
    Reaction reaction = takeRangeFields(
        msg.lowestFrequency(), msg.highestFrequency(), msg.histogramFirstChannel(), msg.histogramChannelCount());
    if (!frequencyKnown())
        return reaction;
    // The step is set only by takeZone, so until a zone arrives a range always resets to the
    // start.
    if (outsideRange() || m_step == 0)
        resetToStart(reaction);
    else if (m_base != 0)
        followCurrentFrequency(reaction);
    return reaction;
}

FreqScanModel::Reaction FreqScanModel::takeZone(const GetZoneMsgResp& msg)
{
    Reaction reaction = takeRangeFields(
        msg.lowestFrequency(), msg.highestFrequency(), msg.histogramFirstChannel(), msg.histogramChannelCount());
    m_step = msg.frequencyStep();
    // A zone whose start equals its end is a single frequency: touches are refused and drags pass
    // through.
    m_locked = m_startFrequency == m_endFrequency;
    if (!frequencyKnown())
        return reaction;
    if (outsideRange() || m_base == 0)
        resetToStart(reaction);
    else
        followCurrentFrequency(reaction);
    return reaction;
}

bool FreqScanModel::takeScanCompletion(const GetSystemDataMsgResp& msg)
{
    // An auto-scan still running keeps the flag set for a later response.
    if (!m_scanDataPending || msg.systemData().operatingMode == MasterAutoScan)
        return false;
    m_scanDataPending = false;
    return true;
}

FreqScanModel::Reaction FreqScanModel::followSystemData(const GetSystemDataMsgResp& msg)
{
    const SystemDataBlock data = msg.systemData();
    Reaction reaction;
    // The first report only seeds the frequency, without moving the marker.
    if (m_currentFrequency == 0)
        m_currentFrequency = data.freqValue;
    // During auto-scan, or before a base is known, the marker stays where it is.
    if (data.freqValue != m_currentFrequency && data.operatingMode != MasterAutoScan && m_base != 0) {
        m_currentFrequency = data.freqValue;
        reaction.markerBin = binOf(m_currentFrequency);
    }
    return reaction;
}

FreqScanModel::Reaction FreqScanModel::takeAmbient(const VantorGetAmbientResponseMsg& msg)
{
    const QVector<quint8> levels = msg.levels();
    Reaction reaction;
    if (msg.band() == m_band) {
        m_bars = ambientBars(levels);
        reaction.barsChanged = true;
        // The first sweep after the flag was cleared only fills the bars.
        if (msg.followsQuietestWindow() && m_scanDataPending)
            reaction.quietMarkerBin = quietestWindowMarker(levels);
        // Every sweep of this band leaves the flag set until takeScanCompletion clears it.
        m_scanDataPending = true;
    } else if (m_bars.size() != levels.size() + 1) {
        // Another band's bins no longer match ours: ours are stale.
        m_bars = QVector<double>(levels.size() + 1, kFlatBar);
        reaction.barsChanged = true;
    }
    return reaction;
}

std::optional<int> FreqScanModel::touchedBin(double x) const
{
    if (m_locked || m_binCount == 0)
        return std::nullopt;
    // Outside the start and end the frequency chosen is the nearest end's,
    // so the marker goes to that end's bin.
    const int first = std::max(0, m_startIndex);
    const int last = std::max(first, std::min(m_binCount - 1, m_endIndex));
    // For example, 40 bins, start index 3 and end index 35: x = 37.6 rounds to 38 and is held to
    // 35; x = -3 is held to -1, rounds to -1 and becomes 3.
    const double nearest = std::floor(qBound(-1.0, x, double(m_binCount)) + 0.5);
    return qBound(first, static_cast<int>(nearest), last);
}

quint8 FreqScanModel::floorLevel(const QVector<quint8>& levels)
{
    // No levels gives the highest byte, so no level lies below the floor.
    if (levels.isEmpty())
        return 255;
    return *std::min_element(levels.cbegin(), levels.cend());
}

int FreqScanModel::quietestWindowMarker(const QVector<quint8>& levels)
{
    int marker = 0;
    // Above any byte, so the first window is always taken.
    int quietest = 256;
    for (int start = 0; start + kWindowBins < levels.size(); ++start) {
        const auto window = levels.cbegin() + start;
        const int loudest = *std::max_element(window, window + kWindowBins);
        // On equal loudness the later window wins; fewer than kWindowBins + 1 levels leave the
        // marker at 0.
        if (loudest <= quietest) {
            quietest = loudest;
            marker = start + kWindowBins / 2;
        }
    }
    return marker;
}

QVector<double> FreqScanModel::ambientBars(const QVector<quint8>& levels)
{
    const quint8 floor = floorLevel(levels);
    QVector<double> bars;
    bars.reserve(levels.size() + 1);
    for (quint8 level : levels)
        bars.append((level - floor) * kBarScale);
    bars.append(kFlatBar);
    return bars;
}

int FreqScanModel::autoScanWinner(const QVector<QVector<double>>& bandBars, int binCount)
{
    int winner = 0;
    double smallest = kNoWinnerSum;
    // The bin with the lowest height summed over all bands wins; the earliest wins a tie, and 0 is
    // returned when no sum beats kNoWinnerSum.
    for (int bin = 0; bin < binCount; ++bin) {
        double sum = 0.0;
        bool everyBand = true;
        for (const QVector<double>& bars : bandBars) {
            // A band too short for this bin rules the bin out.
            if (bin >= bars.size()) {
                everyBand = false;
                break;
            }
            sum += bars.at(bin);
        }
        if (everyBand && sum < smallest) {
            smallest = sum;
            winner = bin;
        }
    }
    return winner;
}

FreqScanModel::Reaction FreqScanModel::takeRangeFields(quint32 start, quint32 end, quint16 base, quint8 binCount)
{
    Reaction reaction;
    // Only a new base or bin count marks the range changed; the ends are recomputed every time.
    if (base != m_base || binCount != m_binCount) {
        m_base = base;
        m_binCount = binCount;
        reaction.rangeChanged = true;
    }
    // The ends become bin indices relative to base, so a frequency below base gives a negative
    // index.
    m_startIndex = static_cast<int>(start / kHzPerBin) - base;
    m_endIndex = static_cast<int>(end / kHzPerBin) - base;
    m_startFrequency = start;
    m_endFrequency = end;
    return reaction;
}

bool FreqScanModel::outsideRange() const
{
    // Both ends count as inside.
    return m_currentFrequency < m_startFrequency || m_currentFrequency > m_endFrequency;
}

void FreqScanModel::resetToStart(Reaction& reaction)
{
    m_currentFrequency = m_startFrequency;
    // The marker goes to the start bin and the start frequency is announced.
    reaction.markerBin = m_startIndex;
    reaction.announcedFrequency = m_startFrequency;
}

// A frequency inside the new range stays as the user chose it: only a reset
// is announced, so that an answer never sends an older frequency back.
void FreqScanModel::followCurrentFrequency(Reaction& reaction) const
{
    reaction.markerBin = binOf(m_currentFrequency);
}
