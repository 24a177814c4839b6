#pragma once

#include "operatingmodeusersetting.h"
#include "triplevelusersetting.h"
#include "vantorbusmsg.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class VantorGetResultResponseMsg;

// Turns the detection results on the bus into the levels the screens show and
// classifies the target against the user's trip level.
class HarmonicsAnalyzer : public QObject
{
    Q_OBJECT
public:
    enum DetectionState { StateNone = 0, StateIndeterminate, StateSemiconductor, StateCorrosive, StateFreqScan };
    static constexpr int kMinResultLength = 51;
    // In search mode the radio reports several times a second; this long
    // without a result, what the screens show is no longer live.
    static constexpr int kStaleAfterMs = 1000;

    static HarmonicsAnalyzer* Get();

    // The state one result gives, without history.
    static DetectionState classify(int level2nd, int level3rd, unsigned char tripLevel);

    void SetFreqScanModeOn(bool on);
    DetectionState detectionState() const { return m_state; }
    bool readingsStale() const { return m_stale; }

signals:
    void CorrosiveDetected();
    void SemiconductorDetected();
    void IndeterminateStateDetected();
    void EnteredFreqScanMode();
    void ExitedFreqScanMode();
    void HarmonicData(int txPower, int harm2nd, int harm3rd);
    // The last levels are (or are no longer) out of date: in search mode no
    // result came for kStaleAfterMs. The detection state is then none again.
    void ReadingsStaleChanged(bool stale);

public slots:
    void SetFreqScanModeOn();
    void SetFreqScanModeOff();
    void onNewRawMsg(const VantorBusMsg& msg);
    void ProcessResults(const VantorGetResultResponseMsg* pMsg);

private:
    HarmonicsAnalyzer();
    void enterState(DetectionState state);
    void checkResultsArrive();
    void setStale(bool stale);

    int m_level2nd = 0;
    int m_level3rd = 0;
    int m_txPower = 0;
    bool m_freqScanMode = false;
    DetectionState m_state = StateNone;
    bool m_stale = false;
    // Fires a period after the last result it knows of.
    QTimer m_resultWatch;
    QElapsedTimer m_sinceResult;
    OperatingModeUserSetting m_operatingMode;
    // Kept for the run: a setting object opens the store when it is made,
    // which cost more than all the rest of a result's handling.
    TripLevelUserSetting m_tripLevel;
};
