// Cost of interpolating a full track: the walk from the first key grows with the
// index of the interval that holds the frame, so the frame is the benchmark's range.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/interpolation.h"

namespace {

struct FullTrack {
    KeyFrame keys[maxKeysPerTrack];
    FullTrack() {
        std::memset(keys, 0, sizeof keys);
        for (int32_t i = 0; i < maxKeysPerTrack; ++i) {
            keys[i].frame = i * 30;
            keys[i].x = float((i * 37) % 640);  // uneven steps exercise the limiter
            keys[i].ease = (i % 5 == 0) ? 1050.0f : 0.0f;
        }
    }
};

void BM_InterpolateTrack(benchmark::State& state) {
    static const FullTrack track;
    const int32_t frame = int32_t(state.range(0));
    for (auto _ : state) {
        double value = interpolateTrack(maxKeysPerTrack, track.keys, wordX, frame, true, modeCurve);
        benchmark::DoNotOptimize(value);
    }
    state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// The first interval, the middle, the last interval and after the last key.
BENCHMARK(BM_InterpolateTrack)->Arg(10)->Arg(930)->Arg(1850)->Arg(5000);

}  // namespace
