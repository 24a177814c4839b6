#pragma once

#include "simnode.h"
#include "simscenario.h"

#include <QTimer>

class SimMaster;
struct SimConfig;

// The radio: streams detection results while the master searches, ambient
// levels while it scans, and correlated spectrum data on request.
class SimRadio : public SimNode
{
    Q_OBJECT
public:
    // Ambient levels go out every third period.
    static constexpr int kPeriodsPerAmbient = 3;
    // Sweeps of all three bands that make one automatic scan.
    static constexpr int kAutoScanSweeps = 4;
    static constexpr int kResultSize = 51;
    static constexpr int kSlices = 16;

    SimRadio(const SimMaster& master, const SimConfig& config, QObject* parent);

    SimScenario& scenario() { return m_scenario; }
    void start();

public slots:
    // One result period.
    void step();

signals:
    // One sweep of the automatic scan is done; `complete` with the last one.
    void autoScanProgress(bool complete);

protected:
    void handleRequest(const VantorBusMsg& request) override;
    void powerOn() override;

private:
    void sendResult();
    void sendAmbient();
    void sendCorrelatedData(int harmonic);

    const SimMaster& m_master;
    SimScenario m_scenario;
    SimScenario::Levels m_levels;
    QTimer m_timer;
    int m_period = 0;
    int m_autoScanFrames = 0;
};
