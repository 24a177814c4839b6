#pragma once

#include "headtypeid.h"
#include "muteusersetting.h"
#include "retriedrequest.h"

#include <QWidget>

#include <memory>

class GetSysInformationMsgResp;
class VantorBusMsg;
namespace Ui {
class HomeScreen;
}

// The start page: buttons to the measurement screens, mute and setup. Behind
// the page it does the start-up exchange with the master: it learns the head
// type, the region and the admin options, and follows the master's operating
// mode with the backlight.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);
    ~HomeScreen() override;

    static eHeadTypeIdT headTypeOf(const GetSysInformationMsgResp& info);

signals:
    void barSelected();
    void scanSelected();
    void keypadSelected();
    void chartSelected();
    void byebyeSelected();
    void setupSelected();
    void spectralSelected();
    void headTypeAttached(eHeadTypeIdT headType);
    void shutMessageBusOff();
    void slowMessageBusDown();

public slots:
    void onNewRawMsg(const VantorBusMsg& msg);
    void on_btnBarGraph_clicked();
    void on_btnChartRec_clicked();
    void on_btnFreqScan_clicked();
    void on_btnKeypad_clicked();
    void on_btnMute_clicked();
    void on_btnSetup_clicked();
    void UpdateSettingsIcons();
    void requestAdminOptions();

private:
    void onCountry(const VantorBusMsg& msg);
    void onSysInformation(const VantorBusMsg& msg);
    void onSystemData(const VantorBusMsg& msg);
    void onUserFlags(const VantorBusMsg& msg);
    void onZone(const VantorBusMsg& msg);

    // The start-up flag decides whether the internal profile is loaded at
    // power-on, the system information which region page there is: both are
    // asked again while their answers are missing.
    static constexpr int kStartupAttempts = 5;

    std::unique_ptr<Ui::HomeScreen> m_ui;
    MuteUserSetting m_mute;
    bool m_backlightOff = false;
    RetriedRequest m_userFlagsRequest {kStartupAttempts, this};
    RetriedRequest m_sysInformationRequest {kStartupAttempts, this};
    int m_regionWhenCountryAsked = 0;
};
