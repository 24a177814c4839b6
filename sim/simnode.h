#pragma once

#include "vantorbusmsg.h"

#include <QObject>
#include <QString>
#include <QTimer>

// One processor of the instrument as seen from the bus: takes the requests
// addressed to its id and sends its answers and reports to the touch screen.
// Every node that has a status text answers the status request with it.
class SimNode : public QObject
{
    Q_OBJECT
public:
    SimNode(quint8 id, const QString& statusText, QObject* parent);

    quint8 id() const { return m_id; }
    void receive(const VantorBusMsg& request);
    // A rebooting node hears nothing and says nothing for `ms`, then comes
    // back with its power-on state.
    void reboot(int ms);
    bool isRebooting() const { return m_rebootTimer.isActive(); }

    // The status text of a node: name and version, padded so that the type
    // code sits at characters 17 and 18, where the update reads it.
    static QString statusText(const QString& nameAndVersion, const QString& typeCode);

signals:
    void sent(const VantorBusMsg& msg);

protected:
    virtual void handleRequest(const VantorBusMsg& request) = 0;
    // Forgets what a power cycle does not keep.
    virtual void powerOn() { }
    void send(int command, quint8 subType, const QByteArray& payload = QByteArray());

private:
    quint8 m_id;
    QString m_statusText;
    QTimer m_rebootTimer;
};
