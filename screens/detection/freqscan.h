#pragma once

#include "freqscanmodel.h"
#include "vantorbusmsg.h"

#include <qwt_plot.h>

#include <QColor>
#include <QPointF>

class GetZoneMsgResp;
class QwtPlotMarker;
class QwtPlotMultiBarChart;

// One band of the frequency scan as a bar chart of the ambient levels, with
// a marker on the chosen frequency that the user moves by touch or drag.
class FreqScan : public QwtPlot
{
    Q_OBJECT
public:
    enum HarmonicData { Tx1Harmonic = 0, Rx2Harmonic = 1, Rx3Harmonic = 2 };

    FreqScan(const QColor& colour, HarmonicData harmonic, QWidget* parent = nullptr);

    const FreqScanModel& model() const { return m_model; }
    void setCurrentFrequency(quint32 hertz) { m_model.setCurrentFrequency(hertz); }

    // About one bar wide; a thin line where the zone asks for it. The zone
    // sends the count as a signed byte, so 128 bins or more draw thin too.
    static int markerPenWidth(int chartWidth, quint8 binCount, bool thinMarker);

signals:
    void setMarkerPosition(int bin);
    void setFreqValue(quint32 hertz);
    void finishAutoScan();
    void newFreqRange(quint16 base, quint8 binCount);

public slots:
    void onSelected(const QPointF& point);
    void moveMarkerPosition(int bin);
    void onNewRawMsg(const VantorBusMsg& msg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createBarChart(const QColor& colour);
    void createMarker();
    void createPicker();
    void takeZone(const GetZoneMsgResp& zone);
    void selectAt(double x);
    void apply(const FreqScanModel::Reaction& reaction);
    void fitScaleToBins();
    void showBars();
    void placeMarker(double x);

    FreqScanModel m_model;
    QwtPlotMultiBarChart* m_barChart = nullptr;
    QwtPlotMarker* m_marker = nullptr;
    // A sibling chart moved our marker: the drag that follows is not ours.
    bool m_peerMoved = false;
};
