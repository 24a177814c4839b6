/*
 * Points QSettings' native user-scope store at the device settings path under a fixed organization
 * and application name. It then gives tests helpers to clear that store, to read and write keys in
 * the "userSettings" group, to list captured bus frames as text and to read backlight files.
 */
#include "settingstestfixture.h"

#include "devicepaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

SettingsTestFixture::SettingsTestFixture()
{
    QCoreApplication::setOrganizationName(QStringLiteral("QVX"));
    QCoreApplication::setApplicationName(QStringLiteral("VANTOR_2_4"));
    // This has to run before any QSettings object is built, because every default QSettings()
    // below finds its file from these names and this path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DevicePaths::settingsPath());
}

void SettingsTestFixture::reset()
{
    QSettings().clear();
    bus.clear();
}

void SettingsTestFixture::storeSettings(const QVariantMap& values)
{
    QSettings store;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(QStringLiteral("userSettings/") + it.key(), it.value());
}

QVariant SettingsTestFixture::storedSetting(const QString& name)
{
    return QSettings().value(QStringLiteral("userSettings/") + name);
}

QStringList SettingsTestFixture::sentFrames() const
{
    QStringList frames;
    for (const VantorBusMsg& msg : bus.sent())
        frames << QStringLiteral("%1/%2:%3")
                      .arg(msg.GetMsgType())
                      .arg(msg.GetSubType())
                      .arg(QString::fromLatin1(msg.GetPayload().toHex()));
    return frames;
}

QByteArray SettingsTestFixture::backlightFile(const QString& name)
{
    QFile file(DevicePaths::backlightFolder() + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
