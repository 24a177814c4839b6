#include "simradio.h"

#include "mastermode.h"
#include "simbytes.h"
#include "simconfig.h"
#include "simmaster.h"
#include "vantorbusmsgtype.h"

namespace {
constexpr int kPowerByte = 47;
constexpr int kSecondHarmonicByte = 49;
constexpr int kThirdHarmonicByte = 50;
constexpr int kBands = 3;
constexpr int kSliceSize = 256;
} // namespace

SimRadio::SimRadio(const SimMaster& master, const SimConfig& config, QObject* parent)
    : SimNode(NodeRadio, statusText(QStringLiteral("RAD 3.2.1"), QStringLiteral("01")), parent)
    , m_master(master)
    , m_scenario(config.target, config.seed)
{
    m_timer.setInterval(1000 / qBound(1, config.resultsPerSecond, 1000));
    connect(&m_timer, &QTimer::timeout, this, &SimRadio::step);
}

void SimRadio::start()
{
    m_timer.start();
}

void SimRadio::step()
{
    ++m_period;
    if (m_master.isSearching()) {
        m_levels = m_scenario.levelsAt(m_period, m_master.powerLevel());
        sendResult();
    }
    const bool autoScan = m_master.operatingMode() == MasterAutoScan;
    if (!autoScan)
        m_autoScanFrames = 0;
    if ((autoScan || m_master.scannedBand() >= 0) && m_period % kPeriodsPerAmbient == 0)
        sendAmbient();
}

// An automatic scan in progress starts again; the levels are measured anew.
void SimRadio::powerOn()
{
    m_levels = SimScenario::Levels();
    m_autoScanFrames = 0;
}

void SimRadio::handleRequest(const VantorBusMsg& request)
{
    if (request.GetMsgType() == MsgGetResultRequest)
        sendResult();
    else if (request.GetMsgType() == MsgFftCorrelatedDataRequest)
        sendCorrelatedData(SimBytes::byteAt(request.GetPayload(), 0));
}

void SimRadio::sendResult()
{
    QByteArray result(kResultSize, '\0');
    result[kPowerByte] = static_cast<char>(m_master.powerLevel());
    result[kSecondHarmonicByte] = static_cast<char>(m_levels.second);
    result[kThirdHarmonicByte] = static_cast<char>(m_levels.third);
    send(MsgResultResponse, 0, result);
}

void SimRadio::sendAmbient()
{
    const bool autoScan = m_master.operatingMode() == MasterAutoScan;
    const int band = autoScan ? m_autoScanFrames % kBands : m_master.scannedBand();
    QByteArray payload;
    payload.append(autoScan ? char(1) : char(0));
    payload.append(static_cast<char>(band));
    payload.append(m_scenario.ambientLevels(band, m_master.zone().bins));
    send(MsgAmbientResponse, 0, payload);
    if (!autoScan)
        return;
    ++m_autoScanFrames;
    if (m_autoScanFrames % kBands == 0)
        emit autoScanProgress(m_autoScanFrames >= kAutoScanSweeps * kBands);
}

void SimRadio::sendCorrelatedData(int harmonic)
{
    const quint8 level = harmonic == 3 ? m_levels.third : m_levels.second;
    const QByteArray block = m_scenario.correlatedBlock(harmonic == 3 ? 3 : 2, level);
    for (int slice = 0; slice < kSlices; ++slice)
        send(MsgFftCorrelatedDataResp, 0, block.mid(slice * kSliceSize, kSliceSize));
}
