// A small deterministic generator for the tests, so a failing case can be replayed by
// its seed.
#pragma once
#include <cstdint>

struct SeededRandom {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
    float between(float low, float high) { return low + (high - low) * static_cast<float>(next() % 65536) / 65536.0f; }
    bool chance(int32_t percent) { return below(100) < percent; }
};
