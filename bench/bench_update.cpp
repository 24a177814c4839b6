// One 1 MiB firmware section pushed by the update engine through the bus over
// a pseudo-terminal (no baud limit) into the simulator's keypad controller
// (flash that takes no time), from the erase request to the write answer,
// against the time the same bytes take on the real line at 921,600 baud (10
// bits a byte): the engine's own cost.
#include "devicepaths.h"
#include "sdcardupdate.h"
#include "seteeprommsgresp.h"
#include "simconfig.h"
#include "siminstrument.h"
#include "simpseudoterminal.h"
#include "updatepackagewriter.h"
#include "updatesignature.h"
#include "vantorbus.h"
#include "vantorbusmsgtype.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace {
constexpr qint64 kSectionDataBytes = 1 << 20;
constexpr double kLineBitsPerSecond = 921600.0;
constexpr double kBitsPerByte = 10.0;

using Clock = std::chrono::steady_clock;

// The device root, the card with its package, the simulated instrument on
// the far end of the line, and the bus on the near end: set up once.
struct UpdateBench
{
    UpdateBench()
    {
        DevicePaths::setRoot(root.path());
        QCoreApplication::setOrganizationName(QStringLiteral("QVX"));
        QCoreApplication::setApplicationName(QStringLiteral("VANTOR_2_4"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
        QDir().mkpath(DevicePaths::sdCardRoot());
        QDir().mkpath(DevicePaths::systemPartition());
        QFile version(DevicePaths::systemPartition() + "/version.txt");
        version.open(QIODevice::WriteOnly);
        version.write("1.0.467\n");
        version.close();

        QByteArray section("KEY-BNCH");
        section.reserve(8 + kSectionDataBytes);
        for (qint64 i = 0; i < kSectionDataBytes; ++i) {
            section.append(static_cast<char>(i * 13 + 7));
            expectedSum += static_cast<quint8>(section.at(section.size() - 1));
        }
        UpdatePackageWriter writer;
        writer.setVersion(9, 9, 9);
        writer.addSection(QStringLiteral("ka"), section);
        QString error;
        ready = writer.write(DevicePaths::sdCardRoot() + "qvx_vantor_update.bin", &error) && sign(writer.package())
            && line.open(DevicePaths::serialDevice(), &error);
        line.setPaced(false);
        QObject::connect(&line, &SimPseudoTerminal::received, &instrument, &SimInstrument::receive);
        QObject::connect(&instrument, &SimInstrument::transmitted, &line, &SimPseudoTerminal::write);
        VantorBus::Get();
    }

    // Signed with a key made for the run, which the device root trusts.
    static bool sign(const QByteArray& package)
    {
        QByteArray privateKey;
        QByteArray publicKey;
        QString error;
        if (!UpdateSignature::makeKeyPair(&privateKey, &publicKey))
            return false;
        const QByteArray signature
            = UpdateSignature::make(UpdateSignature::claimsFor(package, QByteArray()), privateKey, &error);
        const QString keys = DevicePaths::onDevice(QStringLiteral("/etc/detector-ui/update-keys"));
        QDir().mkpath(keys);
        QFile key(keys + "/bench.pem");
        QFile file(DevicePaths::sdCardRoot() + "qvx_vantor_update.sig");
        return !signature.isEmpty() && key.open(QIODevice::WriteOnly) && key.write(publicKey) == publicKey.size()
            && file.open(QIODevice::WriteOnly) && file.write(signature) == signature.size();
    }

    static SimConfig instantFlash()
    {
        SimConfig config;
        config.eraseMsPerBlock = 0;
        config.recordProgramUs = 0;
        return config;
    }

    QTemporaryDir root;
    SimInstrument instrument {instantFlash()};
    SimPseudoTerminal line;
    bool ready = false;
    // What the node must report once it has taken every byte.
    quint32 expectedSum = 0;
};

// Seconds from the erase request to the node's write answer; negative on
// failure or when the node's sum differs from ours.
double pushOneSection(quint32 expectedSum)
{
    SDCardUpdate worker;
    std::atomic<Clock::rep> started {0};
    Clock::time_point finished;
    bool ok = false;
    QEventLoop loop;
    QObject::connect(&worker, &SDCardUpdate::versionID, &worker, &SDCardUpdate::testCard);
    QObject::connect(
        &worker, &SDCardUpdate::eraseSection, &worker,
        [&started](const QString&) { started = Clock::now().time_since_epoch().count(); }, Qt::DirectConnection);
    QObject::connect(&worker, &SDCardUpdate::errorCode, &loop, &QEventLoop::quit);
    QObject::connect(VantorBus::Get(), &VantorBus::newMsg, &loop, [&](const VantorBusMsg& msg) {
        if (msg.GetMsgType() != MsgSetEeprom)
            return;
        if (msg.GetSubType() == 2) {
            worker.microUpdate();
            return;
        }
        finished = Clock::now();
        ok = SetEepromMsgResp(msg).checkValue() == expectedSum;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec();
    worker.stop();
    if (!ok)
        return -1.0;
    const Clock::time_point start {Clock::duration(started.load())};
    return std::chrono::duration<double>(finished - start).count();
}

void BM_PushOneMiBSection(benchmark::State& state)
{
    static UpdateBench bench;
    if (!bench.ready) {
        state.SkipWithError("cannot prepare the card or the line");
        return;
    }
    const double lineSeconds = kSectionDataBytes * kBitsPerByte / kLineBitsPerSecond;
    double total = 0;
    for (auto _ : state) {
        const double seconds = pushOneSection(bench.expectedSum);
        if (seconds < 0) {
            state.SkipWithError("the section was not written");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["line_ms"] = lineSeconds * 1000.0;
    state.counters["engine_ms"] = mean * 1000.0;
    state.counters["percent_of_line"] = 100.0 * mean / lineSeconds;
    state.SetBytesProcessed(state.iterations() * kSectionDataBytes);
}
BENCHMARK(BM_PushOneMiBSection)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }
} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(dropDebugLines);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
