#pragma once

#include "powerslider.h"
#include "spectrumprocessing.h"
#include "vantorbusmsg.h"
#include "volumebuttonpair.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <qwt_plot_curve.h>

#include <memory>

class QwtPlot;

namespace Ui {
class SpectralAnalysis;
}

// The spectral screen: while it is open it fetches a block of correlated
// samples of each harmonic from the radio every 500 ms and draws their
// spectra, overlaid in one plot or side by side in two.
class SpectralAnalysis : public QWidget
{
    Q_OBJECT
public:
    explicit SpectralAnalysis(QWidget* parent = nullptr);
    ~SpectralAnalysis() override;

signals:
    void homeSelected();
    void startVolumeBar();

public slots:
    void startTimer();

private slots:
    void on_pushButton_clicked();
    void onNewRawMsg(const VantorBusMsg& msg);
    void NewHarmonicData(int txPower, int harm2nd, int harm3rd);
    void startData();
    void on_btnVolumeDown_clicked();
    void on_btnHome_clicked();
    void on_btnVolumeUp_clicked();
    void UpdateSettingsIcons();
    void buttonChange();
    void on_btnRX2_clicked();
    void on_btnRX3_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QwtPlot* createPlot();
    bool splitView() const;
    void drawSpectra();
    void showTrace(QwtPlotCurve& trace, const SpectrumProcessing::Spectrum& spectrum, QwtPlot* plot);
    void raisePowerLevel();
    void showReadingsStale(bool stale);

    std::unique_ptr<Ui::SpectralAnalysis> m_ui;
    std::unique_ptr<VolumeButtonPair> m_volumeButtons;
    QTimer m_requestTimer;
    // The block the last request asked for; one request at a time, one pair a cycle.
    enum class Awaited { Nothing, Second, Third };

    int m_messageCount = 0;
    Awaited m_awaited = Awaited::Nothing;
    QByteArray m_block2nd;
    QByteArray m_block3rd;
    QwtPlot* m_plot1;
    QwtPlot* m_plot2;
    QwtPlotCurve m_trace2nd;
    QwtPlotCurve m_trace3rd;
    int m_savedAudioMode;
    PowerSlider m_powerSlider;
};
