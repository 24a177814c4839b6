// Cost of one chart-recorder tick with three full traces (the shift, the peak
// search and the paint of the 170 x 195 plot on the offscreen platform), side
// by side with a full redraw of the same plot holding the same data. A tick
// scrolls what is drawn and draws only the newest segment of each trace, so it
// should cost a small part of a full redraw and the same whatever the traces
// hold. The shortest sample period is 30 ms.
#include "buscapture.h"
#include "chartrecorder.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimerEvent>

#include <cmath>

namespace {
enum Traces { Flat, Sweep, Steps, FullScaleNoise };

// Flat: no target, power held. Sweep: the levels rise and fall as the head
// passes over a target, with a little noise, at a steady power. Steps: levels
// that jump between a few plateaus every 40 samples. Full-scale noise: every
// sample jumps across the whole scale, the most ink a trace can take.
void feed(ChartRecorder& recorder, int n, Traces traces)
{
    switch (traces) {
    case Flat:
        recorder.NewHarmonicData(15, 0, 0);
        return;
    case Sweep: {
        const int noise = (n * 7) % 5;
        recorder.NewHarmonicData(
            15, int(120 + 100 * std::sin(n / 15.0)) + noise, int(80 + 60 * std::sin(n / 23.0)) + noise);
        return;
    }
    case Steps:
        recorder.NewHarmonicData(5 + 5 * (n / 40 % 3), 60 * (n / 40 % 4), 200 - 50 * (n / 40 % 4));
        return;
    case FullScaleNoise:
        recorder.NewHarmonicData(n % 21, (n * 37) % 256, (n * 53) % 256);
        return;
    }
}

int sampleTimerOf(ChartRecorder& recorder)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(&recorder).first().timerId;
}

void tick(ChartRecorder& recorder)
{
    QTimerEvent event(sampleTimerOf(recorder));
    QCoreApplication::sendEvent(&recorder, &event);
    // The redraw is a posted update: paint it as the event loop would.
    QCoreApplication::processEvents();
}

enum Redraw { Scrolled, Full };

void chartTicks(benchmark::State& state, Redraw redraw)
{
    ChartRecorder recorder;
    recorder.resize(170, 195);
    recorder.show();
    QCoreApplication::processEvents();
    // Ticks come from the benchmark alone. Setting the duration is also one
    // of the changes that draw the whole plot again.
    const int holdMs = 3600 * 1000;
    recorder.setPlotDuration(holdMs);

    const auto traces = Traces(state.range(0));
    int n = 0;
    for (; n < ChartRecorder::kSamples; ++n) {
        feed(recorder, n, traces);
        tick(recorder);
    }
    for (auto _ : state) {
        feed(recorder, n++, traces);
        if (redraw == Full)
            recorder.setPlotDuration(holdMs);
        tick(recorder);
    }
}

void BM_ChartTick(benchmark::State& state)
{
    chartTicks(state, Scrolled);
}

void BM_ChartFullRedraw(benchmark::State& state)
{
    chartTicks(state, Full);
}

// Side by side, case by case, so that the load of the machine weighs on both.
void traceCases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("traces")->Unit(benchmark::kMicrosecond);
    for (int traces : {Flat, Sweep, Steps, FullScaleNoise})
        benchmark->Arg(traces);
}
BENCHMARK(BM_ChartTick)->Apply(traceCases);
BENCHMARK(BM_ChartFullRedraw)->Apply(traceCases);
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
