// Cost of one chart-recorder tick with three full traces: the shift, the peak
// search and the replot of the 170 x 195 plot on the offscreen platform. The
// shortest sample period is 30 ms; a tick should stay below 2 % of it.
#include "buscapture.h"
#include "chartrecorder.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimerEvent>

#include <cmath>

namespace {
enum Traces { Sweep = 0, FullScaleNoise = 1 };

// Sweep: the levels rise and fall as the head passes over a target, with a
// little noise, at a steady power. Full-scale noise: every sample jumps across
// the whole scale, the most ink a trace can take.
void feed(ChartRecorder& recorder, int n, Traces traces)
{
    if (traces == FullScaleNoise) {
        recorder.NewHarmonicData(n % 21, (n * 37) % 256, (n * 53) % 256);
        return;
    }
    const int noise = (n * 7) % 5;
    recorder.NewHarmonicData(15, int(120 + 100 * std::sin(n / 15.0)) + noise, int(80 + 60 * std::sin(n / 23.0)) + noise);
}

void tick(ChartRecorder& recorder, int timerId)
{
    QTimerEvent event(timerId);
    QCoreApplication::sendEvent(&recorder, &event);
    // The replot is a posted update: paint it as the event loop would.
    QCoreApplication::processEvents();
}

void BM_ChartTick(benchmark::State& state)
{
    ChartRecorder recorder;
    recorder.resize(170, 195);
    recorder.show();
    QCoreApplication::processEvents();
    // Ticks come from the benchmark alone.
    recorder.setPlotDuration(3600 * 1000);
    const int timerId = QAbstractEventDispatcher::instance()->registeredTimers(&recorder).first().timerId;

    const auto traces = Traces(state.range(0));
    int n = 0;
    for (; n < ChartRecorder::kSamples; ++n) {
        feed(recorder, n, traces);
        tick(recorder, timerId);
    }
    for (auto _ : state) {
        feed(recorder, n++, traces);
        tick(recorder, timerId);
    }
}
BENCHMARK(BM_ChartTick)->ArgName("fullScaleNoise")->Arg(Sweep)->Arg(FullScaleNoise)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The recorder's analyzer listens to the bus: keep it on a line in memory.
    BusCapture bus;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
