#include "updatefixture.h"

#include "devicepaths.h"
#include "siminstrument.h"
#include "tscsdcardupdatedialog.h"
#include "updatepackagewriter.h"
#include "updatesignature.h"
#include "vantorbus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QtTest>

namespace {
SimLoopbackPort* loopback()
{
    static SimLoopbackPort* port = [] {
        auto* created = new SimLoopbackPort;
        VantorBus::CreateOver(created);
        return created;
    }();
    return port;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

SimLoopbackPort::SimLoopbackPort()
    : m_line(921600)
{
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    m_drainTimer.setInterval(1);
    connect(&m_drainTimer, &QTimer::timeout, this, &SimLoopbackPort::drain);
}

void SimLoopbackPort::attach(SimInstrument* instrument)
{
    m_instrument = instrument;
    m_incoming.clear();
    // What the last instrument had still to hear is gone with it.
    if (!m_outgoing.isEmpty())
        emit bytesWritten(m_outgoing.size());
    m_outgoing.clear();
    m_line.idle();
    if (instrument) {
        connect(instrument, &SimInstrument::transmitted, this, [this](const QByteArray& bytes) {
            m_incoming += bytes;
            emit readyRead();
        });
    }
}

QByteArray SimLoopbackPort::readAll()
{
    QByteArray bytes;
    bytes.swap(m_incoming);
    return bytes;
}

// The far end hears the bytes once the line has carried them.
qint64 SimLoopbackPort::write(const QByteArray& bytes)
{
    m_outgoing += bytes;
    if (!m_drainTimer.isActive())
        m_drainTimer.start();
    return bytes.size();
}

void SimLoopbackPort::drain()
{
    const qint64 count = qMin<qint64>(m_outgoing.size(), m_line.allowance());
    if (count > 0) {
        const QByteArray carried = m_outgoing.left(static_cast<int>(count));
        m_outgoing.remove(0, static_cast<int>(count));
        m_line.take(count);
        emit bytesWritten(count);
        if (m_instrument)
            m_instrument->receive(carried);
    }
    if (m_outgoing.isEmpty()) {
        m_line.idle();
        m_drainTimer.stop();
    }
}

UpdateFixture::UpdateFixture(const SimConfig& config)
{
    DevicePaths::setRoot(m_root.path());
    QCoreApplication::setOrganizationName(QStringLiteral("QVX"));
    QCoreApplication::setApplicationName(QStringLiteral("VANTOR_2_4"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
    QDir().mkpath(cardRoot());
    writeFile(DevicePaths::systemPartition() + "/version.txt", "1.0.467\n");
    writeFile(DevicePaths::onDevice("/etc/detector-ui/update-keys/development.pem"),
        readFile(DETECTOR_DEVELOPMENT_PUBLIC_KEY));
    m_instrument = std::make_unique<SimInstrument>(config);
    QObject::connect(m_instrument.get(), &SimInstrument::frameReceived, m_instrument.get(),
        [this](const QByteArray& frame) { m_requests.append(VantorBusMsg(frame)); });
    loopback()->attach(m_instrument.get());
}

UpdateFixture::~UpdateFixture()
{
    m_dialog.reset();
    loopback()->attach(nullptr);
    // Frames still on their way are dropped before the next instrument starts.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString UpdateFixture::cardRoot() const
{
    return DevicePaths::sdCardRoot();
}

void UpdateFixture::writePackage(const QByteArray& bytes) const
{
    QVERIFY(writeFile(cardRoot() + "qvx_vantor_update.bin", bytes));
}

void UpdateFixture::writeOneSectionPackage(const QString& name, const QByteArray& section) const
{
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.addSection(name, section);
    writePackage(writer.package());
}

void UpdateFixture::writeScript(const QByteArray& body) const
{
    const QString path = cardRoot() + "__up__vantor.sh";
    QVERIFY(writeFile(path, "#!/bin/sh\n" + body));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void UpdateFixture::setBand900(bool band900) const
{
    QSettings().setValue(QStringLiteral("userSettings/adminOptions"), band900 ? 0x2043 : 0x2003);
}

QByteArray UpdateFixture::versionFile() const
{
    QFile file(DevicePaths::systemPartition() + "/version.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void UpdateFixture::signCard() const
{
    QString error;
    const QByteArray signature
        = UpdateSignature::make(UpdateSignature::claimsFor(readFile(cardRoot() + "qvx_vantor_update.bin"),
                                    readFile(cardRoot() + "__up__vantor.sh")),
            readFile(DETECTOR_DEVELOPMENT_KEY), &error);
    QVERIFY2(!signature.isEmpty(), qPrintable(error));
    QVERIFY(writeFile(cardRoot() + "qvx_vantor_update.sig", signature));
}

TscSDCardUpdateDialog* UpdateFixture::openDialog()
{
    signCard();
    m_requests.clear();
    m_pages.clear();
    m_progress.clear();
    m_dialog = std::make_unique<TscSDCardUpdateDialog>();
    auto* text = m_dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
    QObject::connect(text, &QTextBrowser::textChanged, text, [this, text] { m_pages.append(text->toPlainText()); });
    auto* bar = m_dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) { m_progress.append(value); });
    return m_dialog.get();
}

void UpdateFixture::clickOk() const
{
    m_dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
}

bool UpdateFixture::passCardPage() const
{
    clickOk();
    return QTest::qWaitFor([this] { return page().startsWith(QLatin1String("Here's the version info.")); }, 5000);
}

void UpdateFixture::clickCancel() const
{
    m_dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
}

bool UpdateFixture::isOkShown() const
{
    return !m_dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->isHidden();
}

bool UpdateFixture::isCancelShown() const
{
    return !m_dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isHidden();
}

QString UpdateFixture::page() const
{
    return m_dialog->findChild<QTextBrowser*>(QStringLiteral("textBrowser"))->toPlainText();
}

QList<VantorBusMsg> UpdateFixture::requestsOfType(int command) const
{
    QList<VantorBusMsg> matching;
    for (const VantorBusMsg& msg : m_requests) {
        if (msg.GetMsgType() == command)
            matching.append(msg);
    }
    return matching;
}

QString UpdateFixture::versionPage(const QString& current, const QString& update)
{
    return QStringLiteral("Here's the version info. \n\nCurrent version: ") + current + "\nUpdate version: " + update
        + "\n\nDo you wish to continue?";
}

QString UpdateFixture::completePage()
{
    return QStringLiteral("Software Update is complete. \n\nThe unit will now restart.");
}

QByteArray UpdateFixture::section(const QByteArray& header, int dataLength)
{
    QByteArray bytes = header.leftJustified(8, '\0', true);
    for (int i = 0; i < dataLength; ++i)
        bytes.append(static_cast<char>(i * 7 + 1));
    return bytes;
}
