#pragma once

#include "freqmodeusersetting.h"
#include "freqscan.h"
#include "freqvalueusersetting.h"
#include "headtypeid.h"
#include "vantorbusmsg.h"

#include <QString>
#include <QWidget>

namespace Ui {
class FrequencyHistogram;
}

// The frequency-scan screen: the ambient levels of the three bands, the
// chosen transmit frequency, and the scans the master runs while it is open.
class FrequencyHistogram : public QWidget
{
    Q_OBJECT
public:
    explicit FrequencyHistogram(QWidget* parent = nullptr);
    ~FrequencyHistogram() override;

    // A range label: megahertz, or gigahertz once the histogram starts at 1 GHz.
    static QString rangeLabelText(int megahertz, quint16 base);
    // The frequency value label, in the unit of the range labels.
    static QString frequencyLabelText(quint32 hertz, quint16 base);

signals:
    void homeSelected();
    void autoMarkerPosition(int bin);

public slots:
    void onNewRawMsg(const VantorBusMsg& msg);
    void on_btnHome_clicked();
    void on_btnRx3_clicked();
    void on_btnRx2_clicked();
    void on_btnTx1_clicked();
    void updateFreqText2(quint32 hertz);
    void on_btnRight_clicked();
    void on_btnLeft_clicked();
    void do_AutoScan_complete();
    void initializeFrequencyValue();
    void on_btnAutoScan_clicked();
    void manualChangeDetected(int dummy);
    void setHeadType(eHeadTypeIdT headType);
    void setNewFreqRange(quint16 base, quint8 binCount);

private:
    FreqScan* addChart(QWidget* host, const QColor& colour, FreqScan::HarmonicData harmonic);
    void connectChart(FreqScan* chart);
    void doTX1ScanMode();
    void doRX2ScanMode();
    void doRX3ScanMode();
    void doAutoScanMode();
    void doSearchMode();
    void checkBandButtons(bool tx1, bool rx2, bool rx3);
    void showRangeLabels(int multiplier);
    void stepFrequency(qint64 delta);
    // The frequency's text and marker bin, without storing or sending it.
    void showFrequency(quint32 hertz);

    Ui::FrequencyHistogram* m_ui;
    FreqScan* m_rx3Chart;
    FreqScan* m_rx2Chart;
    FreqScan* m_tx1Chart;
    FreqValueUserSetting m_freqValueSetting;
    FreqModeUserSetting m_freqModeSetting;
    int m_freqMode = FreqModeAuto;
    int m_markerIndex = 0;
    bool m_autoScanRequested = false;
    quint16 m_base = 0;
    quint8 m_binCount = 0;
};
