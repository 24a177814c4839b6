// Hands the settings service arbitrary system-data answers and reports of
// the master: the store must end up holding exactly what the block says.
#include "devicepaths.h"
#include "getsystemdatamsgresp.h"
#include "sdcardmonitor.h"
#include "usersettingsservice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

int stored(const char* name)
{
    return QSettings().value(QStringLiteral("userSettings/") + QLatin1String(name)).toInt();
}

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "store differs from the master's block: %s\n", what);
        std::abort();
    }
}

UserSettingsService* g_service = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropDebugLines);
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir root;
    DevicePaths::setRoot(root.path());
    QCoreApplication::setOrganizationName(QStringLiteral("QVX"));
    QCoreApplication::setApplicationName(QStringLiteral("VANTOR_2_4"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
    g_service = new UserSettingsService(SdCardMonitor::Get());
    // Answer the start-up request and let its retry timer run out, so that
    // no timer is still pending (and reported as a leak) when the run ends.
    g_service->RxVantorBusMsg(VantorBusMsg(MsgGetSystemDataResp, 69, 0, QByteArray(SystemDataBlock::kSize, 0)));
    QEventLoop settle;
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
    return 0;
}

// Input: the first byte picks the command (system data, a load report, a
// change report), the rest is the payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const VantorBusMsgType kCommands[]
        = {MsgGetSystemDataResp, MsgSetSystemDataResp, MsgLoadUserSettingsResp, MsgGetTxPowerModeResp};
    const VantorBusMsgType command = kCommands[data[0] % 4];
    const QByteArray payload(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    const VantorBusMsg msg(command, 69, 0, payload);
    g_service->RxVantorBusMsg(msg);

    if (command == MsgGetSystemDataResp) {
        const SystemDataBlock block = GetSystemDataMsgResp(msg).systemData();
        require(stored("volume") == block.volume, "volume");
        require(stored("mute") == (block.mute ? 1 : 0), "mute");
        require(stored("region") == block.region, "region");
        require(stored("powerLevel") == block.powerLevel, "power level");
        require(stored("tripLevel") == block.tripLevel, "trip level");
        require(static_cast<quint32>(QSettings().value("userSettings/freqValue").toLongLong()) == block.freqValue,
            "frequency");
    }
    return 0;
}
