// Receiver throughput on a realistic bus stream: detection results (61-byte
// frames) mixed with the longest frames (276 bytes), fed in chunks of the
// sizes a serial port delivers.
#include "buscapture.h"
#include "memorybusport.h"
#include "vantorbus.h"
#include "vantorbusmsgreceiver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
