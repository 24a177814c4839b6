#pragma once

#include <QMainWindow>

class Bargraph;
class ChartDisplay;
class FrequencyHistogram;
class HomeScreen;
class IconStatusBar;
class Keypad;
class SetupScreen;
class SlidingStackedWidget;
class SpectralAnalysis;
class VantorBus;

// The only top-level window: the status bar over an animated stack of the
// instrument's screens, switched when a screen asks for another one.
class Vantorix : public QMainWindow
{
    Q_OBJECT
public:
    explicit Vantorix(QWidget* parent = nullptr);
    ~Vantorix() override;

    void ShowPowerOnScreen();

public slots:
    void getData();
    void doHomeScreen();
    void doBarGraph();
    void doFreqScan();
    void doKeypad();
    void doSpectral();
    void doChartRecorder();
    void doSetupScreen();
    void doProcessSwUpdateScreen();

private:
    // The window's form: built in code, three widgets.
    struct Form
    {
        QWidget* centralwidget = nullptr;
        SlidingStackedWidget* stackedWidget = nullptr;
        IconStatusBar* widget = nullptr;
    };

    void setupForm();
    void connectScreens();
    void slideToWithBackground(QWidget* screen);

    Form* m_ui;
    VantorBus* m_bus = nullptr;
    Keypad* m_keypad = nullptr;
    Bargraph* m_barGraph = nullptr;
    HomeScreen* m_homeScreen = nullptr;
    ChartDisplay* m_chartDisplay = nullptr;
    SetupScreen* m_setupScreen = nullptr;
    FrequencyHistogram* m_freqHistogram = nullptr;
    SpectralAnalysis* m_spectral = nullptr;
    // The card is seen again while its dialog is open (re-seated, mounted anew):
    // one update runs at a time.
    bool m_updateDialogOpen = false;
};
