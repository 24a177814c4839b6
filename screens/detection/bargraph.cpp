#include "bargraph.h"
#include "ui_bargraph.h"

#include "hapticservice.h"
#include "harmonicsanalyzer.h"
#include "meterscale.h"
#include "middleman.h"
#include "stalereadingsnotice.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kRx2Track = 110;
constexpr int kRx3Track = 170;
constexpr int kTrackTop = 30;
// The bars stand 10 pixels into their tracks.
constexpr int kBarInTrack = 10;
constexpr int kBarBottom = 208;

// The automatic-power tag stands left of the power track, out of the harmonics' way.
const PowerSlider::Layout kPowerSliderLayout {QPoint(30, kTrackTop), 10, QRect(QPoint(10, 30), QPoint(87, 225))};

struct TouchArea
{
    QRect area; // bounds inclusive
    void (Bargraph::*action)();
};

const TouchArea kTripAreas[] = {
    {QRect(QPoint(90, 30), QPoint(227, 164)), &Bargraph::do_TripUp},
    {QRect(QPoint(90, 165), QPoint(227, 225)), &Bargraph::do_TripDown},
};
} // namespace

Bargraph::Bargraph(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Bargraph>())
    , m_powerSlider(kPowerSliderLayout)
    , m_sliderBar(QStringLiteral(":/:/images/images/sliderbar.png"))
    , m_rx2Bar(QStringLiteral("rx2"), QPoint(kRx2Track + kBarInTrack, kBarBottom))
    , m_rx3Bar(QStringLiteral("rx3"), QPoint(kRx3Track + kBarInTrack, kBarBottom))
    , m_thresholdScale(QStringLiteral(":/:/images/images/threshold_scale"))
    , m_tripLevelMarker(QStringLiteral(":/:/images/images/threshold_btn_rule2"))
{
    m_ui->setupUi(this);
    m_volumeButtons = std::make_unique<VolumeButtonPair>(m_ui->btnVolDown, m_ui->btnVolUp);
    new StaleReadingsNotice(this);

    connect(VantorBus::Get(), &VantorBus::newMsg, this, &Bargraph::onNewRawMsg);
    connect(
        UserSettingsService::Get(), &UserSettingsService::UserSettingsChanged, this, &Bargraph::UpdateSettingsIcons);
    UpdateSettingsIcons();
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData, this, &Bargraph::NewHarmonicData);
    connect(MiddleMan::Get(), &MiddleMan::volumeBarDone, this, &Bargraph::buttonChange);
    connect(this, &Bargraph::startVolumeBar, MiddleMan::Get(), &MiddleMan::passVolumeBarStart);
}

Bargraph::~Bargraph() = default;

// The slider's marker moves with the stored level; results repaint only
// what their bars change.
void Bargraph::do_btnPowerUp_clicked()
{
    m_powerLevel.Increment();
    update(m_powerSlider.area());
}

void Bargraph::do_btnPowerDown_clicked()
{
    m_powerLevel.Decrement();
    update(m_powerSlider.area());
}

// Results repaint only the bars: the marker is redrawn here.
void Bargraph::do_TripUp()
{
    m_tripLevel.Increment();
    update();
}

void Bargraph::do_TripDown()
{
    m_tripLevel.Decrement();
    update();
}

void Bargraph::on_btnHome_clicked()
{
    emit homeSelected();
}

void Bargraph::on_btnVolDown_clicked()
{
    m_volumeButtons->pressDown();
}

void Bargraph::on_btnVolUp_clicked()
{
    if (m_volumeButtons->pressUp())
        emit startVolumeBar();
}

// Results come 50 times a second: only the tracks whose bars changed are
// repainted, not the screen with its buttons.
void Bargraph::NewHarmonicData(int txPower, int harm2nd, int harm3rd)
{
    const bool wasTransmitting = m_powerSlider.transmitting();
    if (m_powerSlider.setTxPower(txPower))
        update(m_powerSlider.area());
    // The harmonic bars show only while the transmitter is on.
    const bool barsShownChanged = m_powerSlider.transmitting() != wasTransmitting;
    setBarHeight(m_rx2BarHeight, MeterScale::harmonicBarHeight(harm2nd), kRx2Track, barsShownChanged);
    setBarHeight(m_rx3BarHeight, MeterScale::harmonicBarHeight(harm3rd), kRx3Track, barsShownChanged);
}

void Bargraph::setBarHeight(int& height, int newHeight, int track, bool shownChanged)
{
    if (newHeight == height && !shownChanged)
        return;
    height = newHeight;
    // The bar stays inside its track.
    update(QRect(QPoint(track, kTrackTop), m_sliderBar.size()));
}

// The master's system data may carry settings that the markers show.
void Bargraph::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() == MsgGetSystemDataResp)
        update();
}

// Follows the mute setting and the levels the markers show, whoever changed
// them; in volume mode the buttons show the volume arrows until it ends.
void Bargraph::UpdateSettingsIcons()
{
    if (!m_volumeButtons->inVolumeMode())
        m_volumeButtons->showMuteState();
    update();
}

void Bargraph::buttonChange()
{
    m_volumeButtons->leaveVolumeMode();
}

void Bargraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_powerSlider.draw(painter);
    for (int x : {kRx2Track, kRx3Track})
        painter.drawPixmap(x, kTrackTop, m_sliderBar);
    // With the transmitter off the harmonic tracks stay empty too.
    if (m_powerSlider.transmitting()) {
        painter.save();
        painter.setOpacity(StaleReadingsNotice::readingOpacity());
        m_rx2Bar.draw(painter, m_rx2BarHeight);
        m_rx3Bar.draw(painter, m_rx3BarHeight);
        painter.restore();
    }
    painter.drawPixmap(143, 124, m_thresholdScale);
    painter.drawPixmap(110, 202 - MeterScale::markerOffset(m_tripLevel.Get()), m_tripLevelMarker);
}

void Bargraph::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_powerSlider.press(
            event->pos(), [this] { do_btnPowerUp_clicked(); }, [this] { do_btnPowerDown_clicked(); }))
        return;
    for (const TouchArea& touch : kTripAreas) {
        if (touch.area.contains(event->pos())) {
            HapticService::Get()->OneShotVibrateIfEnabled(PowerSlider::kTouchPulseMs);
            (this->*touch.action)();
            return;
        }
    }
}
