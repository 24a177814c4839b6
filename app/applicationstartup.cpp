#include "applicationstartup.h"

#include "applicationsetup.h"
#include "brightnessusersetting.h"
#include "devicepaths.h"
#include "pointercalibrationfilter.h"
#include "timeservice.h"
#include "usersettingsservice.h"
#include "vantorix.h"
#include "versioninfo.h"

#include <QApplication>

#include <memory>

int ApplicationStartup::run(int argc, char* argv[])
{
    auto app = std::make_unique<QApplication>(argc, argv);
    ApplicationSetup::applyNames(*app);
    // The clock request to the battery board is the first frame on the bus.
    TimeService::Get();
    ApplicationSetup::loadStyleSheet(*app);
    ApplicationSetup::useInstrumentFont(*app);
    ApplicationSetup::pointSettingsAtPartition();
    // The backlight takes the stored brightness before any window shows.
    auto brightness = std::make_unique<BrightnessUserSetting>();
    brightness->RefreshLocalBrightness();
    ApplicationSetup::hidePointer();
    // Touches land where the calibration file says from the first one on.
    PointerCalibrationFilter::Get();
    UserSettingsService::Get();
    VersionInfo::Get();

    auto window = std::make_unique<Vantorix>(nullptr);
    // On a workstation the panel is a 240 x 320 window, not the whole screen.
    if (DevicePaths::isDeviceBuild())
        window->showFullScreen();
    else
        window->show();
    const int exitCode = app->exec();

    window.reset();
    brightness.reset();
    app.reset();
    return exitCode;
}
