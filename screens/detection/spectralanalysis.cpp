/*
 * Runs the spectral screen. On a repeating single-shot timer it asks the radio bus for a set of
 * correlated-data slices of the second harmonic, then of the third, and appends each slice's
 * payload to a block per harmonic. Once both sets are complete, SpectrumProcessing turns the
 * blocks into spectra, which are drawn overlaid on one plot or side by side on two. m_awaited and
 * m_messageCount carry the state between the timer and the bus handler, and only one request is
 * outstanding at a time. startTimer begins the cycle, and the home button ends it and restores the
 * audio mode saved there.
 */
#include "spectralanalysis.h"

#include "ui_spectralanalysis.h"

#include "audiomodeusersetting.h"
#include "fftcorrelateddatarequestmsg.h"
#include "fftcorrelateddatarespmsg.h"
#include "harmonicsanalyzer.h"
#include "imageicon.h"
#include "middleman.h"
#include "powerlevelusersetting.h"
#include "stalereadingsnotice.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>

namespace {
// Delay before a request when the screen opens or the transmitter comes back on; startData then
// waits kFirstCycleMs once and kCycleMs afterwards.
constexpr int kStartDelayMs = 100;
constexpr int kFirstCycleMs = 2000;
constexpr int kCycleMs = 500;
// Plot geometry in pixels: 65 + 85 = 150, so in split view the narrow first plot ends where the
// second begins.
constexpr int kPlotX = 65;
constexpr int kSplitPlotX = 150;
constexpr int kPlotY = 5;
constexpr int kPlotHeight = 195;
constexpr int kWidePlotWidth = 170;
constexpr int kNarrowPlotWidth = 85;
// The automatic-power tag stands right of the track, between it and the plots.
const PowerSlider::Layout kPowerSliderLayout {QPoint(3, 25), 41, QRect(QPoint(0, 25), QPoint(50, 220))};

// Builds a path into the application's Qt resources for the named image file.
QString imagePath(const char* name)
{
    return QStringLiteral(":/:/images/images/") + QLatin1String(name);
}

// Sends a request for one set of slices of the given harmonic; the answers arrive as
// MsgFftCorrelatedDataResp messages handled by onNewRawMsg.
void requestBlock(FftCorrelatedDataRequestMsg::Harmonic harmonic)
{
    VantorBus::Get()->sendMsg(FftCorrelatedDataRequestMsg(harmonic));
}

// Makes the plot widget and its canvas black and drops the canvas frame; drawSpectra calls this on
// both plots before every redraw.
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
    , m_powerSlider(kPowerSliderLayout)
{
    // The generated widgets must exist before VolumeButtonPair takes the two volume buttons.
    m_ui->setupUi(this);
    m_volumeButtons = std::make_unique<VolumeButtonPair>(m_ui->btnVolumeDown, m_ui->btnVolumeUp);

    // The first plot starts in the wide, overlaid layout; the second is created now but stays
    // hidden, and its visibility is what splitView reads.
    m_plot1 = createPlot();
    m_plot1->move(kPlotX, kPlotY);
    m_plot1->setFixedSize(kWidePlotWidth, 200);
    m_plot2 = createPlot();
    m_plot2->move(kSplitPlotX, kPlotY);
    m_plot2->setFixedSize(kNarrowPlotWidth, kPlotHeight);
    m_plot2->hide();

    // Called only once both plots exist, because showReadingsStale replots them; afterwards the
    // notice calls it whenever staleness changes.
    showReadingsStale(false);
    auto* notice = new StaleReadingsNotice(this);
    connect(notice, &StaleReadingsNotice::staleChanged, this, &SpectralAnalysis::showReadingsStale);

    // Single-shot, but startData re-arms it on every firing, so it drives a steady cycle; only
    // on_btnHome_clicked stops it.
    m_requestTimer.setSingleShot(true);
    connect(&m_requestTimer, &QTimer::timeout, this, &SpectralAnalysis::startData);
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &SpectralAnalysis::onNewRawMsg);
    connect(UserSettingsService::Get(), &UserSettingsService::UserSettingsChanged, this,
        &SpectralAnalysis::UpdateSettingsIcons);
    // Brings the mute icons up to date now instead of waiting for the first settings change.
    UpdateSettingsIcons();
    connect(MiddleMan::Get(), &MiddleMan::volumeBarDone, this, &SpectralAnalysis::buttonChange);
    connect(this, &SpectralAnalysis::startVolumeBar, MiddleMan::Get(), &MiddleMan::passVolumeBarStart);
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData, this, &SpectralAnalysis::NewHarmonicData);
}

SpectralAnalysis::~SpectralAnalysis() = default;

// Both plots share this setup: hidden axes, x from 0 to the 512 spectrum points, y from -160 dB up
// to -80 dB, so louder bins fall outside the canvas.
QwtPlot* SpectralAnalysis::createPlot()
{
    auto* plot = new QwtPlot(this);
    auto* canvas = new QwtPlotCanvas;
    canvas->setBorderRadius(0);
    canvas->setMouseTracking(true);
    plot->setCanvas(canvas);
    plot->plotLayout()->setCanvasMargin(5);
    plot->plotLayout()->setAlignCanvasToScales(false);
    plot->enableAxis(QwtPlot::xBottom, false);
    plot->enableAxis(QwtPlot::yLeft, false);
    plot->setAxisScale(QwtPlot::xBottom, 0, SpectrumProcessing::kPoints);
    plot->setAxisScale(QwtPlot::yLeft, SpectrumProcessing::kFloorDb, -80);
    return plot;
}

// Split view is on exactly when the second plot is shown; no separate flag is kept.
bool SpectralAnalysis::splitView() const
{
    return !m_plot2->isHidden();
}

// Remembers the audio mode so the home button can put it back, then schedules the first request
// after kStartDelayMs.
void SpectralAnalysis::startTimer()
{
    AudioModeUserSetting audioMode;
    m_savedAudioMode = audioMode.Get();
    // Unless the user already listens to a harmonic, listen to the 2nd.
    if (m_savedAudioMode == AudioModeOff || m_savedAudioMode == AudioModeTone)
        audioMode.Set(AudioModeSecondFm);
    m_requestTimer.start(kStartDelayMs);
}

// Toggles between one wide plot and two narrow ones; in split view each harmonic has its own plot,
// so the two trace toggles are hidden, and the 3rd trace moves plots at the next drawSpectra.
void SpectralAnalysis::on_pushButton_clicked()
{
    const bool split = !splitView();
    m_plot1->setFixedSize(split ? kNarrowPlotWidth : kWidePlotWidth, kPlotHeight);
    m_plot1->move(kPlotX, kPlotY);
    m_plot2->setVisible(split);
    m_ui->btnRX2->setVisible(!split);
    m_ui->btnRX3->setVisible(!split);
    ImageIcon::show(m_ui->pushButton, imagePath(split ? "h_ry_tb.png" : "h_ry_lr.png"));
}

void SpectralAnalysis::onNewRawMsg(const VantorBusMsg& msg)
{
    // The master's system data may carry a power level that the slider shows.
    if (msg.GetMsgType() == MsgGetSystemDataResp)
        update(m_powerSlider.area());
    // Slices no request is waiting for (doubled, late, or after the screen
    // was left) are dropped: counted in, they completed blocks of their own
    // and asked for more, a loop that fed itself.
    if (msg.GetMsgType() != MsgFftCorrelatedDataResp || m_awaited == Awaited::Nothing)
        return;
    (m_awaited == Awaited::Third ? m_block3rd : m_block2nd).append(msg.GetPayload());
    // The count serves both harmonics and is reset at the end of each set, so it always counts
    // slices of the harmonic m_awaited names; after a full 2nd set the 3rd is requested, after a
    // full 3rd set the spectra are drawn.
    if (++m_messageCount < FftCorrelatedDataRespMsg::kSlicesPerSet)
        return;
    m_messageCount = 0;
    if (m_awaited == Awaited::Second) {
        m_awaited = Awaited::Third;
        requestBlock(FftCorrelatedDataRequestMsg::ThirdHarmonic);
        return;
    }
    // Clearing the wait before drawing sends any further slice of this cycle to the early return
    // above.
    m_awaited = Awaited::Nothing;
    drawSpectra();
}

// The 2nd harmonic always goes on the first plot; the 3rd goes on the second plot in split view
// and otherwise shares the first. Attaching a curve to a plot takes it off the plot it was on.
void SpectralAnalysis::drawSpectra()
{
    blacken(m_plot1);
    blacken(m_plot2);
    showTrace(m_trace2nd, SpectrumProcessing::spectrumOf(m_block2nd, SpectrumProcessing::kOffset2ndDb), m_plot1);
    showTrace(m_trace3rd, SpectrumProcessing::spectrumOf(m_block3rd, SpectrumProcessing::kOffset3rdDb),
        splitView() ? m_plot2 : m_plot1);
    // Each block is drawn once.
    m_block2nd.clear();
    m_block3rd.clear();
    m_plot1->replot();
    if (splitView())
        m_plot2->replot();
}

// Turns a 512-point spectrum into curve samples, with the bin index 0 to 511 as x and dB as y,
// matching the scales set in createPlot.
void SpectralAnalysis::showTrace(QwtPlotCurve& trace, const SpectrumProcessing::Spectrum& spectrum, QwtPlot* plot)
{
    QVector<QPointF> points;
    points.reserve(SpectrumProcessing::kPoints);
    for (int index = 0; index < SpectrumProcessing::kPoints; ++index)
        points.append(QPointF(index, spectrum[index]));
    trace.setSamples(points);
    trace.attach(plot);
}

// Only the transmit power is used; the slider area is repainted only when setTxPower reports true.
void SpectralAnalysis::NewHarmonicData(int txPower, int, int)
{
    // Results come 50 times a second; the spectrum has its own updates.
    if (m_powerSlider.setTxPower(txPower))
        update(m_powerSlider.area());
}

// Starts one cycle: it discards whatever was gathered, asks for the 2nd harmonic and re-arms the
// timer, so a new cycle begins even if the last one never completed. A non-zero count means a set
// was still partly received when the timer fired.
void SpectralAnalysis::startData()
{
    // A function-local static: the longer first wait happens once per program run, not once per
    // screen instance or per visit.
    static bool firstTime = true;
    if (m_messageCount != 0)
        qDebug() << "We have missing Spectral Data messages!!!!";
    m_messageCount = 0;
    m_awaited = Awaited::Second;
    requestBlock(FftCorrelatedDataRequestMsg::SecondHarmonic);
    m_block2nd.clear();
    m_block3rd.clear();
    // The radio needs longer for its first data set after start-up.
    m_requestTimer.start(firstTime ? kFirstCycleMs : kCycleMs);
    firstTime = false;
}

void SpectralAnalysis::on_btnVolumeDown_clicked()
{
    m_volumeButtons->pressDown();
}

// Stops the timer and clears the wait first, so slices still arriving after leaving are ignored,
// then restores the mode saved by startTimer.
void SpectralAnalysis::on_btnHome_clicked()
{
    m_requestTimer.stop();
    m_awaited = Awaited::Nothing;
    AudioModeUserSetting().Set(static_cast<eAudioModeUserSetting>(m_savedAudioMode));
    emit homeSelected();
}

void SpectralAnalysis::on_btnVolumeUp_clicked()
{
    // The volume bar is requested only when pressUp reports true.
    if (m_volumeButtons->pressUp())
        emit startVolumeBar();
}

// Follows the mute setting, whoever changed it; in volume mode the buttons
// show the volume arrows until it ends.
void SpectralAnalysis::UpdateSettingsIcons()
{
    if (!m_volumeButtons->inVolumeMode())
        m_volumeButtons->showMuteState();
}

// Called when the volume bar finishes; leaving volume mode lets UpdateSettingsIcons show the mute
// state again.
void SpectralAnalysis::buttonChange()
{
    m_volumeButtons->leaveVolumeMode();
}

// Hides or shows the 2nd harmonic trace on whichever plot currently holds it.
void SpectralAnalysis::on_btnRX2_clicked()
{
    m_trace2nd.setVisible(!m_trace2nd.isVisible());
}

void SpectralAnalysis::on_btnRX3_clicked()
{
    m_trace3rd.setVisible(!m_trace3rd.isVisible());
}

// The traces' colours, dimmed while the readings are out of date.
void SpectralAnalysis::showReadingsStale(bool)
{
    // The bool argument is not read; readingColour supplies the current colour for each trace, and
    // the replot below makes the new pens visible.
    m_trace2nd.setPen(StaleReadingsNotice::readingColour(QColor(255, 0, 0)), 2, Qt::SolidLine);
    m_trace3rd.setPen(StaleReadingsNotice::readingColour(QColor(255, 255, 47, 159)), 2, Qt::SolidLine);
    m_plot1->replot();
    if (splitView())
        m_plot2->replot();
}

// Paints only the power slider; the plots are child widgets and paint themselves.
void SpectralAnalysis::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_powerSlider.draw(painter);
}

// The slider decides from the press position which callback to run; its area is repainted only
// when press returns true.
void SpectralAnalysis::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The marker moves with the stored level.
    if (m_powerSlider.press(
            event->pos(), [this] { raisePowerLevel(); }, [] { PowerLevelUserSetting().Decrement(); }))
        update(m_powerSlider.area());
}

void SpectralAnalysis::raisePowerLevel()
{
    PowerLevelUserSetting powerLevel;
    // The transmitter comes back on: fetch a spectrum soon rather than at the end of the cycle.
    if (powerLevel.Get() == 0)
        m_requestTimer.start(kStartDelayMs);
    powerLevel.Increment();
}
