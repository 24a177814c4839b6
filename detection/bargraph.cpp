/*
 * Draws the main measurement screen and turns touches on it into setting changes. Harmonic results
 * from HarmonicsAnalyzer become three pixel heights through MeterScale and trigger a repaint. A
 * system-data response on the bus only triggers a repaint, so the markers redraw from the user
 * settings. Presses on the background are matched against a table of fixed areas that move the
 * power and trip levels. The volume buttons share a mode with MiddleMan: VolUp enters it, and
 * volumeBarDone ends it through buttonChange.
 */
#include "bargraph.h"
#include "ui_bargraph.h"

#include "hapticservice.h"
#include "harmonicsanalyzer.h"
#include "meterscale.h"
#include "middleman.h"
#include "vantorbus.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Length of the vibration given for each press on a touch area.
constexpr unsigned char kTouchPulseMs = 50;
// Given to both volume buttons as their vibrate modulo while auto-repeating.
constexpr unsigned int kVibrateEveryNthRepeat = 5;
// Vertical layout of a bar: the bottom cap is drawn at 208, fill strips count upward from 206, and
// the top cap sits at 38.
constexpr int kBarBaseline = 208;
constexpr int kFillBaseline = 206;
constexpr int kBarTop = 38;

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

// Pairs a screen region with the member that a press inside it calls. A QRect built from two
// corners includes both, so (10,30)-(87,122) spans 78 by 93 pixels.
struct TouchArea {
    QRect area; // bounds inclusive
    void (Bargraph::*action)();
};

// Tested in order, and the first hit wins. Neighbours meet at 122/123 and 164/165 without
// overlapping, so a point maps to at most one action: the left column sets the power level, the
// right column the trip level.
const TouchArea kTouchAreas[] = {
    {QRect(QPoint(10, 30), QPoint(87, 122)), &Bargraph::do_btnPowerUp_clicked},
    {QRect(QPoint(10, 123), QPoint(87, 225)), &Bargraph::do_btnPowerDown_clicked},
    {QRect(QPoint(90, 30), QPoint(227, 164)), &Bargraph::do_TripUp},
    {QRect(QPoint(90, 165), QPoint(227, 225)), &Bargraph::do_TripDown},
};
} // namespace

// Members are built in the order the header declares them, so every pixmap and icon is loaded once
// here and stays const.
Bargraph::Bargraph(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Bargraph>())
    , m_sliderBar(image(QStringLiteral("sliderbar.png")))
    , m_powerScale(image(QStringLiteral("power_scale.png")))
    , m_powerBar(loadBar(QStringLiteral("power")))
    , m_rx2Bar(loadBar(QStringLiteral("rx2")))
    , m_rx3Bar(loadBar(QStringLiteral("rx3")))
    , m_thresholdScale(image(QStringLiteral("threshold_scale")))
    , m_powerLevelMarker(image(QStringLiteral("threshold_rule.png")))
    , m_autoPowerTag(image(QStringLiteral("auto_pwr.png")))
    , m_tripLevelMarker(image(QStringLiteral("threshold_btn_rule2")))
    , m_audioOnIcon(icon(QStringLiteral("audio_on.png")))
    , m_audioOffIcon(icon(QStringLiteral("audio_off.png")))
{
    m_ui->setupUi(this);
    m_ui->btnVolDown->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);
    m_ui->btnVolUp->setVibrateModuloWhenAutoRepeat(kVibrateEveryNthRepeat);

    // Bus messages and harmonic results drive repaints, and MiddleMan ends volume mode and is told
    // when it starts.
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &Bargraph::onNewRawMsg);
    connect(HarmonicsAnalyzer::Get(), &HarmonicsAnalyzer::HarmonicData, this, &Bargraph::NewHarmonicData);
    connect(MiddleMan::Get(), &MiddleMan::volumeBarDone, this, &Bargraph::buttonChange);
    connect(this, &Bargraph::startVolumeBar, MiddleMan::Get(), &MiddleMan::passVolumeBarStart);
}

Bargraph::~Bargraph() = default;

Bargraph::BarImages Bargraph::loadBar(const QString& name)
{
    return {image(name + QStringLiteral("_bar_bottom.png")), image(name + QStringLiteral("_bar_fill.png")),
            image(name + QStringLiteral("_bar_top.png"))};
}

void Bargraph::do_btnPowerUp_clicked()
{
    m_powerLevel.Increment();
}

void Bargraph::do_btnPowerDown_clicked()
{
    m_powerLevel.Decrement();
}

// Without a transmission no results arrive to redraw the marker.
void Bargraph::do_TripUp()
{
    m_tripLevel.Increment();
    if (m_powerBarHeight == 0)
        update();
}

void Bargraph::do_TripDown()
{
    m_tripLevel.Decrement();
    if (m_powerBarHeight == 0)
        update();
}

void Bargraph::on_btnHome_clicked()
{
    emit homeSelected();
}

void Bargraph::on_btnVolDown_clicked()
{
    // In volume mode the down button lowers the volume. Otherwise it toggles mute and refreshes
    // the icon at once.
    if (m_volumeMode) {
        m_volume.Decrement();
        return;
    }
    m_mute.Toggle();
    UpdateSettingsIcons();
}

void Bargraph::on_btnVolUp_clicked()
{
    if (m_volumeMode) {
        m_volume.Increment();
        return;
    }
    // The first VolUp press only enters volume mode, swaps both icons to arrows and asks MiddleMan
    // for the volume bar. Later presses raise the volume until buttonChange ends the mode.
    m_volumeMode = true;
    m_ui->btnVolDown->setIcon(icon(QStringLiteral("audio_down.png")));
    m_ui->btnVolUp->setIcon(icon(QStringLiteral("audio_up.png")));
    emit startVolumeBar();
}

void Bargraph::NewHarmonicData(int txPower, int harm2nd, int harm3rd)
{
    // The power and the harmonics use separate MeterScale mappings to pixel heights.
    m_powerBarHeight = MeterScale::powerBarHeight(txPower);
    m_rx2BarHeight = MeterScale::harmonicBarHeight(harm2nd);
    m_rx3BarHeight = MeterScale::harmonicBarHeight(harm3rd);
    update();
}

// The master's system data may carry settings that the markers show.
void Bargraph::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() == MsgGetSystemDataResp)
        update();
}

// Called from every paint: setting an icon repaints the button and with it
// this screen behind it, so the icon is only set when it changes.
void Bargraph::UpdateSettingsIcons()
{
    // Both candidates are members loaded once, and copies of a QIcon share its cache key, so
    // unequal keys mean the icon really differs.
    const QIcon& wanted = m_mute.Get() != MuteOff ? m_audioOffIcon : m_audioOnIcon;
    if (m_ui->btnVolDown->icon().cacheKey() != wanted.cacheKey())
        m_ui->btnVolDown->setIcon(wanted);
}

void Bargraph::buttonChange()
{
    // Restores the mute icon and the change icon, then clears the mode so that paints keep the
    // mute icon current again.
    UpdateSettingsIcons();
    m_ui->btnVolUp->setIcon(icon(QStringLiteral("audio_change.png")));
    m_volumeMode = false;
}

void Bargraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Three slider tracks; each bar is drawn 10 pixels right of its track.
    for (int x : {30, 110, 170})
        painter.drawPixmap(x, 30, m_sliderBar);
    painter.drawPixmap(63, 40, m_powerScale);
    // With the transmitter off the harmonic tracks stay empty too.
    if (m_powerBarHeight > 0) {
        painter.drawPixmap(40, kBarBaseline, m_powerBar.bottom);
        painter.drawPixmap(120, kBarBaseline, m_rx2Bar.bottom);
        painter.drawPixmap(180, kBarBaseline, m_rx3Bar.bottom);
        drawBar(painter, 40, m_powerBar, m_powerBarHeight);
        drawBar(painter, 120, m_rx2Bar, m_rx2BarHeight);
        drawBar(painter, 180, m_rx3Bar, m_rx3BarHeight);
    }
    drawMarkers(painter);
    // The painter is finished before UpdateSettingsIcons, which may set an icon and repaint a
    // child button.
    painter.end();
    if (!m_volumeMode)
        UpdateSettingsIcons();
}

void Bargraph::drawBar(QPainter& painter, int x, const BarImages& images, int height)
{
    // One fill strip every 2 pixels going up: a height of 7 draws at y 206, 204, 202 and 200.
    for (int i = 0; i < height; i += 2)
        painter.drawPixmap(x, kFillBaseline - i, images.fill);
    // The top cap appears only once the bar reaches MeterScale::kFullBar.
    if (height >= MeterScale::kFullBar)
        painter.drawPixmap(x, kBarTop, images.top);
}

void Bargraph::drawMarkers(QPainter& painter)
{
    painter.drawPixmap(143, 124, m_thresholdScale);
    // The auto-power tag follows the power marker 7 pixels higher (199 against 206). The trip
    // marker uses its own baseline of 202.
    const int powerMarker = MeterScale::markerOffset(m_powerLevel.Get());
    painter.drawPixmap(30, kFillBaseline - powerMarker, m_powerLevelMarker);
    if (m_txPowerMode.Get() == TxPowerModeAuto)
        painter.drawPixmap(10, 199 - powerMarker, m_autoPowerTag);
    painter.drawPixmap(110, 202 - MeterScale::markerOffset(m_tripLevel.Get()), m_tripLevelMarker);
}

void Bargraph::mousePressEvent(QMouseEvent* event)
{
    // Accepted even when no area is hit, so a press here never passes to the parent.
    event->accept();
    for (const TouchArea& touch : kTouchAreas) {
        if (touch.area.contains(event->pos())) {
            HapticService::Get()->OneShotVibrateIfEnabled(kTouchPulseMs);
            (this->*touch.action)();
            return;
        }
    }
}
