/*
 * Shows one band's ambient levels as a Qwt bar chart with a dashed vertical marker on the chosen
 * bin. The plot holds no scan state of its own: each bus response goes to FreqScanModel, and
 * apply() carries out the Reaction it returns by refitting the x scale, redrawing the bars, moving
 * the marker and emitting signals for sibling charts and the frequency readout. A click reaches
 * selectAt through the picker and a drag through the canvas event filter; either way the model
 * picks the bin. moveMarkerPosition lets a sibling move the marker without anything being emitted
 * back.
 */
#include "freqscan.h"

#include "getfreqrangemsgresp.h"
#include "getfreqvaluemsgresp.h"
#include "getsystemdatamsgresp.h"
#include "getzonemsgresp.h"
#include "regionusersetting.h"
#include "vantorbus.h"
#include "vantorgetambientresponsemsg.h"

#include <qwt_column_symbol.h>
#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_multi_barchart.h>
#include <qwt_plot_picker.h>

#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace {
// Pixel width of the marker when it is drawn thin, and the least width markerPenWidth returns.
constexpr int kThinMarkerWidth = 2;
// A wide marker covers a bar and a fifth of its neighbours.
constexpr double kMarkerBarsWide = 1.2;
// The y value the marker is set at; as a vertical line it spans the canvas whatever this is.
constexpr double kMarkerY = 30.0;
} // namespace

// The harmonic's number doubles as the band whose ambient responses the model accepts.
FreqScan::FreqScan(const QColor& colour, HarmonicData harmonic, QWidget* parent)
    : QwtPlot(parent)
    , m_model(static_cast<quint8>(harmonic))
{
    setObjectName(QStringLiteral("FreqScan"));
    setWindowTitle(QStringLiteral("Form"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setCanvasBackground(QColor(31, 31, 31));
    canvas()->setMouseTracking(true);
    enableAxis(xBottom, false);
    enableAxis(yLeft, false);
    setAxisScale(yLeft, 0, 255);
    setMaximumSize(195, 45);
    QFont chartFont = font();
    chartFont.setPointSize(11);
    chartFont.setBold(true);
    chartFont.setItalic(true);
    setFont(chartFont);
    // With auto replot off, every visible change needs an explicit replot(), which selectAt,
    // moveMarkerPosition and apply make.
    setAutoReplot(false);
    // No margin inside the canvas: the bins reach its edges, below the range labels.
    plotLayout()->setCanvasMargin(0);

    createBarChart(colour);
    createMarker();
    createPicker();
    // After the picker, so that a drag reaches us first.
    canvas()->installEventFilter(this);
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &FreqScan::onNewRawMsg);
    // Draws the flat bars the model starts with, before any ambient data arrives.
    showBars();
}

int FreqScan::markerPenWidth(int chartWidth, quint8 binCount, bool thinMarker)
{
    const qint8 signedCount = static_cast<qint8>(binCount);
    // No bins yet: no bar to cover.
    if (thinMarker || signedCount <= 0)
        return kThinMarkerWidth;
    // For example, 195 pixels and 40 bins give 195 * 1.2 / 40 = 5.85, truncated to 5; 120 bins
    // give 1.95, raised to 2.
    return std::max(static_cast<int>(chartWidth * kMarkerBarsWide / signedCount), kThinMarkerWidth);
}

void FreqScan::onSelected(const QPointF& point)
{
    selectAt(point.x());
}

void FreqScan::selectAt(double x)
{
    // Empty while the zone is locked or has no bins, and then the touch does nothing.
    const std::optional<int> bin = m_model.touchedBin(x);
    if (!bin)
        return;
    // Peers and the readout are told first; our own marker follows.
    emit setMarkerPosition(*bin);
    emit setFreqValue(m_model.frequencyOfBin(*bin));
    placeMarker(*bin);
    replot();
}

void FreqScan::moveMarkerPosition(int bin)
{
    // Lets the next canvas mouse move pass through instead of reselecting, and nothing is emitted,
    // so two charts do not echo each other.
    m_peerMoved = true;
    placeMarker(bin);
    replot();
}

void FreqScan::onNewRawMsg(const VantorBusMsg& msg)
{
    switch (msg.GetMsgType()) {
    case MsgGetFreqValueResp:
        apply(m_model.takeFrequencyValue(GetFreqValueMsgResp(msg).frequency()));
        break;
    case MsgGetFreqRangeResp:
        apply(m_model.takeRange(GetFreqRangeMsgResp(msg)));
        break;
    case MsgGetZoneResp:
        takeZone(GetZoneMsgResp(msg));
        break;
    case MsgGetSystemDataResp: {
        const GetSystemDataMsgResp systemData(msg);
        // True at most once per sweep, when auto-scan has ended; the system data is still followed
        // afterwards.
        if (m_model.takeScanCompletion(systemData))
            emit finishAutoScan();
        apply(m_model.followSystemData(systemData));
        break;
    }
    case MsgAmbientResponse:
        apply(m_model.takeAmbient(VantorGetAmbientResponseMsg(msg)));
        break;
    default:
        break;
    }
}

bool FreqScan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas() || event->type() != QEvent::MouseMove)
        return QwtPlot::eventFilter(watched, event);
    // One move after a peer's change, or every move while locked, is left to the picker and canvas
    // and clears the flag.
    if (m_peerMoved || m_model.isLocked()) {
        m_peerMoved = false;
        return false;
    }
    // The pixel x becomes a scale value, that is a bin position; returning true keeps this move
    // from the picker.
    selectAt(invTransform(xBottom, static_cast<QMouseEvent*>(event)->pos().x()));
    return true;
}

void FreqScan::createBarChart(const QColor& colour)
{
    m_barChart = new QwtPlotMultiBarChart(QStringLiteral("Freq Scan "));
    m_barChart->setStyle(QwtPlotMultiBarChart::Grouped);
    // One value per group, with bars sized to the canvas width and touching, as spacing and margin
    // are zero.
    m_barChart->setLayoutPolicy(QwtPlotAbstractBarChart::AutoAdjustSamples);
    m_barChart->setSpacing(0);
    m_barChart->setMargin(0);
    // Its margin hint, taken while the chart is still unplaced, squeezes the
    // bins into the middle of the canvas: the bars span the whole width.
    m_barChart->setItemAttribute(QwtPlotItem::Margins, false);
    auto* symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
    symbol->setFrameStyle(QwtColumnSymbol::NoFrame);
    symbol->setLineWidth(3);
    symbol->setPalette(QPalette(colour));
    // Index 0 styles the single value in each bin's group.
    m_barChart->setSymbol(0, symbol);
    m_barChart->attach(this);
}

void FreqScan::createMarker()
{
    m_marker = new QwtPlotMarker();
    m_marker->setLineStyle(QwtPlotMarker::VLine);
    m_marker->setLabelAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_marker->setLabelOrientation(Qt::Vertical);
    m_marker->setLinePen(
        QPen(QBrush(Qt::blue, Qt::SolidPattern), kThinMarkerWidth, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    // Starts on bin 0; takeZone later sets the pen width.
    placeMarker(0);
    m_marker->attach(this);
}

void FreqScan::createPicker()
{
    auto* picker = new QwtPlotPicker(xBottom, yLeft, QwtPicker::VLineRubberBand, QwtPicker::ActiveOnly, canvas());
    // A press and release yields one point, handed to onSelected; the rubber band is a vertical
    // line shown only while active.
    picker->setStateMachine(new QwtPickerClickPointMachine);
    connect(picker, qOverload<const QPointF&>(&QwtPlotPicker::selected), this, &FreqScan::onSelected);
}

void FreqScan::takeZone(const GetZoneMsgResp& zone)
{
    // Zones of regions the user has not selected change nothing, not even the marker width.
    if (!RegionUserSetting().IsSelected(zone.code()))
        return;
    QPen pen = m_marker->linePen();
    // Sized from the whole widget's width and the zone's count before the model takes the zone.
    pen.setWidth(markerPenWidth(width(), zone.histogramChannelCount(), zone.narrowZone()));
    m_marker->setLinePen(pen);
    apply(m_model.takeZone(zone));
}

void FreqScan::apply(const FreqScanModel::Reaction& reaction)
{
    // The scale is refitted before listeners learn the new base and count.
    if (reaction.rangeChanged) {
        fitScaleToBins();
        emit newFreqRange(m_model.base(), m_model.binCount());
    }
    // Only a marker move the model asks for is passed to peers; a quiet-window position stays
    // local.
    if (reaction.markerBin)
        emit setMarkerPosition(*reaction.markerBin);
    if (reaction.announcedFrequency)
        emit setFreqValue(*reaction.announcedFrequency);
    if (reaction.barsChanged)
        showBars();
    // The asked-for bin wins when both bins are set.
    if (const std::optional<int> bin = reaction.markerBin ? reaction.markerBin : reaction.quietMarkerBin)
        placeMarker(*bin);
    // A range change alone does not replot.
    if (reaction.markerBin || reaction.barsChanged || reaction.quietMarkerBin)
        replot();
}

void FreqScan::fitScaleToBins()
{
    // Bin i is the bar centred on i: the first and last bins meet the canvas
    // edges, under the start and end labels, whatever bars the radio sends.
    if (m_model.binCount() == 0)
        setAxisAutoScale(xBottom);
    else
        setAxisScale(xBottom, -0.5, m_model.binCount() - 0.5);
}

void FreqScan::showBars()
{
    QVector<QVector<double>> samples;
    samples.reserve(m_model.bars().size());
    for (double height : m_model.bars())
        samples.append(QVector<double> {height});
    m_barChart->setSamples(samples);
}

void FreqScan::placeMarker(double x)
{
    // x is a bin index in scale units.
    m_marker->setValue(x, kMarkerY);
}
