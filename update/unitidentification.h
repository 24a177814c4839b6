#pragma once

#include "retriedrequest.h"

#include <QObject>
#include <QString>

#include <optional>

class VantorBusMsg;

// Who this unit is, asked afresh for an update: the band from the master's
// system information, the head's and the keypad controller's type codes
// from their status texts. What the store and the version collector hold
// may be defaults (a factory reset, an answer lost at start-up), and the
// wrong firmware would be written by them. Runs in the GUI thread.
class UnitIdentification : public QObject
{
    Q_OBJECT
public:
    explicit UnitIdentification(QObject* parent = nullptr);

    void start();
    // Every node answered.
    bool isComplete() const { return m_band900 && m_headCode && m_keypadCode; }
    bool band900() const { return m_band900.value_or(false); }
    QString headCode() const { return m_headCode.value_or(QString()); }
    QString keypadCode() const { return m_keypadCode.value_or(QString()); }
    // The nodes that did not answer, by name, for the debug line.
    QString missingNodes() const;

signals:
    // Every node answered, or one did not answer in time.
    void finished();

private:
    static constexpr int kAttempts = 4;

    void onMsg(const VantorBusMsg& msg);
    void finishIfComplete();
    void finish();

    std::optional<bool> m_band900;
    std::optional<QString> m_headCode;
    std::optional<QString> m_keypadCode;
    RetriedRequest m_masterRequest {kAttempts, this};
    RetriedRequest m_headRequest {kAttempts, this};
    RetriedRequest m_keypadRequest {kAttempts, this};
};
