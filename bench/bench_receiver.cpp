// Receiver throughput on a realistic bus stream: detection results (61-byte
// frames) mixed with the longest frames (276 bytes), fed in chunks of the
// sizes a serial port delivers.
#include "buscapture.h"
#include "memorybusport.h"
#include "vantorbus.h"
#include "vantorbusmsgreceiver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {
QByteArray busStream()
{
    const QByteArray result = BusCapture::frameFrom(VantorBusMsg(MsgResultResponse, 69, 0, QByteArray(51, 9)), 75);
    const QByteArray slice
        = BusCapture::frameFrom(VantorBusMsg(MsgFftCorrelatedDataResp, 69, 0, QByteArray(266, 3)), 75);
    QByteArray stream;
    for (int i = 0; i < 400; ++i)
        stream += (i % 5 == 4) ? slice : result;
    return stream;
}

// Split once, outside the timing: the port hands over ready-made chunks.
QList<QByteArray> chunksOf(const QByteArray& stream, int chunk)
{
    QList<QByteArray> chunks;
    for (int at = 0; at < stream.size(); at += chunk)
        chunks.append(stream.mid(at, chunk));
    return chunks;
}

void BM_Receiver(benchmark::State& state)
{
    const QByteArray stream = busStream();
    const QList<QByteArray> chunks = chunksOf(stream, static_cast<int>(state.range(0)));
    VantorBusMsgReceiver receiver(nullptr, 69);
    int frames = 0;
    QObject::connect(&receiver, &VantorBusMsgReceiver::newMsgReady, [&frames](const QByteArray&) { ++frames; });
    for (auto _ : state) {
        for (const QByteArray& chunk : chunks)
            receiver.giveNewData(chunk);
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_Receiver)->Arg(1)->Arg(4)->Arg(64)->Arg(512)->Arg(4096);

// Bytes on the line to the last listener of newMsg.
void BM_BytesToNewMsg(benchmark::State& state)
{
    const QByteArray stream = busStream();
    const QList<QByteArray> chunks = chunksOf(stream, static_cast<int>(state.range(0)));
    auto* port = new MemoryBusPort;
    VantorBus bus(port, nullptr);
    int results = 0;
    QObject::connect(&bus, &VantorBus::newMsg,
        [&results](const VantorBusMsg& msg) { results += msg.GetMsgType() == MsgResultResponse; });
    for (auto _ : state) {
        for (const QByteArray& chunk : chunks)
            port->receive(chunk);
    }
    benchmark::DoNotOptimize(results);
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_BytesToNewMsg)->Arg(1)->Arg(64)->Arg(4096);
// How often random bytes pass as a frame: sync, our id, a sane length and a
// matching checksum all by chance.
void BM_RandomBytesPerFalseFrame(benchmark::State& state)
{
    QRandomGenerator random(42);
    QByteArray noise(1 << 22, 0);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    VantorBusMsgReceiver receiver(nullptr, 69);
    qint64 falseFrames = 0;
    QObject::connect(
        &receiver, &VantorBusMsgReceiver::newMsgReady, [&falseFrames](const QByteArray&) { ++falseFrames; });
    qint64 bytes = 0;
    for (auto _ : state) {
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        receiver.giveNewData(noise);
        bytes += noise.size();
    }
    state.SetBytesProcessed(bytes);
    state.counters["false_frames"] = static_cast<double>(falseFrames);
    state.counters["random_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RandomBytesPerFalseFrame)->Iterations(256)->Unit(benchmark::kMillisecond);
} // namespace

void dropDebugLines(QtMsgType, const QMessageLogContext&, const QString&)
{ }

int main(int argc, char** argv)
{
    // Framing errors on noise would print a few lines each.
    qInstallMessageHandler(dropDebugLines);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
