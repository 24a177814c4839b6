// Reads arbitrary settings profiles, as a card could bring them. Whatever the
// import takes must be a user setting this unit knows, within its range, and
// never a setting only the master grants.
#include "profileimport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "profile import property broken: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profile.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    bool tooLarge = false;
    const QMap<QString, qlonglong> values = ProfileImport::acceptedValues(path, &tooLarge);
    require(!tooLarge || values.isEmpty(), "a refused file brings values");
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        qlonglong number = 0;
        require(ProfileImport::accepts(it.key(), QString::number(it.value()), &number), "value out of range");
        require(
            it.key() != QLatin1String("userSettings/adminOptions") && it.key() != QLatin1String("userSettings/model"),
            "a setting only the master grants");
        require(it.key().startsWith(QLatin1String("userSettings/")), "a key of another group");
    }
    return 0;
}
