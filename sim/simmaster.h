#pragma once

#include "simnode.h"
#include "simzone.h"

struct SimConfig;

// The master controller: owner of every instrument setting and mode, kept as
// the 28-byte system-data block. Answers each request with its odd answer
// code and reports changes made by the instrument's own keys.
class SimMaster : public SimNode
{
    Q_OBJECT
public:
    SimMaster(const SimConfig& config, QObject* parent);

    QByteArray systemData() const { return m_block; }
    quint8 operatingMode() const;
    quint8 powerLevel() const;
    bool isSearching() const;
    // The scanned band (0 TX1, 1 RX2, 2 RX3) in a single-band scan mode, -1 otherwise.
    int scannedBand() const;
    SimZone zone() const;

    // A key of the instrument's keypad went down (its code) or up (0); held
    // keys repeat. A change is reported to the touch screen.
    void keyEvent(quint8 code);

public slots:
    // The radio finished one sweep of the automatic scan, or the whole scan.
    void onAutoScanProgress(bool complete);

protected:
    void handleRequest(const VantorBusMsg& request) override;
    // Comes up with the settings it saved last.
    void powerOn() override;

private:
    quint8 byte(int index) const { return static_cast<quint8>(m_block.at(index)); }
    void setByte(int index, quint8 value) { m_block[index] = static_cast<char>(value); }
    void answerSet(const VantorBusMsg& request);
    void setOperatingMode(quint8 code);
    void setCountry(quint8 code);
    void takeSystemData(const QByteArray& payload);
    void loadSettings(quint8 source);
    bool applyKey(quint8 code);
    void toggleStandby();
    void stepVolume(int delta);
    QByteArray systemInformation() const;
    QByteArray regionList() const;
    void pushImageLater(int command);

    QByteArray m_block;
    QByteArray m_saved;
    quint16 m_adminOptions;
    quint8 m_resumeMode;
    quint8 m_heldKey = 0;
    int m_repeats = 0;
    bool m_band900;
    int m_flashPushDelayMs;
};
