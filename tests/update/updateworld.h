#pragma once

#include "simconfig.h"
#include "vantorbusmsg.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <memory>

class SimInstrument;

// A device root with an SD card, the version file and the settings store,
// and the bus on a loopback to the simulated instrument: the world an update
// runs in, and what reached the nodes.
class UpdateWorld
{
public:
    explicit UpdateWorld(const SimConfig& config = SimConfig());
    ~UpdateWorld();

    SimInstrument& instrument() { return *m_instrument; }
    QString cardRoot() const;
    void writePackage(const QByteArray& bytes) const;
    // A package of version 1.4.12 with one firmware section.
    void writeOneSectionPackage(const QString& name, const QByteArray& section) const;
    void writeScript(const QByteArray& body) const;
    void setBand900(bool band900) const;
    QByteArray versionFile() const;

    // Signs what is on the card (package, and script when the package
    // carries an image) with the development key the unit trusts.
    void signCard() const;

    // Requests that reached the instrument since it started, or since they were last forgotten.
    QList<VantorBusMsg> requests() const { return m_requests; }
    QList<VantorBusMsg> requestsOfType(int command) const;
    void forgetRequests() { m_requests.clear(); }

    // A firmware section: its 8-byte header, then `dataLength` bytes of a pattern.
    static QByteArray section(const QByteArray& header, int dataLength);
    // The sum a node reports for a section written whole: its data bytes (the fill adds zeros).
    static quint32 dataSum(const QByteArray& section);

private:
    QTemporaryDir m_root;
    std::unique_ptr<SimInstrument> m_instrument;
    QList<VantorBusMsg> m_requests;
};
