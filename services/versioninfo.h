#pragma once

#include "retriedrequest.h"
#include "vantorbusmsg.h"

#include <QObject>
#include <QString>

// Processor selector of a version request to the master.
enum eSelectCpuId : int {
    SelectCpuMaster = 0,
    SelectCpuBatteryBoard = 1,
    SelectCpuHeadDisplay = 2,
    SelectCpuRadio = 3,
    SelectCpuKeypad = 4,
    SelectCpuHeadController = 5,
};

// Collects once, at start-up, the version text of every processor of the
// instrument; each answer asks for the next one. A missing answer is asked
// for again a few times; a processor that still does not answer keeps an
// empty text and the chain goes on without it.
class VersionInfo : public QObject
{
    Q_OBJECT
public:
    static VersionInfo* Get();

    void AcquireIdFromMaster(eSelectCpuId id);
    void AcquireFromExternalMicro(int node);

    // Empty until the processor's answer has arrived.
    QString tscVersion() const { return m_tscVersion; }
    QString masterVersion() const { return m_masterVersion; }
    QString batteryBoardVersion() const { return m_batteryBoardVersion; }
    QString headDisplayVersion() const { return m_headDisplayVersion; }
    QString radioVersion() const { return m_radioVersion; }
    QString keypadVersion() const { return m_keypadVersion; }
    QString headControllerVersion() const { return m_headControllerVersion; }
    // The nodes' own status texts, spaces untouched (the update reads type codes at fixed places).
    QString radioStatusText() const { return m_radioStatusText; }
    QString headStatusText() const { return m_headStatusText; }
    QString keypadStatusText() const { return m_keypadStatusText; }

public slots:
    void RxVantorBusMsg(const VantorBusMsg& msg);

private:
    static constexpr int kAttempts = 4;

    VersionInfo();
    void storeMasterAnswer(int cpuId, const QString& text);
    void askAfter(int cpuId);
    void giveUpOnMaster();
    QString* masterText(int cpuId);
    RetriedRequest* statusRequestTo(int node);

    const QString m_tscVersion;
    QString m_masterVersion;
    QString m_batteryBoardVersion;
    QString m_headDisplayVersion;
    QString m_radioVersion;
    QString m_keypadVersion;
    QString m_headControllerVersion;
    QString m_radioStatusText;
    QString m_headStatusText;
    QString m_keypadStatusText;
    // The processor the master was last asked for; -1 once the chain has ended.
    int m_askedCpu = SelectCpuMaster;
    RetriedRequest m_masterRequest {kAttempts, this};
    RetriedRequest m_radioRequest {kAttempts, this};
    RetriedRequest m_headRequest {kAttempts, this};
    RetriedRequest m_keypadRequest {kAttempts, this};
};
