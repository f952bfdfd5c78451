// The instruction sets the render path's inner loops are built for. SSE2 is there on
// every processor the program runs on; AVX2 is used where the processor and the system
// offer it. Every path computes the same IEEE operations, so the bytes never depend on
// the choice; tests and benchmarks pin a path to compare or measure them.
#pragma once
#include <cstdint>

enum class PixelPath : int32_t { sse2 = 0, avx2 = 1 };

// The widest path this processor can run.
PixelPath bestPixelPath();

// The path the render loops use now; the best one unless pinned.
PixelPath activePixelPath();

// Pins a path; one the processor cannot run falls back to the best it can.
void usePixelPath(PixelPath path);

const char* pixelPathName(PixelPath path);
