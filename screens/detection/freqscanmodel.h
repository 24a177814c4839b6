#pragma once

#include <QtGlobal>
#include <QVector>

#include <optional>

class GetFreqRangeMsgResp;
class GetSystemDataMsgResp;
class GetZoneMsgResp;
class VantorGetAmbientResponseMsg;

// One band of the frequency scan without any drawing: the bars, the
// selectable range and the frequency the marker stands for, and what each
// message from the master or the radio does to them. The chart widget draws
// it and passes on the announcements a message asks for.
class FreqScanModel
{
public:
    static constexpr quint32 kHzPerBin = 1000000;
    static constexpr int kInitialBarCount = 69;
    static constexpr int kWindowBins = 6;
    static constexpr int kNoWinnerSum = 1000;

    // What a message asks the chart to do, in this order: announce a new
    // range, move the marker to a bin (announcing it), announce a frequency
    // (only when a new range moved it), redraw the bars, or just move the
    // marker (announcing nothing).
    struct Reaction
    {
        bool rangeChanged = false;
        std::optional<int> markerBin;
        std::optional<quint32> announcedFrequency;
        bool barsChanged = false;
        std::optional<int> quietMarkerBin;
    };

    // `band` as in the ambient responses: 0 TX1, 1 RX2, 2 RX3.
    explicit FreqScanModel(quint8 band);

    Reaction takeFrequencyValue(quint32 hertz);
    Reaction takeRange(const GetFreqRangeMsgResp& msg);
    // The caller has checked that the zone is the selected region's.
    Reaction takeZone(const GetZoneMsgResp& msg);
    // True when the system data ends the ambient scan this band took part in.
    bool takeScanCompletion(const GetSystemDataMsgResp& msg);
    Reaction followSystemData(const GetSystemDataMsgResp& msg);
    Reaction takeAmbient(const VantorGetAmbientResponseMsg& msg);

    // The bin under a touch at `x` (bins centred on whole numbers), kept to
    // the selectable bins, or none when the frequency is fixed or no range is
    // known yet.
    std::optional<int> touchedBin(double x) const;
    quint32 frequencyOfBin(int bin) const { return m_base * kHzPerBin + static_cast<quint32>(bin) * kHzPerBin; }
    // Unsigned: a frequency below the first bin gives a bin far off the chart.
    int binOf(quint32 hertz) const { return static_cast<int>((hertz - m_base * kHzPerBin) / kHzPerBin); }

    const QVector<double>& bars() const { return m_bars; }
    int startIndex() const { return m_startIndex; }
    int endIndex() const { return m_endIndex; }
    quint32 startFrequency() const { return m_startFrequency; }
    quint32 endFrequency() const { return m_endFrequency; }
    quint32 currentFrequency() const { return m_currentFrequency; }
    void setCurrentFrequency(quint32 hertz) { m_currentFrequency = hertz; }
    quint32 step() const { return m_step; }
    bool isLocked() const { return m_locked; }
    quint8 binCount() const { return m_binCount; }
    quint16 base() const { return m_base; }

    // Lowest level of all bins, 255 when there are none.
    static quint8 floorLevel(const QVector<quint8>& levels);
    // Centre bin of the window of six bins whose loudest bin is quietest,
    // ties going to the later window; the last full window is never
    // considered, and fewer than seven bins give 0.
    static int quietestWindowMarker(const QVector<quint8>& levels);
    // Bar per bin, lifted off the floor and scaled, plus one closing bar of 1.
    static QVector<double> ambientBars(const QVector<quint8>& levels);
    // Bin whose bars of all bands add up to the smallest sum below 1000,
    // the first of equal sums, 0 when none does. A bin that a band has no
    // bar for has no level and cannot win.
    static int autoScanWinner(const QVector<QVector<double>>& bandBars, int binCount);

private:
    Reaction takeRangeFields(quint32 start, quint32 end, quint16 base, quint8 binCount);
    // 0 until the master has said which frequency it transmits on: a range
    // must not turn that into one of its own and announce it.
    bool frequencyKnown() const { return m_currentFrequency != 0; }
    bool outsideRange() const;
    void resetToStart(Reaction& reaction);
    void followCurrentFrequency(Reaction& reaction) const;

    const quint8 m_band;
    QVector<double> m_bars;
    int m_startIndex = 0;
    int m_endIndex = 1635;
    quint32 m_startFrequency = 840000000;
    quint32 m_endFrequency = 2472000000u;
    quint32 m_currentFrequency = 0;
    quint32 m_step = kHzPerBin;
    bool m_scanDataPending = false;
    bool m_locked = false;
    quint8 m_binCount = 0;
    quint16 m_base = 0;
};
