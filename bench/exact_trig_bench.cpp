// Cost of the program's own sine and cosine: rotation angles as the renderer
// makes them, angles beyond the quick path's range, and the careful path alone
// (taken by about one call in a few thousand). The C runtime's sine is there
// only as a yardstick.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/exact_trig.h"

namespace {

constexpr int kAngleCount = 4096;

struct Angles {
    double values[kAngleCount];
    explicit Angles(double scale)
    {
        for (int i = 0; i < kAngleCount; ++i)
            values[i] = ((i * 7919) % 720001 - 360000) / 100.0 * scale;  // spread, not sorted
    }
};

const Angles& rotationAngles()
{
    static const Angles angles(0.0174532);  // degrees -3600..3600 to radians
    return angles;
}

const Angles& hugeAngles()
{
    static const Angles angles(1e9);
    return angles;
}

template <double (*Function)(double)>
void run(benchmark::State& state, const Angles& angles)
{
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Function(angles.values[i]));
        i = (i + 1) & (kAngleCount - 1);
    }
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

double runtimeSin(double x) { return std::sin(x); }

void BM_ExactSin(benchmark::State& state) { run<exactSin>(state, rotationAngles()); }
void BM_ExactCos(benchmark::State& state) { run<exactCos>(state, rotationAngles()); }
void BM_ExactSinHuge(benchmark::State& state) { run<exactSin>(state, hugeAngles()); }
void BM_CarefulSin(benchmark::State& state) { run<exact_trig_detail::accurateSin>(state, rotationAngles()); }
void BM_RuntimeSin(benchmark::State& state) { run<runtimeSin>(state, rotationAngles()); }

BENCHMARK(BM_ExactSin);
BENCHMARK(BM_ExactCos);
BENCHMARK(BM_ExactSinHuge);
BENCHMARK(BM_CarefulSin);
BENCHMARK(BM_RuntimeSin);

}  // namespace
