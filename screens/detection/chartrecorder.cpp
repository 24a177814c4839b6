#include "chartrecorder.h"

#include "background.h"
#include "chartcanvas.h"
#include "cpucurve.h"
#include "harmonicsanalyzer.h"
#include "meterscale.h"
#include "scrollingtraces.h"
#include "stalereadingsnotice.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QEvent>
#include <QTimerEvent>

#include <algorithm>

namespace {
constexpr int kStartPeriodMs = 65;
constexpr int kCanvasMargin = 20;

struct Trace
{
    const char* title;
    QColor colour;
};

const Trace kTraceStyles[ChartRecorder::kTraces] = {
    {"2nd", Qt::red},
    {"3rd", Qt::yellow},
    {"Power", QColor(0, 159, 0)},
};
} // namespace

ChartRecorder::ChartRecorder(QWidget* parent)
    : QwtPlot(parent)
{
    setAutoReplot(false);
    setUpCanvas();
    enableAxis(xBottom, false);
    enableAxis(yLeft, false);
    setAxisScale(xBottom, 0, kSamples);
    setAxisScale(yLeft, 0, 100);

    auto* background = new Background;
    background->attach(this);
    addTraces();
    m_traceImage = std::make_unique<ScrollingTraces>(
        background, std::vector<const QwtPlotCurve*> {m_curves[PowerData], m_curves[Rx3Data], m_curves[Rx2Data]});
    for (int i = 0; i < kSamples; ++i)
        m_time[i] = kSamples - 1 - i;
    m_timerId = startTimer(kStartPeriodMs);
    addPeakMarker();

    auto* analyzer = HarmonicsAnalyzer::Get();
    connect(analyzer, &HarmonicsAnalyzer::HarmonicData, this, &ChartRecorder::NewHarmonicData);
    connect(analyzer, &HarmonicsAnalyzer::SemiconductorDetected, this, &ChartRecorder::IndicateSemiconductorDetected);
    connect(analyzer, &HarmonicsAnalyzer::CorrosiveDetected, this, &ChartRecorder::IndicateCorrosiveDetected);
}

ChartRecorder::~ChartRecorder() = default;

void ChartRecorder::setUpCanvas()
{
    auto* canvas = new ChartCanvas(this);
    canvas->setBorderRadius(0);
    canvas->setMouseTracking(true);
    canvas->installEventFilter(this);
    // The traces keep their own image; a second one would cost a copy of
    // the whole canvas per sample.
    canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
    setCanvas(canvas);
    plotLayout()->setAlignCanvasToScales(true);
    plotLayout()->setCanvasMargin(kCanvasMargin);
}

void ChartRecorder::showReadingsStale(bool)
{
    for (int t = 0; t < kTraces; ++t)
        m_curves[t]->setPen(StaleReadingsNotice::readingColour(kTraceStyles[t].colour), 2.0, Qt::SolidLine);
    replot();
}

void ChartRecorder::addTraces()
{
    for (int t = 0; t < kTraces; ++t) {
        auto* curve = new CpuCurve(QString::fromLatin1(kTraceStyles[t].title));
        curve->setPen(kTraceStyles[t].colour, 2.0, Qt::SolidLine);
        curve->setRenderHint(QwtPlotItem::RenderAntialiased);
        curve->setZ(curve->z() - t);
        curve->attach(this);
        m_curves[t] = curve;
        curve->setVisible(true);
        replot();
    }
}

void ChartRecorder::addPeakMarker()
{
    m_peakMarker = new QwtPlotMarker(QString());
    m_peakMarker->setSymbol(new QwtSymbol(QwtSymbol::Diamond, QBrush(Qt::blue), QPen(Qt::magenta), QSize(7, 7)));
    m_peakMarker->attach(this);
}

// Keeps the highest value of the period, so that a short echo between two
// samples is not lost.
void ChartRecorder::NewHarmonicData(int txPower, int harm2nd, int harm3rd)
{
    m_peakRx2 = std::max(m_peakRx2, MeterScale::harmonicPercent(harm2nd));
    m_peakRx3 = std::max(m_peakRx3, MeterScale::harmonicPercent(harm3rd));
    m_power = MeterScale::powerPercent(txPower);
}

void ChartRecorder::toggleChartLine(ChartRecorder::RadioData id)
{
    if (id < 0 || id >= kTraces)
        return;
    m_curves[id]->setVisible(!m_curves[id]->isVisible());
}

// The history stays: it is redrawn at the new pace.
void ChartRecorder::setPlotDuration(int ms)
{
    killTimer(m_timerId);
    m_timerId = startTimer(ms);
    m_traceImage->invalidate();
}

void ChartRecorder::IndicateCorrosiveDetected()
{
    emit targetMessage(QStringLiteral("Corrosive"));
}

void ChartRecorder::IndicateSemiconductorDetected()
{
    emit targetMessage(QStringLiteral("Semiconductor"));
}

bool ChartRecorder::eventFilter(QObject* object, QEvent* event)
{
    if (object == canvas() && event->type() == QEvent::MouseButtonPress) {
        emit plotTouched();
        return true;
    }
    return QwtPlot::eventFilter(object, event);
}

void ChartRecorder::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        takeSample();
    else
        QwtPlot::timerEvent(event);
}

ChartRecorder::Peak ChartRecorder::shiftSamples()
{
    // Oldest first and strictly greater: among equal highs the oldest sample
    // wins, and the 2nd trace wins over the 3rd at the same place.
    Peak peak {Rx2Data, 0};
    double best = 0.0;
    for (int n = std::min(m_count, kSamples - 1); n >= 1; --n) {
        for (auto& samples : m_samples)
            samples[n] = samples[n - 1];
        for (int trace : {Rx2Data, Rx3Data}) {
            if (m_samples[trace][n] > best) {
                best = m_samples[trace][n];
                peak = {trace, n};
            }
        }
    }
    return peak;
}

void ChartRecorder::takeSample()
{
    const Peak peak = shiftSamples();
    m_samples[Rx2Data][0] = m_peakRx2;
    m_samples[Rx3Data][0] = m_peakRx3;
    m_samples[PowerData][0] = m_power;
    m_peakRx2 = 0;
    m_peakRx3 = 0;
    if (m_count < kSamples)
        ++m_count;

    for (double& x : m_time)
        x += 1.0;
    // The newest sample is the larger bound: it is drawn at the left edge.
    // The axes are hidden, so the scale needs no ticks worked out.
    setAxisScaleDiv(xBottom, QwtScaleDiv(m_time.front(), m_time.back()));
    for (int t = 0; t < kTraces; ++t)
        m_curves[t]->setRawSamples(m_time.data(), m_samples[t].data(), m_count);
    m_peakMarker->setValue(m_time[peak.index], m_samples[peak.trace][peak.index]);
    // While another screen is shown the history goes on without the redraw:
    // laying out the scales was nearly all the idle program's time. Shown,
    // only the inside of the canvas is painted again: the scales are hidden
    // and laying them out cost more than the traces' new segments.
    if (isVisible())
        canvas()->update(canvas()->contentsRect());
}

void ChartRecorder::showEvent(QShowEvent* event)
{
    QwtPlot::showEvent(event);
    m_traceImage->invalidate();
    replot();
}

void ChartRecorder::drawItems(QPainter* painter, const QRectF& canvasRect, const QwtScaleMap maps[axisCnt]) const
{
    const QwtScaleMap xMap = ScrollingTraces::wholePixelScroll(maps[xBottom]);
    m_traceImage->draw(painter, canvasRect, xMap, maps[yLeft], canvas()->palette().brush(canvas()->backgroundRole()));
    // The peak marker, and whatever else is attached, over the image.
    for (const QwtPlotItem* item : itemList()) {
        if (item->isVisible() && !m_traceImage->holds(item))
            ScrollingTraces::drawItem(painter, item, xMap, maps[item->yAxis()], canvasRect);
    }
}
