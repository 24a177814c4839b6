#pragma once

#include "triplevelusersetting.h"
#include "vantorbusmsg.h"

#include <QObject>

class VantorGetResultResponseMsg;

// Turns the detection results on the bus into the levels the screens show and
// classifies the target against the user's trip level.
class HarmonicsAnalyzer : public QObject
{
    Q_OBJECT
public:
    enum DetectionState { StateNone = 0, StateIndeterminate, StateSemiconductor, StateCorrosive, StateFreqScan };
    static constexpr int kMinResultLength = 51;

    static HarmonicsAnalyzer* Get();

    // The state one result gives, without history.
    static DetectionState classify(int level2nd, int level3rd, unsigned char tripLevel);

    void SetFreqScanModeOn(bool on);
    DetectionState detectionState() const { return m_state; }

signals:
    void CorrosiveDetected();
    void SemiconductorDetected();
    void IndeterminateStateDetected();
    void EnteredFreqScanMode();
    void ExitedFreqScanMode();
    void HarmonicData(int txPower, int harm2nd, int harm3rd);

public slots:
    void SetFreqScanModeOn();
    void SetFreqScanModeOff();
    void onNewRawMsg(const VantorBusMsg& msg);
    void ProcessResults(const VantorGetResultResponseMsg* pMsg);

private:
    HarmonicsAnalyzer();
    void enterState(DetectionState state);

    int m_level2nd = 0;
    int m_level3rd = 0;
    int m_txPower = 0;
    bool m_freqScanMode = false;
    DetectionState m_state = StateNone;
    // Kept for the run: a setting object opens the store when it is made,
    // which cost more than all the rest of a result's handling.
    TripLevelUserSetting m_tripLevel;
};
