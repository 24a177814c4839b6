// Feeds arbitrary chunks into the frame receiver and checks every delivered
// frame against the bytes that were on the wire, with checks written
// independently of the receiver.
#include "vantorbusmsgreceiver.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

bool isValidFrame(const QByteArray& frame)
{
    const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
    const size_t size = static_cast<size_t>(frame.size());
    if (size < 10 || b[0] != 0x82 || b[1] != 0x8A || b[2] != 69)
        return false;
    const size_t length = b[6] | (size_t(b[7]) << 8);
    if (length > 266 || size != length + 10)
        return false;
    unsigned sum = 0;
    for (size_t i = 2; i < size - 2; ++i)
        sum += b[i];
    return (sum & 0xffff) == (b[size - 2] | (unsigned(b[size - 1]) << 8));
}

// From the destination on, a frame's bytes stand on the wire in one run right
// after a 0x8A, with a 0x82 somewhere before that.
bool cameFromWire(const QByteArray& wire, const QByteArray& frame)
{
    const QByteArray run = QByteArray(1, char(0x8A)) + frame.mid(2);
    for (int at = wire.indexOf(run); at >= 0; at = wire.indexOf(run, at + 1)) {
        if (wire.left(at).contains(char(0x82)))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropDebugLines);
    return 0;
}

// Input: the first byte picks the chunk size (1 to 256), the rest is the wire.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int chunk = 1 + data[0];
    const QByteArray wire(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    VantorBusMsgReceiver receiver(nullptr, 69);
    QObject::connect(&receiver, &VantorBusMsgReceiver::newMsgReady, [&wire](const QByteArray& frame) {
        if (!isValidFrame(frame) || !cameFromWire(wire, frame)) {
            std::fprintf(
                stderr, "receiver delivered a frame that was not on the wire: %s\n", frame.toHex().constData());
            std::abort();
        }
    });
    for (int at = 0; at < wire.size(); at += chunk)
        receiver.giveNewData(wire.mid(at, chunk));
    return 0;
}
