#include "harmonicsanalyzer.h"

#include "getpowerlevelmsgresp.h"
#include "vantorbus.h"
#include "vantorgetresultresponsemsg.h"

namespace {
HarmonicsAnalyzer* m_pHarmonicsAnalyzer = nullptr;
}

HarmonicsAnalyzer* HarmonicsAnalyzer::Get()
{
    if (!m_pHarmonicsAnalyzer)
        m_pHarmonicsAnalyzer = new HarmonicsAnalyzer;
    return m_pHarmonicsAnalyzer;
}

HarmonicsAnalyzer::HarmonicsAnalyzer()
    : QObject(nullptr)
{
    connect(VantorBus::Get(), &VantorBus::newMsg, this, &HarmonicsAnalyzer::onNewRawMsg);
    m_resultWatch.setSingleShot(true);
    connect(&m_resultWatch, &QTimer::timeout, this, &HarmonicsAnalyzer::checkResultsArrive);
    m_sinceResult.start();
    m_resultWatch.start(kStaleAfterMs);
}

HarmonicsAnalyzer::DetectionState HarmonicsAnalyzer::classify(int level2nd, int level3rd, unsigned char tripLevel)
{
    if (tripLevel == 0)
        return StateIndeterminate;
    const int threshold = (127 * tripLevel / 10) & 0xFF;
    if (level2nd > level3rd)
        return level2nd > threshold ? StateSemiconductor : StateIndeterminate;
    if (level3rd > level2nd)
        return level3rd > threshold ? StateCorrosive : StateIndeterminate;
    return StateIndeterminate;
}

void HarmonicsAnalyzer::SetFreqScanModeOn(bool on)
{
    if (on)
        SetFreqScanModeOn();
    else
        SetFreqScanModeOff();
}

void HarmonicsAnalyzer::SetFreqScanModeOn()
{
    m_freqScanMode = true;
    // The scan has readings of its own; nothing is stale while it runs.
    setStale(false);
    m_state = StateFreqScan;
    emit EnteredFreqScanMode();
}

void HarmonicsAnalyzer::SetFreqScanModeOff()
{
    m_freqScanMode = false;
    m_sinceResult.restart();
    emit ExitedFreqScanMode();
}

void HarmonicsAnalyzer::onNewRawMsg(const VantorBusMsg& msg)
{
    switch (msg.GetMsgType()) {
    case MsgResultResponse: {
        const VantorGetResultResponseMsg result(msg);
        ProcessResults(&result);
        break;
    }
    case MsgSetPowerLevelResp:
        // The transmitter was switched off: every display drops to zero.
        if (GetPowerLevelMsgResp(msg).powerLevel() == 0)
            emit HarmonicData(0, 0, 0);
        break;
    default:
        break;
    }
}

void HarmonicsAnalyzer::ProcessResults(const VantorGetResultResponseMsg* pMsg)
{
    // A short result carries no levels worth showing.
    if (m_freqScanMode || pMsg->GetPayload().size() < kMinResultLength)
        return;
    // Restarting a timer 50 times a second costs more than the rest of the
    // result: the watch looks at the time of the last one instead.
    m_sinceResult.restart();
    setStale(false);
    m_txPower = pMsg->powerLevel();
    const bool transmitting = m_txPower != 0;
    m_level2nd = transmitting ? pMsg->secondHarmonic() : 0;
    m_level3rd = transmitting ? pMsg->thirdHarmonic() : 0;
    emit HarmonicData(m_txPower, m_level2nd, m_level3rd);
    enterState(classify(m_level2nd, m_level3rd, m_tripLevel.Get()));
}

void HarmonicsAnalyzer::enterState(DetectionState state)
{
    if (state == m_state)
        return;
    m_state = state;
    switch (state) {
    case StateIndeterminate:
        emit IndeterminateStateDetected();
        break;
    case StateSemiconductor:
        emit SemiconductorDetected();
        break;
    case StateCorrosive:
        emit CorrosiveDetected();
        break;
    case StateNone:
    case StateFreqScan:
        break;
    }
}

// Looked at once a period without a result: stale only in search mode, where
// results are due; in standby or during a scan the display stays as it is.
void HarmonicsAnalyzer::checkResultsArrive()
{
    const qint64 quiet = m_sinceResult.elapsed();
    if (quiet < kStaleAfterMs) {
        m_resultWatch.start(int(kStaleAfterMs - quiet));
        return;
    }
    setStale(!m_freqScanMode && m_operatingMode.Get() == OperatingModeSearch);
    m_resultWatch.start(kStaleAfterMs);
}

void HarmonicsAnalyzer::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    // The next result announces its class afresh.
    if (stale)
        m_state = StateNone;
    emit ReadingsStaleChanged(stale);
}
