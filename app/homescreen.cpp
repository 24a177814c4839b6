/*
 * Drives the start page and, behind it, the start-up exchange with the master. Half a second after
 * construction it asks for the system information, country, frequency value, user flags and zone
 * list. From then on it sorts every bus message by type into one handler each. The answers update
 * stored user settings (region, model, admin options, start-up parameters, operating mode), emit
 * the head type to other screens, switch the backlight with the master's operating mode and hide
 * the keypad button in narrow zones. The user-flags and system-information requests go through
 * retried requests, which are marked answered when their reply arrives.
 */
#include "homescreen.h"
#include "ui_homescreen.h"

#include "adminoptionssettings.h"
#include "backlight.h"
#include "getcountrymsg.h"
#include "getcountrymsgresp.h"
#include "getfreqvaluemsg.h"
#include "getoperatingmodemsgresp.h"
#include "getsysinformationmsg.h"
#include "getsysinformationmsgresp.h"
#include "getsystemdatamsgresp.h"
#include "getuflagsmsg.h"
#include "getuflagsmsgresp.h"
#include "getzonelistmsg.h"
#include "getzonemsgresp.h"
#include "imageicon.h"
#include "modelusersetting.h"
#include "operatingmodeusersetting.h"
#include "regionlistprocessing.h"
#include "regionusersetting.h"
#include "startupparameterssetting.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

#include <QTimer>

namespace {
// The start-up requests go out from the event loop after this delay, not from the constructor.
constexpr int kStartupRequestDelayMs = 500;
}

HomeScreen::HomeScreen(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::HomeScreen>())
{
    m_ui->setupUi(this);
    // Also recorded here, so a country answer that comes before requestAdminOptions is compared
    // with the region as it stood at construction.
    m_regionWhenCountryAsked = RegionUserSetting().Get();
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &HomeScreen::onNewRawMsg);
    connect(
        UserSettingsService::Get(), &UserSettingsService::UserSettingsChanged, this, &HomeScreen::UpdateSettingsIcons);
    QTimer::singleShot(kStartupRequestDelayMs, this, &HomeScreen::requestAdminOptions);
    UpdateSettingsIcons();
}

HomeScreen::~HomeScreen() = default;

// Order matters: the 900 MHz flag wins over everything, and an empty payload gives eHeadType0
// before the id is read. Example: headId 19 gives eHeadType3; headId 5 with headVariant 2 gives
// eHeadType2, and with headVariant 0 it gives eHeadType0.
eHeadTypeIdT HomeScreen::headTypeOf(const GetSysInformationMsgResp& info)
{
    if (info.nineHundredMegahertzHead())
        return eHeadType900MHz;
    if (info.GetPayload().isEmpty())
        return eHeadType0;
    switch (info.headId()) {
    case 17:
    case 19:
    case 23:
        return eHeadType3;
    case 0:
    case 1:
    case 3:
        return eHeadType0;
    default:
        return info.headVariant() != 0 ? eHeadType2 : eHeadType0;
    }
}

void HomeScreen::on_btnBarGraph_clicked()
{
    emit barSelected();
}
void HomeScreen::on_btnChartRec_clicked()
{
    emit chartSelected();
}
void HomeScreen::on_btnFreqScan_clicked()
{
    emit scanSelected();
}
// The button carries the spectral-display image.
void HomeScreen::on_btnKeypad_clicked()
{
    emit spectralSelected();
}
void HomeScreen::on_btnSetup_clicked()
{
    emit setupSelected();
}

void HomeScreen::on_btnMute_clicked()
{
    // The icon is redrawn at once so that it follows the toggle.
    m_mute.Toggle();
    UpdateSettingsIcons();
}

void HomeScreen::UpdateSettingsIcons()
{
    ImageIcon::show(m_ui->btnMute,
        m_mute.Get() == MuteOn ? QStringLiteral(":/:/images/images/audio_off.png")
                               : QStringLiteral(":/:/images/images/audio_on.png"));
}

void HomeScreen::requestAdminOptions()
{
    // The region list's holder listens before the list is asked for.
    RegionListProcessing::Get();
    VantorBus* bus = VantorBus::Get();
    m_sysInformationRequest.send(GetSysInformationMsg());
    // Taken just before the country request, so onCountry can tell whether the user chose another
    // region while the answer was on its way.
    m_regionWhenCountryAsked = RegionUserSetting().Get();
    bus->sendMsg(GetCountryMsg());
    bus->sendMsg(GetFreqValueMsg());
    m_userFlagsRequest.send(GetUflagsMsg());
    bus->sendMsg(GetZoneListMsg());
}

void HomeScreen::onNewRawMsg(const VantorBusMsg& msg)
{
    switch (msg.GetMsgType()) {
    case MsgSetOperatingModeResp:
        // The set-mode answer is read with the layout of the get-mode response.
        OperatingModeUserSetting().SyncWithMasterValue(GetOperatingModeMsgResp(msg).operatingMode());
        break;
    case MsgGetCountryResp:
        onCountry(msg);
        break;
    case MsgGetSysInformationResp:
        onSysInformation(msg);
        break;
    case MsgGetSystemDataResp:
        onSystemData(msg);
        break;
    case MsgGetUflagsResp:
        onUserFlags(msg);
        break;
    case MsgGetZoneResp:
        onZone(msg);
        break;
    default:
        break;
    }
}

void HomeScreen::onCountry(const VantorBusMsg& msg)
{
    const GetCountryMsgResp answer(msg);
    const quint8 code = answer.country();
    RegionUserSetting region;
    // An answer older than a region chosen since it was asked for would send
    // the old region back to the master.
    const bool regionAsAsked = region.Get() == m_regionWhenCountryAsked;
    if (regionAsAsked)
        region.Set(static_cast<eRegion>(code));
    if (msg.GetPayload().isEmpty())
        return;
    // Codes above 31 are regions, 14 to 31 models (one code space).
    if (code > 31) {
        if (regionAsAsked)
            region.Set(static_cast<eRegion>(code));
    } else if (code > 13) {
        // Example: code 20 lands here and is stored as the model; 13 or below stores no model.
        ModelUserSetting().Set(static_cast<Model>(code));
    }
}

void HomeScreen::onSysInformation(const VantorBusMsg& msg)
{
    const GetSysInformationMsgResp info(msg);
    m_sysInformationRequest.answered();
    // The admin options are stored before headTypeAttached is emitted, so slots connected directly
    // to that signal already see them.
    AdminOptionsSettings().Set(info.adminOptions());
    emit headTypeAttached(headTypeOf(info));
}

void HomeScreen::onSystemData(const VantorBusMsg& msg)
{
    const bool operating = GetSystemDataMsgResp(msg).systemData().operatingMode != 0;
    // m_backlightOff keeps the last power sent, so repeated system-data answers switch the
    // backlight only when the mode changes: a nonzero mode turns it on, zero turns it off.
    if (operating && m_backlightOff) {
        Backlight::setPower(true);
        m_backlightOff = false;
    } else if (!operating && !m_backlightOff) {
        Backlight::setPower(false);
        m_backlightOff = true;
    }
}

void HomeScreen::onUserFlags(const VantorBusMsg& msg)
{
    const GetUflagsMsgResp flags(msg);
    // The profile is loaded once, on the answer to the request: a doubled or
    // late copy loads it no second time.
    const bool asked = m_userFlagsRequest.isWaiting();
    m_userFlagsRequest.answered();
    if (flags.startupParameter()) {
        StartupParametersSetting().Set(StartWithInternalProfile);
        if (asked)
            UserSettingsService::Get()->LoadFromInternalUserSettings();
    } else {
        StartupParametersSetting().Set(StartWithLastSettings);
    }
}

void HomeScreen::onZone(const VantorBusMsg& msg)
{
    const GetZoneMsgResp zone(msg);
    // Zone answers for any region but the selected one are ignored; the selected zone's narrow
    // flag hides the spectral button.
    if (!RegionUserSetting().IsSelected(zone.code()))
        return;
    m_ui->btnKeypad->setVisible(!zone.narrowZone());
}
