/*
 * Builds a throwaway device for update tests. It sets up a temporary root that DevicePaths and
 * QSettings resolve into, with a version file and the development public key in place. A simulated
 * instrument is attached to one loopback bus shared by the whole process. Every frame the
 * instrument receives is parsed into a VantorBusMsg and kept until forgetRequests. Helpers write
 * the package and script onto the card; signCard signs what is there when it is called, so it goes
 * after those writes. The static helpers build firmware sections and the data sums nodes report
 * for them.
 */
#include "updateworld.h"

#include "devicepaths.h"
#include "siminstrument.h"
#include "simloopbackport.h"
#include "updatepackagewriter.h"
#include "updatesignature.h"
#include "vantorbus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {
SimLoopbackPort* loopback()
{
    // Created once per process and never deleted, because the bus is bound to it on first use;
    // each UpdateWorld only attaches its own instrument to it.
    static SimLoopbackPort* port = [] {
        auto* created = new SimLoopbackPort;
        VantorBus::CreateOver(created);
        return created;
    }();
    return port;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates any missing parent folders first; returns true only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

UpdateWorld::UpdateWorld(const SimConfig& config)
{
    // Must come before the settings path and every file write below, because they all resolve
    // under this temporary root.
    DevicePaths::setRoot(m_root.path());
    QCoreApplication::setOrganizationName(QStringLiteral("QVX"));
    QCoreApplication::setApplicationName(QStringLiteral("VANTOR_2_4"));
    // Settings go to a file under the temporary root, not to the user's own store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
    QDir().mkpath(cardRoot());
    writeFile(DevicePaths::systemPartition() + "/version.txt", "1.0.467\n");
    // Puts the development public key where the unit reads its update keys, so that signatures
    // made by signCard verify.
    writeFile(DevicePaths::onDevice("/etc/detector-ui/update-keys/development.pem"),
        readFile(DETECTOR_DEVELOPMENT_PUBLIC_KEY));
    m_instrument = std::make_unique<SimInstrument>(config);
    QObject::connect(m_instrument.get(), &SimInstrument::frameReceived, m_instrument.get(),
        [this](const QByteArray& frame) { m_requests.append(VantorBusMsg(frame)); });
    loopback()->attach(m_instrument.get());
}

UpdateWorld::~UpdateWorld()
{
    // Detaching first keeps the loopback from delivering frames to the instrument that is about to
    // be destroyed.
    loopback()->attach(nullptr);
    // Frames still on their way are dropped before the next instrument starts.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString UpdateWorld::cardRoot() const
{
    return DevicePaths::sdCardRoot();
}

void UpdateWorld::writePackage(const QByteArray& bytes) const
{
    // cardRoot is joined without a separator, so it has to end in a slash for the file to land on
    // the card.
    QVERIFY(writeFile(cardRoot() + "qvx_vantor_update.bin", bytes));
}

void UpdateWorld::writeOneSectionPackage(const QString& name, const QByteArray& section) const
{
    UpdatePackageWriter writer;
    writer.setVersion(1, 4, 12);
    writer.addSection(name, section);
    writePackage(writer.package());
}

void UpdateWorld::writeScript(const QByteArray& body) const
{
    const QString path = cardRoot() + "__up__vantor.sh";
    QVERIFY(writeFile(path, "#!/bin/sh\n" + body));
    // Owner read, write and execute, so that the script can be run.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void UpdateWorld::setBand900(bool band900) const
{
    // Written through a default QSettings, which reaches the settings file set up in the
    // constructor.
    QSettings().setValue(QStringLiteral("userSettings/adminOptions"), band900 ? 0x2043 : 0x2003);
}

QByteArray UpdateWorld::versionFile() const
{
    QFile file(DevicePaths::systemPartition() + "/version.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void UpdateWorld::signCard() const
{
    QString error;
    // The claims cover both the package and the script; a script that is not on the card reads as
    // empty.
    const QByteArray signature
        = UpdateSignature::make(UpdateSignature::claimsFor(readFile(cardRoot() + "qvx_vantor_update.bin"),
                                    readFile(cardRoot() + "__up__vantor.sh")),
            readFile(DETECTOR_DEVELOPMENT_KEY), &error);
    // QVERIFY2 returns only from this helper, so the calling test has to check
    // QTest::currentTestFailed itself.
    QVERIFY2(!signature.isEmpty(), qPrintable(error));
    QVERIFY(writeFile(cardRoot() + "qvx_vantor_update.sig", signature));
}

QList<VantorBusMsg> UpdateWorld::requestsOfType(int command) const
{
    QList<VantorBusMsg> matching;
    for (const VantorBusMsg& msg : m_requests) {
        if (msg.GetMsgType() == command)
            matching.append(msg);
    }
    return matching;
}

QByteArray UpdateWorld::section(const QByteArray& header, int dataLength)
{
    // The header is padded with zeros or cut to exactly 8 bytes. For example, header "AB" with
    // dataLength 3 gives A, B, six zero bytes, then the bytes 1, 8 and 15.
    QByteArray bytes = header.leftJustified(8, '\0', true);
    for (int i = 0; i < dataLength; ++i)
        bytes.append(static_cast<char>(i * 7 + 1));
    return bytes;
}

quint32 UpdateWorld::dataSum(const QByteArray& section)
{
    quint32 sum = 0;
    // Skips the 8-byte header and adds bytes as unsigned values, so the example above sums to
    // 1+8+15 = 24. Pattern values above 255 wrap: i = 37 gives 260, which is stored as 4.
    for (char byte : section.mid(8))
        sum += static_cast<quint8>(byte);
    return sum;
}
