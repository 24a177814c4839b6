/*
 * Builds the status strip and keeps it current: a 1.5 s clock timer and signals from the battery
 * monitor, time service, settings service and harmonics analyser update the indicators directly. A
 * QStateMachine with one parent and four children (normal, volume shown, save complete, save
 * failed) decides what covers the strip, and each child is set up through cover(). A single-shot 2
 * s display timer returns every temporary state to normal, and each timeout also calls MiddleMan's
 * passIconBarStatus.
 */
#include "iconstatusbar.h"

#include "audiosourceusersetting.h"
#include "batterystatusmonitor.h"
#include "harmonicsanalyzer.h"
#include "imageicon.h"
#include "middleman.h"
#include "timeservice.h"
#include "ui_iconstatusbar.h"
#include "usersettingsservice.h"
#include "volumeusersetting.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QSignalTransition>
#include <QStyleOption>
#include <QTime>
#include <QTimer>

namespace {
// Refreshing every 1.5 s means the hh:mm display trails a change of minute by at most 1.5 s;
// TimeService's TimeChanged updates it at once.
constexpr int kClockIntervalMs = 1500;
// How long the volume bar or a notice stays; each restart of the single-shot display timer begins
// the full 2 s again.
constexpr int kDisplayMs = 2000;
constexpr int kSlideInMs = 200;
// At or below this charge the empty battery is drawn on red.
constexpr int kCriticalPercent = 5;

struct BatteryLevel
{
    // Exclusive lower bound in percent: the level applies only when the charge is strictly
    // greater.
    int above;
    const char* icon;
};
// Tested from the top: the first level the charge is above gives the icon.
constexpr BatteryLevel kBatteryLevels[] = {
    {94, ":/:/images/images/battery_100.png"},
    {81, ":/:/images/images/battery_88.png"},
    {69, ":/:/images/images/battery_75.png"},
    {56, ":/:/images/images/battery_63.png"},
    {44, ":/:/images/images/battery_50.png"},
    {32, ":/:/images/images/battery_38.png"},
    {21, ":/:/images/images/battery_25.png"},
    {10, ":/:/images/images/battery_13.png"},
};
const char* const kEmptyBattery = ":/:/images/images/battery_0.png";
} // namespace

IconStatusBar::IconStatusBar(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::IconStatusBar>())
    , m_displayTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    // Read from the form before the bar is parked below, because the slide animation, the volume
    // state and the notice label all use this rectangle.
    m_volumeBarHome = m_ui->volumeBar->geometry();
    VolumeValueChanged();
    // Parked below the strip, from where it slides in.
    m_ui->volumeBar->setGeometry(0, height(), m_volumeBarHome.width(), m_volumeBarHome.height());
    m_ui->volumeBar->hide();
    // Single-shot: each start() while it runs restarts the countdown, so repeated volume changes
    // keep the bar up until 2 s after the last one.
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setInterval(kDisplayMs);
    connectServices();
    // Must come before setUpStateMachine, because cover() assigns properties on
    // m_saveCompleteLabel, which is null until this runs.
    createSaveCompleteLabel();
    setUpStateMachine();
}

IconStatusBar::~IconStatusBar() = default;

void IconStatusBar::connectServices()
{
    UpdateTime();
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &IconStatusBar::UpdateTime);
    clock->start(kClockIntervalMs);
    connect(BatteryStatusMonitor::Get(), &BatteryStatusMonitor::StatusChanged, this, &IconStatusBar::NewBatteryStatus);
    connect(TimeService::Get(), &TimeService::TimeChanged, this, &IconStatusBar::UpdateTime);
    NewBatteryStatus();

    UserSettingsService* settings = UserSettingsService::Get();
    connect(settings, &UserSettingsService::UserSettingsChanged, this, &IconStatusBar::UpdateSettingsIcons);
    UpdateSettingsIcons();
    connect(settings, &UserSettingsService::VolumeSettingChanged, this, &IconStatusBar::VolumeValueChanged);
    // A volume change both refreshes the bar and restarts the display timer; whether the bar
    // slides in is left to the state machine's transitions.
    connect(settings, &UserSettingsService::VolumeSettingChanged, m_displayTimer, qOverload<>(&QTimer::start));

    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    connect(analyzer, &HarmonicsAnalyzer::CorrosiveDetected, this, &IconStatusBar::IndicateCorrosiveDetected);
    connect(analyzer, &HarmonicsAnalyzer::SemiconductorDetected, this, &IconStatusBar::IndicateSemiconductorDetected);
    connect(analyzer, &HarmonicsAnalyzer::IndeterminateStateDetected, this,
        &IconStatusBar::IndicateIndeterminateStateDetected);
    connect(analyzer, &HarmonicsAnalyzer::EnteredFreqScanMode, this, &IconStatusBar::IndicateEnteredFreqScanMode);
    connect(analyzer, &HarmonicsAnalyzer::ExitedFreqScanMode, this, &IconStatusBar::IndicateIndeterminateStateDetected);
    connect(analyzer, &HarmonicsAnalyzer::ReadingsStaleChanged, this, &IconStatusBar::IndicateReadingsStale);
}

void IconStatusBar::createSaveCompleteLabel()
{
    m_saveCompleteLabel = new QLabel(this);
    m_saveCompleteLabel->setObjectName(QStringLiteral("saveCompleteLabel"));
    m_saveCompleteLabel->setGeometry(m_volumeBarHome);
    m_saveCompleteLabel->setStyleSheet(QStringLiteral("background: none"));
    m_saveCompleteLabel->setLineWidth(0);
    m_saveCompleteLabel->setAlignment(Qt::AlignCenter);
    m_saveCompleteLabel->hide();
}

// Every property a state assigns returns to its value of the normal strip
// when the state is left.
void IconStatusBar::setUpStateMachine()
{
    MiddleMan* middleMan = MiddleMan::Get();
    MetaScreenShotButton* camera = m_ui->screenShotButton;
    connect(middleMan, &MiddleMan::volumeBarStart, this, &IconStatusBar::VolumeValueChanged);
    connect(middleMan, &MiddleMan::volumeBarStart, m_displayTimer, qOverload<>(&QTimer::start));
    connect(camera, &MetaScreenShotButton::ScreenShotComplete, m_displayTimer, qOverload<>(&QTimer::start));
    connect(camera, &MetaScreenShotButton::ScreenShotFailed, m_displayTimer, qOverload<>(&QTimer::start));
    // This also fires after a volume change that left the strip in its normal state, since the
    // timer restarts on every change.
    connect(m_displayTimer, &QTimer::timeout, middleMan, &MiddleMan::passIconBarStatus);

    m_stateMachine.setGlobalRestorePolicy(QState::RestoreProperties);
    // The parent exists so that the screenshot transitions below are declared once and fire from
    // any child state, a notice included.
    auto* top = new QState(&m_stateMachine);
    auto* normal = new QState(top);
    auto* volumeShown = new QState(top);
    auto* saveComplete = new QState(top);
    auto* saveFailed = new QState(top);

    cover(volumeShown, m_ui->volumeBar);
    // Target of the slide: the transition's animation runs from its start value to this assigned
    // geometry. On leaving, the restore policy puts the bar back at its parked rectangle.
    volumeShown->assignProperty(m_ui->volumeBar, "geometry", m_volumeBarHome);

    // The camera stays: the notice is about its picture.
    const auto showNotice = [this](QState* state, const QString& notice) {
        cover(state, m_saveCompleteLabel, m_ui->screenShotButton);
        state->assignProperty(m_saveCompleteLabel, "text", notice);
    };
    showNotice(saveComplete, QStringLiteral("Save Complete"));
    showNotice(saveFailed, QStringLiteral("Save Failed"));

    auto* slideIn = new QPropertyAnimation(m_ui->volumeBar, "geometry", this);
    slideIn->setDuration(kSlideInMs);
    // Moved down by height() minus the home y, the rectangle's top lands at the strip's height.
    // For a strip 40 high and the bar at y 4, it moves by 36 to y 40, just below the strip.
    slideIn->setStartValue(m_volumeBarHome.translated(0, height() - m_volumeBarHome.y()));
    // Only this transition is animated; from a notice, the bar appears at its home position at
    // once.
    normal->addTransition(middleMan, &MiddleMan::volumeBarStart, volumeShown)->addAnimation(slideIn);
    volumeShown->addTransition(m_displayTimer, &QTimer::timeout, normal);
    for (QState* notice : {saveComplete, saveFailed}) {
        notice->addTransition(m_displayTimer, &QTimer::timeout, normal);
        // A volume change or volumeBarStart during a notice ends the notice early and shows the
        // bar; from the normal state, only volumeBarStart brings the bar in.
        notice->addTransition(UserSettingsService::Get(), &UserSettingsService::VolumeSettingChanged, volumeShown);
        notice->addTransition(middleMan, &MiddleMan::volumeBarStart, volumeShown);
    }
    top->addTransition(camera, &MetaScreenShotButton::ScreenShotComplete, saveComplete);
    top->addTransition(camera, &MetaScreenShotButton::ScreenShotFailed, saveFailed);

    top->setInitialState(normal);
    m_stateMachine.setInitialState(top);
    m_stateMachine.start();
}

// The one rule of the strip: what takes its place for a while is shown and
// every indicator is hidden, but the one it is about (`kept`).
void IconStatusBar::cover(QState* state, QWidget* overlay, QWidget* kept) const
{
    for (QWidget* indicator : indicators()) {
        if (indicator != kept)
            state->assignProperty(indicator, "visible", false);
    }
    // Exactly one of the two overlays is made visible: for volumeShown the bar is true and the
    // label false, and for the notices it is the reverse.
    for (QWidget* other : {static_cast<QWidget*>(m_ui->volumeBar), static_cast<QWidget*>(m_saveCompleteLabel)})
        state->assignProperty(other, "visible", other == overlay);
}

// The indicators of the normal strip, left to right; a new one is added here
// and in the form.
QList<QWidget*> IconStatusBar::indicators() const
{
    return {m_ui->timeLabel, m_ui->batteryLabel, m_ui->statusLabel, m_ui->flashLightButton, m_ui->screenShotButton};
}

QPixmap IconStatusBar::batteryPixmap(bool acPower, int percent)
{
    if (acPower)
        return QPixmap(QStringLiteral(":/:/images/images/ac_power.png"));
    // Worked example: 50 is not above 94, 81, 69 or 56 but is above 44, giving battery_50; 94 is
    // not above 94 but is above 81, giving battery_88.
    for (const BatteryLevel& level : kBatteryLevels) {
        if (percent > level.above)
            return QPixmap(QLatin1String(level.icon));
    }
    const QPixmap empty {QLatin1String(kEmptyBattery)};
    // From 6 to 10 the plain empty icon is shown; 5 and below, negative values included, take the
    // red version.
    if (percent > kCriticalPercent)
        return empty;
    // Red fills a pixmap of the icon's size and the icon is drawn over it, so the red shows
    // through the icon's transparent parts.
    QPixmap alarm(empty.size());
    alarm.fill(Qt::red);
    QPainter painter(&alarm);
    painter.drawPixmap(0, 0, empty);
    return alarm;
}

void IconStatusBar::NewBatteryStatus()
{
    const BatteryStatusMonitor* battery = BatteryStatusMonitor::Get();
    m_ui->batteryLabel->setPixmap(batteryPixmap(battery->IsAcPowerConnected(), battery->GetBatteryPercent()));
}

void IconStatusBar::UpdateTime()
{
    // hh without an AP marker gives 24-hour time.
    m_ui->timeLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
}

void IconStatusBar::IndicateCorrosiveDetected()
{
    m_ui->statusLabel->setPixmap(QPixmap(QStringLiteral(":/:/images/images/corrosive_yellow.png")));
}

void IconStatusBar::IndicateSemiconductorDetected()
{
    m_ui->statusLabel->setPixmap(QPixmap(QStringLiteral(":/:/images/images/semi_conductor_on.png")));
}

void IconStatusBar::IndicateIndeterminateStateDetected()
{
    // A null pixmap clears the label.
    m_ui->statusLabel->setPixmap(QPixmap());
}

// An old class must not look like a target in front of the head now; the
// next result announces its class again.
void IconStatusBar::IndicateReadingsStale(bool stale)
{
    if (stale)
        IndicateIndeterminateStateDetected();
}

void IconStatusBar::IndicateEnteredFreqScanMode()
{
    m_ui->statusLabel->setPixmap(QPixmap(QStringLiteral(":/:/images/images/frequency.png")));
}

void IconStatusBar::UpdateSettingsIcons()
{
    const eHeadlightUserSetting light = m_headlight.Get();
    // Any other value leaves the icon as it was; ImageIcon::show also skips setIcon when the
    // button already has that icon.
    if (light == HeadlightOff)
        ImageIcon::show(m_ui->flashLightButton, QStringLiteral(":/:/images/images/headlamp_off.png"));
    else if (light == HeadlightOn)
        ImageIcon::show(m_ui->flashLightButton, QStringLiteral(":/:/images/images/headlamp_on.png"));
}

// The icon follows through the settings service's change signal.
void IconStatusBar::on_flashLightButton_clicked()
{
    m_headlight.Toggle();
}

void IconStatusBar::VolumeValueChanged()
{
    // Both settings are read afresh at each call; headphones as the audio source change the
    // caption.
    const bool headphonesOnly = AudioSourceUserSetting().Get() == AudioSourceHeadphones;
    m_ui->volumeBar->setFormat(headphonesOnly ? QStringLiteral("Volume: HP only") : QStringLiteral("Volume"));
    m_ui->volumeBar->setValue(VolumeUserSetting().GetLevel());
}

// A plain QWidget paints no style-sheet background of its own.
void IconStatusBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
