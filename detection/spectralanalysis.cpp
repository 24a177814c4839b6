/*
 * Shows the 2nd and 3rd harmonic spectra on one or two Qwt plots, beside the power bar. A
 * single-shot timer paces the cycles: startData requests the 2nd-harmonic FFT block and re-arms
 * the timer. onNewRawMsg collects kSlicesPerSet response slices into that block, then requests the
 * 3rd, and after the 3rd block's slices drawSpectra runs them through SpectrumProcessing and
 * replots. startTimer must be called to begin: it saves the audio mode and may switch to 2nd FM,
 * and the home button stops the timer and restores the saved mode. Settings are read through a
 * fresh setting object each time.
 */
#include "spectralanalysis.h"
#include "ui_spectralanalysis.h"

#include "audiomodeusersetting.h"
#include "fftcorrelateddatarequestmsg.h"
#include "fftcorrelateddatarespmsg.h"
#include "hapticservice.h"
#include "harmonicsanalyzer.h"
#include "meterscale.h"
#include "middleman.h"
#include "muteusersetting.h"
#include "powerlevelusersetting.h"
#include "txpowermodeusersetting.h"
#include "vantorbus.h"
#include "volumeusersetting.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>

namespace {
// Delay before the first request, the longer first cycle, and the steady cycle length.
constexpr int kStartDelayMs = 100;
constexpr int kFirstCycleMs = 2000;
constexpr int kCycleMs = 500;
// One wide plot is 170 pixels; split, two 85-pixel plots sit side by side at x 65 and 150 (65 +
// 85).
constexpr int kPlotX = 65;
constexpr int kSplitPlotX = 150;
constexpr int kPlotY = 5;
constexpr int kPlotHeight = 195;
constexpr int kWidePlotWidth = 170;
constexpr int kNarrowPlotWidth = 85;
constexpr unsigned char kTouchPulseMs = 50;

QString imagePath(const char* name)
{
    return QStringLiteral(":/:/images/images/") + QLatin1String(name);
}

QIcon icon(const char* name)
{
    return QIcon(imagePath(name));
}

// The answer comes back as slices through VantorBus::newMsg.
void requestBlock(FftCorrelatedDataRequestMsg::Harmonic harmonic)
{
    VantorBus::Get()->sendMsg(FftCorrelatedDataRequestMsg(harmonic));
}

// Black window and canvas without a frame. The cast relies on createPlot having installed a
// QwtPlotCanvas.
void blacken(QwtPlot* plot)
{
    plot->setAutoFillBackground(true);
    QPalette palette = plot->palette();
    palette.setColor(QPalette::Window, Qt::black);
    plot->setPalette(palette);
    plot->setCanvasBackground(QBrush(Qt::black));
    static_cast<QwtPlotCanvas*>(plot->canvas())->setFrameStyle(QFrame::NoFrame);
}
} // namespace

SpectralAnalysis::SpectralAnalysis(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::SpectralAnalysis)
    , m_requestTimer(this)
    , m_trace2nd(QStringLiteral("Spectral2nd"))
    , m_trace3rd(QStringLiteral("Spectral3rd"))
    , m_savedAudioMode(AudioModeTone)
    , m_autoPower(imagePath("auto_pwr.png"))
    , m_thresholdRule(imagePath("threshold_rule.png"))
    , m_sliderBar(imagePath("sliderbar.png"))
    , m_powerScale(imagePath("power_scale.png"))
    , m_powerBarBottom(imagePath("power_bar_bottom.png"))
    , m_powerBarFill(imagePath("power_bar_fill.png"))
    , m_powerBarTop(imagePath("power_bar_top.png"))
{
    m_ui->setupUi(this);
    m_ui->btnVolumeDown->setVibrateModuloWhenAutoRepeat(5);
    m_ui->btnVolumeUp->setVibrateModuloWhenAutoRepeat(5);

    // The first plot starts wide; the second is made now but stays hidden until the view is split.
    m_plot1 = createPlot();
    m_plot1->move(kPlotX, kPlotY);
    m_plot1->setFixedSize(kWidePlotWidth, 200);
    m_plot2 = createPlot();
    m_plot2->move(kSplitPlotX, kPlotY);
    m_plot2->setFixedSize(kNarrowPlotWidth, kPlotHeight);
    m_plot2->hide();

    m_trace2nd.setPen(QColor(255, 0, 0), 2, Qt::SolidLine);
    // The alpha of 159 lets the 2nd trace show through where both share one plot.
    m_trace3rd.setPen(QColor(255, 255, 47, 159), 2, Qt::SolidLine);

    // Single shot: startData re-arms it each cycle, so stopping it ends the loop.
    m_requestTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, &SpectralAnalysis::startData);
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &SpectralAnalysis::onNewRawMsg);
    connect(MiddleMan::Get(), &MiddleMan::volumeBarDone, this, &SpectralAnalysis::buttonChange);
    connect(this, &SpectralAnalysis::startVolumeBar, MiddleMan::Get(), &MiddleMan::passVolumeBarStart);
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData, this, &SpectralAnalysis::NewHarmonicData);
}

SpectralAnalysis::~SpectralAnalysis() = default;

QwtPlot* SpectralAnalysis::createPlot()
{
    // The plot is parented to this screen, and setCanvas gives the plot the canvas.
    auto* plot = new QwtPlot(this);
    auto* canvas = new QwtPlotCanvas;
    canvas->setBorderRadius(0);
    canvas->setMouseTracking(true);
    plot->setCanvas(canvas);
    plot->plotLayout()->setCanvasMargin(5);
    plot->plotLayout()->setAlignCanvasToScales(false);
    plot->enableAxis(QwtPlot::xBottom, false);
    plot->enableAxis(QwtPlot::yLeft, false);
    // One x unit per spectrum point; y runs from the floor to -80 dB.
    plot->setAxisScale(QwtPlot::xBottom, 0, SpectrumProcessing::kPoints);
    plot->setAxisScale(QwtPlot::yLeft, SpectrumProcessing::kFloorDb, -80);
    return plot;
}

bool SpectralAnalysis::splitView() const
{
    // The split layout is kept only as the visibility of the second plot.
    return !m_plot2->isHidden();
}

void SpectralAnalysis::startTimer()
{
    AudioModeUserSetting audioMode;
    // Saved so that on_btnHome_clicked can restore it.
    m_savedAudioMode = audioMode.Get();
    // Unless the user already listens to a harmonic, listen to the 2nd.
    if (m_savedAudioMode == AudioModeOff || m_savedAudioMode == AudioModeTone)
        audioMode.Set(AudioModeSecondFm);
    m_requestTimer.start(kStartDelayMs);
}

void SpectralAnalysis::on_pushButton_clicked()
{
    // Splitting narrows the first plot, shows the second and hides the RX toggles; unsplitting
    // reverses this.
    const bool split = !splitView();
    m_plot1->setFixedSize(split ? kNarrowPlotWidth : kWidePlotWidth, kPlotHeight);
    m_plot1->move(kPlotX, kPlotY);
    m_plot2->setVisible(split);
    m_ui->btnRX2->setVisible(!split);
    m_ui->btnRX3->setVisible(!split);
    m_ui->pushButton->setIcon(icon(split ? "h_ry_tb.png" : "h_ry_lr.png"));
}

void SpectralAnalysis::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() != MsgFftCorrelatedDataResp)
        return;
    (m_secondBlock ? m_block3rd : m_block2nd).append(msg.GetPayload());
    // The kSlicesPerSet-th slice completes a block and resets the count.
    if (++m_messageCount < FftCorrelatedDataRespMsg::kSlicesPerSet)
        return;
    m_messageCount = 0;
    // After the 2nd block comes the 3rd request; after the 3rd block comes drawing.
    if (!m_secondBlock) {
        m_secondBlock = true;
        requestBlock(FftCorrelatedDataRequestMsg::ThirdHarmonic);
        return;
    }
    m_secondBlock = false;
    drawSpectra();
}

void SpectralAnalysis::drawSpectra()
{
    blacken(m_plot1);
    blacken(m_plot2);
    showTrace(m_trace2nd, SpectrumProcessing::spectrumOf(m_block2nd, SpectrumProcessing::kOffset2ndDb), m_plot1);
    // attach moves the curve to the chosen plot: the second plot in split view, otherwise beside
    // the 2nd trace.
    showTrace(m_trace3rd, SpectrumProcessing::spectrumOf(m_block3rd, SpectrumProcessing::kOffset3rdDb),
        splitView() ? m_plot2 : m_plot1);
    // Each block is drawn once: slices arriving before the next cycle start a
    // new block instead of being appended behind this one.
    m_block2nd.clear();
    m_block3rd.clear();
    // The second plot is replotted only while it is shown.
    m_plot1->replot();
    if (splitView())
        m_plot2->replot();
}

void SpectralAnalysis::showTrace(QwtPlotCurve& trace, const SpectrumProcessing::Spectrum& spectrum, QwtPlot* plot)
{
    QVector<QPointF> points;
    // Spectrum points 0 to kPoints - 1 become x 0 to kPoints - 1.
    points.reserve(SpectrumProcessing::kPoints);
    for (int index = 0; index < SpectrumProcessing::kPoints; ++index)
        points.append(QPointF(index, spectrum[index]));
    trace.setSamples(points);
    trace.attach(plot);
}

void SpectralAnalysis::NewHarmonicData(int txPower, int, int)
{
    m_powerBarHeight = MeterScale::powerBarHeight(txPower);
    update();
}

void SpectralAnalysis::startData()
{
    // Static, so it is shared by every instance, and only the first cycle of the process waits
    // 2000 ms.
    static bool firstTime = true;
    // A nonzero count means the last cycle ended with a block incomplete; the counters reset and
    // partial data is dropped.
    if (m_messageCount != 0)
        qDebug() << "We have missing Spectral Data messages!!!!";
    m_messageCount = 0;
    m_secondBlock = false;
    requestBlock(FftCorrelatedDataRequestMsg::SecondHarmonic);
    m_block2nd.clear();
    m_block3rd.clear();
    // The radio needs longer for its first data set after start-up.
    m_requestTimer.start(firstTime ? kFirstCycleMs : kCycleMs);
    firstTime = false;
}

void SpectralAnalysis::on_btnVolumeDown_clicked()
{
    if (m_volumeMode) {
        // Each call builds its own setting object.
        VolumeUserSetting().Decrement();
        return;
    }
    MuteUserSetting().Toggle();
    UpdateSettingsIcons();
}

void SpectralAnalysis::on_btnHome_clicked()
{
    // Stopped first, so no further request follows the restored audio mode.
    m_requestTimer.stop();
    AudioModeUserSetting().Set(static_cast<eAudioModeUserSetting>(m_savedAudioMode));
    emit homeSelected();
}

void SpectralAnalysis::on_btnVolumeUp_clicked()
{
    if (m_volumeMode) {
        VolumeUserSetting().Increment();
        return;
    }
    m_volumeMode = true;
    m_ui->btnVolumeDown->setIcon(icon("audio_down.png"));
    m_ui->btnVolumeUp->setIcon(icon("audio_up.png"));
    emit startVolumeBar();
}

void SpectralAnalysis::UpdateSettingsIcons()
{
    // Sets the icon on every call, including each paint outside volume mode.
    m_ui->btnVolumeDown->setIcon(icon(MuteUserSetting().Get() != MuteOff ? "audio_off.png" : "audio_on.png"));
}

void SpectralAnalysis::buttonChange()
{
    UpdateSettingsIcons();
    m_ui->btnVolumeUp->setIcon(icon("audio_change.png"));
    m_volumeMode = false;
}

void SpectralAnalysis::on_btnRX2_clicked()
{
    m_trace2nd.setVisible(!m_trace2nd.isVisible());
}

void SpectralAnalysis::on_btnRX3_clicked()
{
    m_trace3rd.setVisible(!m_trace3rd.isVisible());
}

void SpectralAnalysis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(3, 25, m_sliderBar);
    painter.drawPixmap(36, 35, m_powerScale);
    if (m_powerBarHeight > 0) {
        painter.drawPixmap(13, 203, m_powerBarBottom);
        for (int i = 0; i < m_powerBarHeight; i += 2)
            painter.drawPixmap(13, 201 - i, m_powerBarFill);
    }
    if (m_powerBarHeight > 165)
        painter.drawPixmap(13, 33, m_powerBarTop);
    // The marker and the auto tag share one offset, the tag 7 pixels higher.
    const int marker = MeterScale::markerOffset(PowerLevelUserSetting().Get());
    painter.drawPixmap(3, 201 - marker, m_thresholdRule);
    if (TxPowerModeUserSetting().Get() == TxPowerModeAuto)
        painter.drawPixmap(41, 194 - marker, m_autoPower);
    // The mute icon follows the stored setting, unless the volume is being set.
    if (!m_volumeMode)
        UpdateSettingsIcons();
}

void SpectralAnalysis::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint pos = event->pos();
    // Only x 0 to 50 counts: y 25 to 117 raises, y 118 to 220 lowers, and any other y does
    // nothing.
    if (pos.x() < 0 || pos.x() > 50)
        return;
    if (pos.y() >= 25 && pos.y() <= 117)
        raisePowerLevel();
    else if (pos.y() >= 118 && pos.y() <= 220)
        lowerPowerLevel();
}

void SpectralAnalysis::raisePowerLevel()
{
    HapticService::Get()->OneShotVibrateIfEnabled(kTouchPulseMs);
    PowerLevelUserSetting powerLevel;
    // The transmitter comes back on: fetch a spectrum soon rather than at the end of the cycle.
    if (powerLevel.Get() == 0)
        m_requestTimer.start(kStartDelayMs);
    powerLevel.Increment();
}

void SpectralAnalysis::lowerPowerLevel()
{
    HapticService::Get()->OneShotVibrateIfEnabled(kTouchPulseMs);
    // Lowering leaves the timer as it is.
    PowerLevelUserSetting().Decrement();
}
