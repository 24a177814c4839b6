#pragma once

#include <qwt_plot.h>

#include <array>
#include <memory>

class CpuCurve;
class QwtPlotMarker;
class ScrollingTraces;

// Scrolling history of the 2nd and 3rd harmonic and the transmit power over
// 300 samples, with a marker on the highest harmonic sample.
class ChartRecorder : public QwtPlot
{
    Q_OBJECT
public:
    enum RadioData { Rx2Data = 0, Rx3Data = 1, PowerData = 2 };
    Q_ENUM(RadioData)

    static constexpr int kSamples = 300;
    static constexpr int kTraces = 3;

    explicit ChartRecorder(QWidget* parent = nullptr);
    ~ChartRecorder() override;

signals:
    void targetMessage(const QString& text);
    void plotTouched();

public slots:
    void NewHarmonicData(int txPower, int harm2nd, int harm3rd);
    void toggleChartLine(ChartRecorder::RadioData id);
    void setPlotDuration(int ms);
    void IndicateCorrosiveDetected();
    void IndicateSemiconductorDetected();
    // Dims the traces while the readings are out of date.
    void showReadingsStale(bool stale);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Background and traces come from the scrolling image; the peak marker
    // and any other item are drawn over it.
    void drawItems(QPainter* painter, const QRectF& canvasRect, const QwtScaleMap maps[axisCnt]) const override;

private:
    struct Peak
    {
        int trace;
        int index;
    };

    void setUpCanvas();
    void addTraces();
    void addPeakMarker();
    // Ages every trace by one place and finds the highest harmonic sample
    // among the aged ones.
    Peak shiftSamples();
    void takeSample();

    std::array<std::array<double, kSamples>, kTraces> m_samples {};
    std::array<double, kSamples> m_time {};
    int m_count = 0;
    int m_peakRx2 = 0;
    int m_peakRx3 = 0;
    int m_power = 0;
    std::array<CpuCurve*, kTraces> m_curves {};
    QwtPlotMarker* m_peakMarker = nullptr;
    std::unique_ptr<ScrollingTraces> m_traceImage;
    int m_timerId = 0;
};
