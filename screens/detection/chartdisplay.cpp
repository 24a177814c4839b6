#include "chartdisplay.h"
#include "ui_chartdisplay.h"

#include "harmonicsanalyzer.h"
#include "middleman.h"
#include "stalereadingsnotice.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

#include <qwt_text.h>

#include <QMouseEvent>
#include <QPainter>

#include <iterator>

namespace {
// The automatic-power tag stands right of the track, between it and the plot.
const PowerSlider::Layout kPowerSliderLayout {QPoint(5, 25), 43, QRect(QPoint(0, 25), QPoint(52, 220))};

struct Duration
{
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
} // namespace

ChartDisplay::ChartDisplay(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ChartDisplay>())
    , m_powerSlider(kPowerSliderLayout)
{
    m_ui->setupUi(this);
    m_volumeButtons = std::make_unique<VolumeButtonPair>(m_ui->btnVolumeDown, m_ui->btnVolumeUp);

    m_recorder = new ChartRecorder(m_ui->plotWidget);
    m_recorder->setGeometry(0, 0, 170, 195);
    m_recorder->setContentsMargins(2, 2, 2, 2);
    auto* notice = new StaleReadingsNotice(this);
    connect(notice, &StaleReadingsNotice::staleChanged, m_recorder, &ChartRecorder::showReadingsStale);
    QwtText title(QStringLiteral("20 seconds"));
    title.setColor(Qt::white);
    m_recorder->setTitle(title);

    connect(this, &ChartDisplay::toggleCurve, m_recorder, &ChartRecorder::toggleChartLine);
    connect(this, &ChartDisplay::newTime, m_recorder, &ChartRecorder::setPlotDuration);
    connect(MiddleMan::Get(), &MiddleMan::volumeBarDone, this, &ChartDisplay::buttonChange);
    connect(this, &ChartDisplay::startVolumeBar, MiddleMan::Get(), &MiddleMan::passVolumeBarStart);
    connect(m_recorder, &ChartRecorder::plotTouched, this, &ChartDisplay::doPlotTouchAction);
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &ChartDisplay::onNewRawMsg);
    connect(UserSettingsService::Get(), &UserSettingsService::UserSettingsChanged, this,
        &ChartDisplay::UpdateSettingsIcons);
    UpdateSettingsIcons();
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData, this, &ChartDisplay::NewHarmonicData);
    connect(
        UserSettingsService::Get(), &UserSettingsService::ChartSettingChanged, this, &ChartDisplay::changeTimeDuration);
    changeTimeDuration();
}

ChartDisplay::~ChartDisplay() = default;

void ChartDisplay::on_btnHome_clicked()
{
    emit homeSelected();
}

void ChartDisplay::on_btnVolumeDown_clicked()
{
    m_volumeButtons->pressDown();
}

void ChartDisplay::on_btnVolumeUp_clicked()
{
    if (m_volumeButtons->pressUp())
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
    if (value < 0 || value >= int(std::size(kDurations)))
        return;
    emit newTime(kDurations[value].periodMs);
    QwtText title = m_recorder->title();
    title.setText(QString::fromLatin1(kDurations[value].title));
    m_recorder->setTitle(title);
}

void ChartDisplay::doPlotTouchAction()
{
    m_chartTime.Increment();
    changeTimeDuration();
}

void ChartDisplay::NewHarmonicData(int txPower, int, int)
{
    // Results come 50 times a second: repainting the whole screen would
    // repaint its buttons with it every time, and the slider itself only
    // changes when its bar does.
    if (m_powerSlider.setTxPower(txPower))
        update(m_powerSlider.area());
}

// The master's system data may carry a power level that the slider shows.
void ChartDisplay::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() == MsgGetSystemDataResp)
        update();
}

// Follows the mute setting, whoever changed it; in volume mode the buttons
// show the volume arrows until it ends.
void ChartDisplay::UpdateSettingsIcons()
{
    if (!m_volumeButtons->inVolumeMode())
        m_volumeButtons->showMuteState();
}

void ChartDisplay::buttonChange()
{
    m_volumeButtons->leaveVolumeMode();
}

void ChartDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_powerSlider.draw(painter);
}

void ChartDisplay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The marker moves with the stored level.
    if (m_powerSlider.press(
            event->pos(), [this] { do_btnPowerUp_clicked(); }, [this] { do_btnPowerDown_clicked(); }))
        update(m_powerSlider.area());
}
