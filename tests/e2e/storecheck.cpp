/*
 * Compares the program's settings file under a run's root with the simulated master's system data.
 * masterBlock asks the simulator's control socket for that data as hex and decodes it into a
 * block. valuesOf maps the block's fields to the store's keys, and differences reads each key
 * under "userSettings/" and lists every mismatch. storeVersusMaster chains the three.
 */
#include "storecheck.h"

#include "instrumentrun.h"

#include <QSettings>
#include <QStringList>

const char* const StoreCheck::kStore = "/media/mmcblk0p4/Settings/QVX/VANTOR_2_4.conf";

QVariant StoreCheck::stored(const InstrumentRun& run, const QString& name)
{
    // A fresh QSettings per call reads the file as it is now; a missing key gives an invalid
    // QVariant.
    return QSettings(run.path(kStore), QSettings::IniFormat).value(QStringLiteral("userSettings/") + name);
}

SystemDataBlock StoreCheck::masterBlock(InstrumentRun& run)
{
    const QString answer = run.command(QStringLiteral("system"));
    const QString prefix = QStringLiteral("ok: system data ");
    if (!answer.startsWith(prefix))
        return SystemDataBlock();
    return SystemDataBlock::fromBytes(QByteArray::fromHex(answer.mid(prefix.size()).toLatin1()));
}

StoreCheck::Values StoreCheck::valuesOf(const SystemDataBlock& block)
{
    return {
        {"freqMode", block.freqMode},
        {"powerLevel", block.powerLevel},
        {"txPowerMode", block.txPowerMode},
        {"freqValue", static_cast<qint32>(block.freqValue)},
        {"audioSource", block.audioSource},
        {"dspGainLevel", block.dspGainLevel},
        {"volume", block.volume},
        {"mute", block.mute ? 1 : 0},
        {"tripLevel", block.tripLevel},
        {"brightness", block.brightness},
        {"headlight", block.headlight},
        {"standbyTime", block.standbyTime},
        {"autoPowerOff", block.autoPowerOff},
        {"toneStyle", block.toneStyle},
        {"region", block.region},
    };
}

QString StoreCheck::differences(const InstrumentRun& run, const Values& expected)
{
    const QSettings store(run.path(kStore), QSettings::IniFormat);
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant value = store.value(QStringLiteral("userSettings/") + it.key());
        // A missing key counts as a difference even where 0 is expected; a mismatch reads "volume
        // 10 (master 11)".
        if (!value.isValid() || value.toLongLong() != it.value())
            differences << QStringLiteral("%1 %2 (master %3)").arg(it.key(), value.toString()).arg(it.value());
    }
    return differences.join(QStringLiteral(", "));
}
