/*
 * Runs the chart screen: a ChartRecorder placed in the plot widget, beside one power bar with its
 * power-level marker. The RX2, RX3 and Power buttons toggle chart lines through toggleCurve.
 * Touching the plot advances the chart-time setting, and changeTimeDuration maps that setting
 * through kDurations to a sample period and a title, sent to the recorder as newTime.
 * changeTimeDuration also runs at construction and whenever UserSettingsService reports a chart
 * change. Only the transmit power of the harmonic results is used here; volume and mute work as on
 * the bar screen.
 */
#include "chartdisplay.h"
#include "ui_chartdisplay.h"

#include "hapticservice.h"
#include "harmonicsanalyzer.h"
#include "meterscale.h"
#include "middleman.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

#include <qwt_text.h>

#include <QMouseEvent>
#include <QPainter>

#include <iterator>

namespace {
// Vibration length for presses in the power areas.
constexpr unsigned char kTouchPulseMs = 50;
// Given to both volume buttons as their vibrate modulo while auto-repeating.
constexpr unsigned int kVibrateEveryNthRepeat = 5;
// Fill strips count upward from this y, and the power marker is placed relative to it.
constexpr int kFillBaseline = 201;
// Left strip, x 0 to 52: y 25 to 117 raises the power level, and 118 to 220 lowers it.
const QRect kPowerUpArea(QPoint(0, 25), QPoint(52, 117)); // bounds inclusive
const QRect kPowerDownArea(QPoint(0, 118), QPoint(52, 220));

// The sample period in ms and the title shown for one chart-time value; 200 ms times 300 samples
// gives the one-minute window.
struct Duration {
    int periodMs;
    const char* title;
};

// Indexed by the chart-time setting; 300 samples make the window.
const Duration kDurations[] = {
    {30, "10 seconds"},
    {65, "20 seconds"},
    {100, "30 seconds"},
    {200, "1 minute"},
};

QString imagePath(const QString& name)
{
    return QStringLiteral(":/:/images/images/") + name;
}

QPixmap image(const QString& name)
{
    return QPixmap(imagePath(name));
}

QIcon icon(const QString& name)
{
    return QIcon(imagePath(name));
}
} // namespace

ChartDisplay::ChartDisplay(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ChartDisplay>())
    , m_autoPowerTag(image(QStringLiteral("auto_pwr.png")))
    , m_powerLevelMarker(image(QStringLiteral("threshold_rule.png")))
    , m_sliderBar(image(QStringLiteral("sliderbar.png")))
    , m_powerScale(image(QStringLiteral("power_scale.png")))
    , m_powerBarBottom(image(QStringLiteral("power_bar_bottom.png")))
    , m_powerBarFill(image(QStringLiteral("power_bar_fill.png")))
    , m_powerBarTop(image(QStringLiteral("power_bar_top.png")))
    , m_audioOnIcon(icon(QStringLiteral("audio_on.png")))
    , m_audioOffIcon(icon(QStringLiteral("audio_off.png")))
{
    m_ui->setupUi(this);
    m_ui->btnVolumeDown->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
    m_ui->btnVolumeUp->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);

    // Parented to the plot widget, so Qt deletes it; m_ui's widgets and this pointer do not own
    // it.
    m_recorder = new ChartRecorder(m_ui->plotWidget);
    m_recorder->setGeometry(0, 0, 170, 195);
    m_recorder->setContentsMargins(2, 2, 2, 2);
    // Placeholder text in white; changeTimeDuration below replaces it with the stored setting's
    // title and keeps the colour.
    QwtText title(QStringLiteral("20 seconds"));
    title.setColor(Qt::white);
    m_recorder->setTitle(title);

    connect(this, &ChartDisplay::toggleCurve, m_recorder, &ChartRecorder::toggleChartLine);
    connect(this, &ChartDisplay::newTime, m_recorder, &ChartRecorder::setPlotDuration);
    connect(MiddleMan::Get(), &MiddleMan::volumeBarDone, this, &ChartDisplay::buttonChange);
    connect(this, &ChartDisplay::startVolumeBar, MiddleMan::Get(), &MiddleMan::passVolumeBarStart);
    connect(m_recorder, &ChartRecorder::plotTouched, this, &ChartDisplay::doPlotTouchAction);
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &ChartDisplay::onNewRawMsg);
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData, this, &ChartDisplay::NewHarmonicData);
    connect(UserSettingsService::Get(), &UserSettingsService::ChartSettingChanged, this,
            &ChartDisplay::changeTimeDuration);
    // Runs only after the connects so that newTime already reaches the recorder.
    changeTimeDuration();
}

ChartDisplay::~ChartDisplay() = default;

void ChartDisplay::on_btnHome_clicked()
{
    emit homeSelected();
}

void ChartDisplay::on_btnVolumeDown_clicked()
{
    if (m_volumeMode) {
        m_volume.Decrement();
        return;
    }
    m_mute.Toggle();
    UpdateSettingsIcons();
}

void ChartDisplay::on_btnVolumeUp_clicked()
{
    if (m_volumeMode) {
        m_volume.Increment();
        return;
    }
    m_volumeMode = true;
    m_ui->btnVolumeDown->setIcon(icon(QStringLiteral("audio_down.png")));
    m_ui->btnVolumeUp->setIcon(icon(QStringLiteral("audio_up.png")));
    emit startVolumeBar();
}

void ChartDisplay::do_btnPowerUp_clicked()
{
    m_powerLevel.Increment();
}

void ChartDisplay::do_btnPowerDown_clicked()
{
    m_powerLevel.Decrement();
}

void ChartDisplay::on_btnRX2_clicked()
{
    emit toggleCurve(ChartRecorder::Rx2Data);
}

void ChartDisplay::on_btnRX3_clicked()
{
    emit toggleCurve(ChartRecorder::Rx3Data);
}

void ChartDisplay::on_btnPower_clicked()
{
    emit toggleCurve(ChartRecorder::PowerData);
}

// A stored value outside the known spans leaves the chart as it is.
void ChartDisplay::changeTimeDuration()
{
    const int value = m_chartTime.Get();
    // The value indexes kDurations, so only 0 to 3 are used.
    if (value < 0 || value >= int(std::size(kDurations)))
        return;
    emit newTime(kDurations[value].periodMs);
    // The existing QwtText is copied so that only its text changes and the white colour stays.
    QwtText title = m_recorder->title();
    title.setText(QString::fromLatin1(kDurations[value].title));
    m_recorder->setTitle(title);
}

void ChartDisplay::doPlotTouchAction()
{
    // Whether the setting wraps is up to the setting; a value past the table is ignored by
    // changeTimeDuration.
    m_chartTime.Increment();
    changeTimeDuration();
}

// The harmonic levels are unused on this screen.
void ChartDisplay::NewHarmonicData(int txPower, int, int)
{
    m_powerBarHeight = MeterScale::powerBarHeight(txPower);
    update();
}

// The master's system data may carry a power level that the slider shows.
void ChartDisplay::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() == MsgGetSystemDataResp)
        update();
}

// Called from every paint: setting an icon repaints the button and with it
// this screen behind it, so the icon is only set when it changes.
void ChartDisplay::UpdateSettingsIcons()
{
    // Both candidates are loaded once, so equal cache keys mean the right icon is already shown.
    const QIcon& wanted = m_mute.Get() != MuteOff ? m_audioOffIcon : m_audioOnIcon;
    if (m_ui->btnVolumeDown->icon().cacheKey() != wanted.cacheKey())
        m_ui->btnVolumeDown->setIcon(wanted);
}

void ChartDisplay::buttonChange()
{
    UpdateSettingsIcons();
    m_ui->btnVolumeUp->setIcon(icon(QStringLiteral("audio_change.png")));
    m_volumeMode = false;
}

void ChartDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(5, 25, m_sliderBar);
    painter.drawPixmap(38, 35, m_powerScale);
    drawPowerBar(painter);
    // MeterScale turns the setting into a pixel offset above the fill baseline; the auto tag sits
    // 7 pixels above the marker.
    const int powerMarker = MeterScale::markerOffset(m_powerLevel.Get());
    painter.drawPixmap(5, kFillBaseline - powerMarker, m_powerLevelMarker);
    if (m_txPowerMode.Get() == TxPowerModeAuto)
        painter.drawPixmap(43, 194 - powerMarker, m_autoPowerTag);
    painter.end();
    // The painter is ended first, because setting an icon can repaint a child button.
    if (!m_volumeMode)
        UpdateSettingsIcons();
}

void ChartDisplay::drawPowerBar(QPainter& painter)
{
    // With no transmission, neither the bottom nor the fill is drawn.
    if (m_powerBarHeight <= 0)
        return;
    painter.drawPixmap(15, 203, m_powerBarBottom);
    // One strip every 2 pixels upward, so a height of 4 draws at y 201 and 199.
    for (int i = 0; i < m_powerBarHeight; i += 2)
        painter.drawPixmap(15, kFillBaseline - i, m_powerBarFill);
    if (m_powerBarHeight >= MeterScale::kFullBar)
        painter.drawPixmap(15, 33, m_powerBarTop);
}

void ChartDisplay::mousePressEvent(QMouseEvent* event)
{
    // Accepted even when no area is hit, so presses never reach the parent.
    event->accept();
    // The areas meet at y 117/118, so at most one branch runs.
    if (kPowerUpArea.contains(event->pos())) {
        HapticService::Get()->OneShotVibrateIfEnabled(kTouchPulseMs);
        do_btnPowerUp_clicked();
    } else if (kPowerDownArea.contains(event->pos())) {
        HapticService::Get()->OneShotVibrateIfEnabled(kTouchPulseMs);
        do_btnPowerDown_clicked();
    }
}
