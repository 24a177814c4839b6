/*
 * Builds the main window's form in code: a 240 x 320 window with a status bar over a sliding
 * stack. It creates one instance of each screen, adds them to the stack and wires each screen's
 * selection signals to slots that slide the requested screen in. The same signals set the
 * harmonics analyzer's frequency-scan mode: on only when the frequency scan is chosen, and off for
 * the other screens and on leaving the histogram. After the wiring, the stored power-on choice
 * picks the first screen. An SD-card update signal opens a modal update dialog, one at a time.
 */
#include "vantorix.h"

#include "bargraph.h"
#include "chartdisplay.h"
#include "frequencyhistogram.h"
#include "harmonicsanalyzer.h"
#include "homescreen.h"
#include "iconstatusbar.h"
#include "keypad.h"
#include "poweronscreensetting.h"
#include "sdcardmonitor.h"
#include "setupscreen.h"
#include "slidingstackedwidget.h"
#include "spectralanalysis.h"
#include "tscsdcardupdatedialog.h"
#include "vantorbus.h"
#include "vantorgetresultrequestmsg.h"

#include <QDebug>

namespace {
// Set on the stack again after each slide, except the slide to the setup screen, which leaves the
// sheet as it was.
const char* const kScreenBackground
    = "QStackedWidget {background-image: url(:/:/images/images/main_backgrd_lower.png);}";
constexpr int kSlideMs = 500;
} // namespace

Vantorix::Vantorix(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Form)
{
    setupForm();
    m_bus = VantorBus::Get();

    // The keypad is made first and without a parent: the stack adopts it.
    m_keypad = new Keypad(nullptr);
    m_barGraph = new Bargraph(this);
    m_homeScreen = new HomeScreen(this);
    m_chartDisplay = new ChartDisplay(this);
    m_setupScreen = new SetupScreen(this);
    m_freqHistogram = new FrequencyHistogram(this);
    m_spectral = new SpectralAnalysis(this);

    // Slides go by widget, not by index, so the add order only sets the stack indices.
    SlidingStackedWidget* stack = m_ui->stackedWidget;
    stack->addWidget(m_homeScreen);
    stack->addWidget(m_barGraph);
    stack->addWidget(m_chartDisplay);
    stack->addWidget(m_keypad);
    stack->addWidget(m_freqHistogram);
    stack->addWidget(m_setupScreen);
    stack->addWidget(m_spectral);
    stack->setSpeed(kSlideMs);

    connectScreens();
    ShowPowerOnScreen();
}

Vantorix::~Vantorix()
{
    // Only the Form struct is deleted here; its widgets and the screens are children of this
    // window, and the keypad is reparented by addWidget.
    delete m_ui;
}

void Vantorix::setupForm()
{
    setObjectName(QStringLiteral("Vantorix"));
    m_ui->centralwidget = new QWidget(this);
    m_ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    m_ui->stackedWidget = new SlidingStackedWidget(m_ui->centralwidget);
    m_ui->stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // The stack covers y 40 to 320, and the bar at 0 to 60 overlaps it by 20 rows.
    m_ui->stackedWidget->setGeometry(0, 40, 240, 280);
    m_ui->stackedWidget->setStyleSheet(QString());
    // Made after the stack so that it lies over the stack's top rows.
    m_ui->widget = new IconStatusBar(m_ui->centralwidget);
    m_ui->widget->setObjectName(QStringLiteral("widget"));
    m_ui->widget->setGeometry(0, 0, 240, 60);
    setCentralWidget(m_ui->centralwidget);

    resize(240, 320);
    setCursor(QCursor(Qt::BlankCursor));
    setWindowTitle(tr("MainWindow"));
    // Matching is by the object names set above.
    QMetaObject::connectSlotsByName(this);
}

void Vantorix::connectScreens()
{
    HarmonicsAnalyzer* analyzer = HarmonicsAnalyzer::Get();
    // The casts pick the no-argument overloads, which connect needs when a member function is
    // overloaded.
    const auto freqScanOff = static_cast<void (HarmonicsAnalyzer::*)()>(&HarmonicsAnalyzer::SetFreqScanModeOff);
    const auto freqScanOn = static_cast<void (HarmonicsAnalyzer::*)()>(&HarmonicsAnalyzer::SetFreqScanModeOn);

    connect(m_homeScreen, &HomeScreen::barSelected, this, &Vantorix::doBarGraph);
    connect(m_homeScreen, &HomeScreen::spectralSelected, this, &Vantorix::doSpectral);
    // Two slots on spectralSelected run in connect order: the slide starts first, then the
    // spectral timer.
    connect(m_homeScreen, &HomeScreen::spectralSelected, m_spectral, &SpectralAnalysis::startTimer);
    connect(m_homeScreen, &HomeScreen::scanSelected, this, &Vantorix::doFreqScan);
    connect(m_homeScreen, &HomeScreen::chartSelected, this, &Vantorix::doChartRecorder);
    connect(m_barGraph, &Bargraph::homeSelected, this, &Vantorix::doHomeScreen);
    connect(m_spectral, &SpectralAnalysis::homeSelected, this, &Vantorix::doHomeScreen);
    connect(m_chartDisplay, &ChartDisplay::homeSelected, this, &Vantorix::doHomeScreen);
    connect(m_freqHistogram, &FrequencyHistogram::homeSelected, this, &Vantorix::doHomeScreen);
    connect(m_homeScreen, &HomeScreen::scanSelected, m_freqHistogram, &FrequencyHistogram::initializeFrequencyValue);
    connect(m_homeScreen, &HomeScreen::barSelected, analyzer, freqScanOff);
    connect(m_homeScreen, &HomeScreen::spectralSelected, analyzer, freqScanOff);
    connect(m_homeScreen, &HomeScreen::scanSelected, analyzer, freqScanOn);
    connect(m_homeScreen, &HomeScreen::chartSelected, analyzer, freqScanOff);
    connect(m_freqHistogram, &FrequencyHistogram::homeSelected, analyzer, freqScanOff);

    connect(m_homeScreen, &HomeScreen::keypadSelected, this, &Vantorix::doKeypad);
    connect(m_keypad, &Keypad::setupSelected, this, &Vantorix::doSetupScreen);
    connect(m_setupScreen, &SetupScreen::homeSelected, this, &Vantorix::doHomeScreen);
    connect(m_homeScreen, &HomeScreen::setupSelected, this, &Vantorix::doSetupScreen);
    connect(m_homeScreen, &HomeScreen::keypadSelected, analyzer, freqScanOff);
    connect(m_homeScreen, &HomeScreen::setupSelected, analyzer, freqScanOff);
    connect(m_homeScreen, &HomeScreen::headTypeAttached, m_setupScreen, &SetupScreen::matchCountryScreenToHeadType);
    connect(SdCardMonitor::Get(), &SdCardMonitor::UpdateDetected, this, &Vantorix::doProcessSwUpdateScreen);

    connect(m_homeScreen, &HomeScreen::headTypeAttached, m_freqHistogram, &FrequencyHistogram::setHeadType);
    connect(m_homeScreen, &HomeScreen::shutMessageBusOff, m_bus, &VantorBus::onBusShutDownRequested);
    connect(m_homeScreen, &HomeScreen::slowMessageBusDown, m_bus, &VantorBus::onBusSlowDownRequested);
}

void Vantorix::ShowPowerOnScreen()
{
    switch (PowerOnScreenSetting().Get()) {
    case PowerOnScreenHome:
        doHomeScreen();
        break;
    case PowerOnScreenChart:
        doChartRecorder();
        break;
    case PowerOnScreenSpectrum:
        // spectralSelected is never emitted at start-up, so the spectrum timer is started here.
        doSpectral();
        m_spectral->startTimer();
        break;
    // Any other stored value opens the bar graph.
    default:
        doBarGraph();
        break;
    }
}

void Vantorix::getData()
{
    m_bus->sendMsg(VantorGetResultRequestMsg());
}

void Vantorix::slideToWithBackground(QWidget* screen)
{
    m_ui->stackedWidget->slideInWgt(screen);
    m_ui->stackedWidget->setStyleSheet(QLatin1String(kScreenBackground));
}

void Vantorix::doHomeScreen()
{
    slideToWithBackground(m_homeScreen);
}
void Vantorix::doBarGraph()
{
    slideToWithBackground(m_barGraph);
}
void Vantorix::doFreqScan()
{
    slideToWithBackground(m_freqHistogram);
}
void Vantorix::doKeypad()
{
    slideToWithBackground(m_keypad);
}
void Vantorix::doSpectral()
{
    slideToWithBackground(m_spectral);
}
void Vantorix::doChartRecorder()
{
    slideToWithBackground(m_chartDisplay);
}

void Vantorix::doSetupScreen()
{
    m_ui->stackedWidget->slideInWgt(m_setupScreen);
}

void Vantorix::doProcessSwUpdateScreen()
{
    // exec below runs a nested event loop, in which the monitor can signal again; this flag makes
    // that second call return at once.
    if (m_updateDialogOpen)
        return;
    m_updateDialogOpen = true;
    qDebug() << "show sw update screen";
    TscSDCardUpdateDialog dialog(nullptr);
    dialog.setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.showMaximized();
    dialog.exec();
    qDebug() << "sw update screen -- finished";
    m_updateDialogOpen = false;
}
