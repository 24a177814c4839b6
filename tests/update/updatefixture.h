#pragma once

#include "busport.h"
#include "simconfig.h"
#include "simlinepacer.h"
#include "vantorbusmsg.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class SimInstrument;
class TscSDCardUpdateDialog;
class UpdatePackageWriter;

// The bus line in memory, with the simulated instrument at its far end. What
// the program writes drains to the instrument at 921,600 baud, as on the
// instrument's line; the instrument's few answers arrive at once.
class SimLoopbackPort : public BusPort
{
    Q_OBJECT
public:
    SimLoopbackPort();
    void attach(SimInstrument* instrument);

    bool open(qint32) override { return true; }
    void close() override { }
    bool isOpen() const override { return true; }
    QByteArray readAll() override;
    qint64 write(const QByteArray& bytes) override;
    bool isDataSetReady() override { return true; }
    QString portName() const override { return QStringLiteral("loopback"); }
    QString errorString() const override { return QString(); }

private:
    void drain();

    SimInstrument* m_instrument = nullptr;
    QByteArray m_incoming;
    QByteArray m_outgoing;
    SimLinePacer m_line;
    QTimer m_drainTimer;
};

// A device root with an SD card, the version file and the settings store, the
// bus on a loopback to the simulated instrument, and the update dialog as the
// user sees it: its pages, its progress values and what reached the nodes.
class UpdateFixture
{
public:
    explicit UpdateFixture(const SimConfig& config = SimConfig());
    ~UpdateFixture();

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
    // Signs the card, then opens the dialog.
    TscSDCardUpdateDialog* openDialog();
    TscSDCardUpdateDialog* dialog() const { return m_dialog.get(); }
    void clickOk() const;
    void clickCancel() const;
    // OK on the card page; true once the version page is shown.
    bool passCardPage() const;
    bool isOkShown() const;
    bool isCancelShown() const;
    QString page() const;
    QStringList pages() const { return m_pages; }
    QList<int> progressValues() const { return m_progress; }

    // Requests that reached the instrument since it started.
    QList<VantorBusMsg> requests() const { return m_requests; }
    QList<VantorBusMsg> requestsOfType(int command) const;

    // A firmware section: its 8-byte header, then `dataLength` bytes of a pattern.
    static QByteArray section(const QByteArray& header, int dataLength);
    static QString versionPage(const QString& current, const QString& update);
    static QString completePage();

private:
    QTemporaryDir m_root;
    std::unique_ptr<SimInstrument> m_instrument;
    std::unique_ptr<TscSDCardUpdateDialog> m_dialog;
    QList<VantorBusMsg> m_requests;
    QStringList m_pages;
    QList<int> m_progress;
};
