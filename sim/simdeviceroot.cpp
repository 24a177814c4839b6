#include "simdeviceroot.h"

#include "devicepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const char* const kMountTable = "/dev/root / ext4 ro,relatime 0 0\n"
                                "proc /proc proc rw,relatime 0 0\n"
                                "tmpfs /tmp tmpfs rw,relatime 0 0\n"
                                "/dev/mmcblk0p1 /media/mmcblk0p1 vfat rw,relatime 0 0\n"
                                "/dev/mmcblk0p4 /media/mmcblk0p4 ext4 rw,relatime 0 0\n";
// Contains "mmcblk1p1", the text isCardMounted looks for; the fixed table above never does.
const char* const kCardMountLine = "/dev/mmcblk1p1 /media/mmcblk1p1 vfat rw,relatime,fmask=0022,dmask=0022 0 0\n";

// The stand-in for "date" records the requested time; the workstation's
// clock is never touched.
QByteArray dateScript(const QString& recordPath)
{
    return "#!/bin/sh\necho \"$*\" >> '" + recordPath.toLocal8Bit() + "'\n";
}

const char* const kIdentityCalibration = "65536 0 0 0 65536 0 65536 240 320 0\n";

bool writeFile(const QString& path, const QByteArray& contents)
{
    // The parent folder is made first, and QSaveFile replaces the file only on commit, so a failed
    // write leaves any old file whole.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeIfMissing(const QString& path, const QByteArray& contents)
{
    // An existing file is kept as it is, so values a previous run changed survive a restart.
    return QFileInfo::exists(path) || writeFile(path, contents);
}

bool makeFolders(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (!QDir().mkpath(folder))
            return false;
    }
    return true;
}
} // namespace

bool SimDeviceRoot::prepare(QString* error)
{
    if (DevicePaths::root().isEmpty()) {
        *error = QStringLiteral("no device root: the simulator never touches the machine's own /dev, /proc or /sys");
        return false;
    }
    const QString backlight = DevicePaths::backlightFolder();
    // The && chain stops at the first step that fails, leaving later files unwritten. The key and
    // the date script use writeFile, not writeIfMissing, so they are rewritten on every run.
    const bool ok = makeFolders({DevicePaths::onDevice(QStringLiteral("/dev")), DevicePaths::settingsPath() + "/QVX",
                        DevicePaths::homeRoot(), simulatorFolder(), defaultCardFolder()})
        && writeIfMissing(DevicePaths::systemPartition() + "/version.txt", "1.0.467\n")
        && writeIfMissing(backlight + "bl_power", "0\n") && writeIfMissing(backlight + "brightness", "100\n")
        && writeIfMissing(DevicePaths::pointerCalibration(), kIdentityCalibration)
        && makeFolders({DevicePaths::onDevice(QStringLiteral("/etc/detector-ui/update-keys"))})
        && writeFile(DevicePaths::onDevice(QStringLiteral("/etc/detector-ui/update-keys/development.pem")),
            readFile(QStringLiteral(DETECTOR_DEVELOPMENT_PUBLIC_KEY)))
        && writeFile(DevicePaths::dateProgram(), dateScript(dateRecordPath()))
        && QFile::setPermissions(DevicePaths::dateProgram(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
    if (!ok) {
        *error = QStringLiteral("cannot prepare the device root %1").arg(DevicePaths::root());
        return false;
    }
    // Whatever card state a previous run left is cleared, so each run starts with no card.
    unmountCard();
    setCardPresent(false);
    return true;
}

void SimDeviceRoot::setCardPresent(bool present)
{
    if (present)
        QDir().mkpath(DevicePaths::sdCardBlockDevice());
    else
        QDir(DevicePaths::sdCardBlockDevice()).removeRecursively();
}

bool SimDeviceRoot::mountCard(const QString& cardFolder)
{
    const QString mountPoint = cardMountPoint();
    // A link left by an earlier mount is removed so it can point at this call's card folder.
    if (QFileInfo(mountPoint).isSymLink())
        QFile::remove(mountPoint);
    // A real folder at the mount point is taken as the card itself.
    if (!QFileInfo(mountPoint).isDir()) {
        QDir().mkpath(cardFolder);
        QDir().mkpath(QFileInfo(mountPoint).absolutePath());
        if (!QFile::link(QFileInfo(cardFolder).absoluteFilePath(), mountPoint))
            return false;
    }
    // The table gains the card line only once the mount point exists, whether as a new link or a
    // real folder already there.
    return writeMountTable(true);
}

void SimDeviceRoot::unmountCard()
{
    // The table goes first, so the card counts as unmounted even if removing the link fails; a
    // real folder at the mount point is never removed.
    writeMountTable(false);
    if (QFileInfo(cardMountPoint()).isSymLink())
        QFile::remove(cardMountPoint());
}

bool SimDeviceRoot::isCardPresent()
{
    return QFileInfo(DevicePaths::sdCardBlockDevice()).isDir();
}

bool SimDeviceRoot::isCardMounted()
{
    QFile table(DevicePaths::mountTable());
    return table.open(QIODevice::ReadOnly) && table.readAll().contains("mmcblk1p1");
}

bool SimDeviceRoot::writeMountTable(bool withCard)
{
    QByteArray table(kMountTable);
    if (withCard)
        table += kCardMountLine;
    return writeFile(DevicePaths::mountTable(), table);
}

QString SimDeviceRoot::cardMountPoint()
{
    QString path = DevicePaths::sdCardRoot();
    // Trailing slashes make a path name the link's target rather than the link, so they are cut:
    // "/media/mmcblk1p1/" becomes "/media/mmcblk1p1".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QByteArray SimDeviceRoot::developmentSigningKey()
{
    return readFile(QStringLiteral(DETECTOR_DEVELOPMENT_KEY));
}

QString SimDeviceRoot::simulatorFolder()
{
    // Every simulator file below lies in this folder, which prepare creates.
    return DevicePaths::onDevice(QStringLiteral("/sim"));
}

QString SimDeviceRoot::defaultCardFolder()
{
    return simulatorFolder() + QStringLiteral("/sdcard");
}

QString SimDeviceRoot::busLogPath()
{
    return simulatorFolder() + QStringLiteral("/bus.log");
}

QString SimDeviceRoot::controlSocketPath()
{
    return simulatorFolder() + QStringLiteral("/control.sock");
}

QString SimDeviceRoot::dateRecordPath()
{
    return simulatorFolder() + QStringLiteral("/date-requests.txt");
}
