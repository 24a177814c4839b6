// bus_dissector_gen: writes the Wireshark Lua dissector of the detector bus
// to the file given, or to standard output.

#include "busdissectorgenerator.h"

#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    const QByteArray lua = BusDissectorGenerator::lua().toUtf8();
    if (argc < 2) {
        std::fwrite(lua.constData(), 1, size_t(lua.size()), stdout);
        return 0;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(lua) != lua.size()) {
        std::fprintf(stderr, "bus_dissector_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
