/*
 * Assembles the setup screen in one sliding stack: the three top pages sit at indices 0 to 2, and
 * every setting sub-screen is appended after them. m_subScreens maps sub-screen ids to stack
 * indices. A state machine drives navigation: the arrows cycle the pages, a page's SubSelected
 * leads to the sub-screen state, and back or home returns to the last page through shallow
 * history. The region sub-screen is added later according to head type. A replaced one that is
 * still on screen is removed only after the slide away from it ends.
 */
#include "setupscreen.h"

#include "autopoweroffsettingsubscreen.h"
#include "charttimesettingsubscreen.h"
#include "countrysettingsubscreen.h"
#include "countrysettingsubscreennew.h"
#include "dateandtimesettingsubscreen.h"
#include "dspgainsettingsubscreen.h"
#include "freqmodesettingsubscreen.h"
#include "headlightsettingsubscreen.h"
#include "imageicon.h"
#include "informationsubscreen.h"
#include "page1setupsubscreen.h"
#include "page2setupsubscreen.h"
#include "page3setupsubscreen.h"
#include "poweronscreensettingsubscreen.h"
#include "regionsettingsubscreen.h"
#include "setupaudiomodessubscreen.h"
#include "setupbrightnesssettingsubscreen.h"
#include "setupvibratesettingsubscreen.h"
#include "standbytimesettingsubscreen.h"
#include "subscreentransition.h"
#include "tonestylesettingsubscreen.h"
#include "toolssubscreen.h"
#include "txpowermodesettingsubscreen.h"
#include "ui_setupscreen.h"
#include "usersettingsmanagementsubscreen.h"
#include "usersettingsservice.h"
#include "volumemutesettingsubscreen.h"

#include <QHistoryState>
#include <QStateMachine>

namespace {
const int kSlideMs = 500;
const QSize kArrowIconSize(56, 24);
} // namespace

SetupScreen::SetupScreen(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SetupScreen>())
    , m_stateMachine(new QStateMachine(this))
{
    // The state machine hands the selected id over as a QVariant.
    qRegisterMetaType<SetupSubScreenT>("SetupSubScreenT");
    m_ui->setupUi(this);
    // Lets the style sheet paint this plain widget's background.
    setAttribute(Qt::WA_StyledBackground);

    SlidingStackedWidget* stack = m_ui->stackedSetupWidget;
    m_page1 = new Page1SetupSubScreen(stack);
    m_page2 = new Page2SetupSubscreen(stack);
    m_page3 = new Page3SetupSubscreen(stack);
    // The pages must sit at 0, 1 and 2, the values the page states assign to currentSlideIndex.
    stack->insertWidget(0, m_page1);
    stack->insertWidget(1, m_page2);
    stack->insertWidget(2, m_page3);

    connect(m_page1, &Page1SetupSubScreen::SubSelected, this, &SetupScreen::onSubScreenSelected);
    connect(m_page2, &Page2SetupSubscreen::SubSelected, this, &SetupScreen::onSubScreenSelected);
    connect(m_page3, &Page3SetupSubscreen::SubSelected, this, &SetupScreen::onSubScreenSelected);

    connect(m_ui->homeButton, &QAbstractButton::clicked, this, &SetupScreen::homeSelected);
    // A home click runs both: the signal goes out to listeners, and the volume popup signals are
    // turned back on.
    connect(m_ui->homeButton, &QAbstractButton::clicked, this, &SetupScreen::HomeSelectedActions);
    // A page change slides the way its arrow points.
    connect(m_ui->leftArrowButton, &QAbstractButton::clicked, stack,
        &SlidingStackedWidget::setCurrentDefaultDirectionLeftToRight);
    connect(m_ui->rightArrowButton, &QAbstractButton::clicked, stack,
        &SlidingStackedWidget::setCurrentDefaultDirectionRightToLeft);
    stack->setSpeed(kSlideMs);
    // A retired region sub-screen can only be dropped once a slide has moved away from it.
    connect(stack, &SlidingStackedWidget::animationFinished, this, &SetupScreen::dropRetiredRegionSubscreen);

    AddSettingSubscreens();
    CreateStatemachine();
}

SetupScreen::~SetupScreen() = default;

void SetupScreen::addSubScreen(SetupSubScreenT id, QWidget* subScreen)
{
    // addWidget appends, so the ids get indices 3 to 19 in call order.
    m_subScreens.insert(id, m_ui->stackedSetupWidget->addWidget(subScreen));
}

void SetupScreen::AddSettingSubscreens()
{
    addSubScreen(SetupSubScreenAudioModes, new SetupAudioModesSubScreen(this));
    addSubScreen(SetupSubScreenVibrate, new SetupVibrateSettingSubScreen(this));
    addSubScreen(SetupSubScreenBrightness, new SetupBrightnessSettingSubScreen(this));
    addSubScreen(SetupSubScreenFreqMode, new FreqModeSettingSubscreen(this));
    addSubScreen(SetupSubScreenDateAndTime, new DateAndTimeSettingSubscreen(this));
    addSubScreen(SetupSubScreenTxPowerMode, new TxPowerModeSettingSubscreen(this));
    addSubScreen(SetupSubScreenVolumeMute, new VolumeMuteSettingSubscreen(this));
    addSubScreen(SetupSubScreenAutoPowerOff, new AutoPowerOffSettingSubscreen(this));
    addSubScreen(SetupSubScreenStandbyTime, new StandbyTimeSettingSubscreen(this));
    addSubScreen(SetupSubScreenDspGain, new DspGainSettingSubscreen(this));
    addSubScreen(SetupSubScreenHeadlight, new HeadlightSettingSubscreen(this));
    addSubScreen(SetupSubScreenUserSettings, new UserSettingsManagementSubscreen(this));
    addSubScreen(SetupSubScreenTools, new ToolsSubscreen(this));
    addSubScreen(SetupSubScreenInformation, new InformationSubscreen(this));
    addSubScreen(SetupSubScreenPowerOnScreen, new PowerOnScreenSettingSubscreen(this));
    addSubScreen(SetupSubScreenChartTime, new ChartTimeSettingSubscreen(this));
    addSubScreen(SetupSubScreenToneStyle, new ToneStyleSettingSubscreen(this));
}

void SetupScreen::CreateStatemachine()
{
    SlidingStackedWidget* stack = m_ui->stackedSetupWidget;
    auto* root = new QState(m_stateMachine);
    auto* pages = new QState(root);
    // Remembers which page state was last active inside pages, so leaving a sub-screen returns to
    // that page.
    auto* history = new QHistoryState(QHistoryState::ShallowHistory, pages);
    auto* subScreen = new QState(root);
    QState* pageStates[3];
    const char* const labels[3] = {"1/3", "2/3", "3/3"};
    for (int page = 0; page < 3; ++page) {
        pageStates[page] = new QState(pages);
        pageStates[page]->assignProperty(stack, "currentSlideIndex", page);
        pageStates[page]->assignProperty(m_ui->pageLabel, "text", QString::fromLatin1(labels[page]));
    }
    subScreen->assignProperty(m_ui->pageLabel, "text", QString());

    m_stateMachine->setInitialState(root);
    root->setInitialState(pages);
    pages->setInitialState(pageStates[0]);
    history->setDefaultState(pageStates[0]);
    // Runs on every entry into pages, including returns from a sub-screen through history.
    connect(pages, &QState::entered, this, &SetupScreen::configureForTopPage);
    connect(subScreen, &QState::entered, this, &SetupScreen::configureForSubPage);

    for (int page = 0; page < 3; ++page) {
        // (page + 2) % 3 is the previous page with wrap: from page 0 the left arrow goes to page
        // 2, and the right arrow goes from 2 to 0.
        pageStates[page]->addTransition(m_ui->leftArrowButton, &QAbstractButton::clicked, pageStates[(page + 2) % 3]);
        pageStates[page]->addTransition(m_ui->rightArrowButton, &QAbstractButton::clicked, pageStates[(page + 1) % 3]);
    }
    (new SubScreenTransition(m_page1, m_subScreens, pages))->setTargetState(subScreen);
    (new SubScreenTransition(m_page2, m_subScreens, pages))->setTargetState(subScreen);
    (new SubScreenTransition(m_page3, m_subScreens, pages))->setTargetState(subScreen);
    // On a sub-screen the left arrow acts as back; the right arrow has no transition there and is
    // hidden.
    subScreen->addTransition(m_ui->leftArrowButton, &QAbstractButton::clicked, history);
    subScreen->addTransition(m_ui->homeButton, &QAbstractButton::clicked, history);

    // The initial states are entered once control returns to the event loop, not inside this call.
    m_stateMachine->start();
}

void SetupScreen::showLeftArrow(const QString& icon)
{
    ImageIcon::show(m_ui->leftArrowButton, icon);
    m_ui->leftArrowButton->setIconSize(kArrowIconSize);
    m_ui->leftArrowButton->show();
}

void SetupScreen::configureForTopPage()
{
    m_ui->rightArrowButton->show();
    showLeftArrow(QStringLiteral(":/:/images/images/straight_arrow_left.png"));
}

void SetupScreen::configureForSubPage()
{
    m_ui->rightArrowButton->hide();
    showLeftArrow(QStringLiteral(":/:/images/images/curved_arrow_left.png"));
}

void SetupScreen::onSubScreenSelected(SetupSubScreenT whichSub)
{
    const auto subScreen = m_subScreens.constFind(whichSub);
    // An id with no entry, such as the region id before any head type is known, slides nowhere,
    // but the volume signal switch below still runs.
    if (subScreen != m_subScreens.cend())
        m_ui->stackedSetupWidget->slideInIdx(*subScreen);
    // The status bar's volume popup would cover the volume sub-screen's own bar.
    UserSettingsService::Get()->SetVolumeMuteSignalsEnabled(whichSub != SetupSubScreenVolumeMute);
}

void SetupScreen::HomeSelectedActions()
{
    // Re-enables the popup signals that selecting the volume sub-screen turned off.
    UserSettingsService::Get()->SetVolumeMuteSignalsEnabled(true);
}

void SetupScreen::matchCountryScreenToHeadType(eHeadTypeIdT headType)
{
    // Every region change brings a new report: the same head keeps its sub-screen.
    if (m_regionSubscreen && headType == m_regionHeadType) {
        m_regionSubscreen->refreshPages();
        return;
    }
    // A head type without a region sub-screen returns null and leaves the current one in place.
    RegionListSubscreen* fresh = createRegionSubscreen(headType);
    if (!fresh)
        return;
    // The old one goes before the new one is appended, so an immediate drop does not shift the new
    // one's index.
    retireRegionSubscreen();
    m_regionSubscreen = fresh;
    m_regionHeadType = headType;
    m_ui->stackedSetupWidget->addWidget(fresh);
    // Maps the region id to the new index; the mapping is redone if a retired one is dropped
    // later.
    mapRegionSubscreen();
}

RegionListSubscreen* SetupScreen::createRegionSubscreen(eHeadTypeIdT headType)
{
    switch (headType) {
    case eHeadType0:
    case eHeadType3:
        return new CountrySettingSubscreen(this);
    case eHeadType900MHz:
        return new RegionSettingSubscreen(this);
    case eHeadType2:
        return new CountrySettingSubscreenNew(this);
    }
    return nullptr;
}

void SetupScreen::retireRegionSubscreen()
{
    if (!m_regionSubscreen)
        return;
    // The sub-screen on display is kept until the slide away from it finishes; any other one goes
    // at once.
    if (m_ui->stackedSetupWidget->currentWidget() == m_regionSubscreen)
        m_retiredRegionSubscreen = m_regionSubscreen;
    else
        dropSubScreen(m_regionSubscreen);
}

void SetupScreen::dropRetiredRegionSubscreen()
{
    // Called after every slide; does nothing while the retired one is still shown.
    if (!m_retiredRegionSubscreen || m_ui->stackedSetupWidget->currentWidget() == m_retiredRegionSubscreen)
        return;
    dropSubScreen(m_retiredRegionSubscreen);
    m_retiredRegionSubscreen = nullptr;
    // The retired one was appended before the current region sub-screen, so removing it moves the
    // current one down by one index, for example from 21 to 20; the mapping is therefore redone.
    mapRegionSubscreen();
}

void SetupScreen::dropSubScreen(QWidget* subScreen)
{
    m_ui->stackedSetupWidget->removeWidget(subScreen);
    // deleteLater defers deletion to the event loop, so code still running in the sub-screen
    // finishes first.
    subScreen->deleteLater();
}

void SetupScreen::mapRegionSubscreen()
{
    // indexOf is asked each time, because earlier removals can have shifted the index.
    m_subScreens.insert(SetupSubScreenRegion, m_ui->stackedSetupWidget->indexOf(m_regionSubscreen));
}
