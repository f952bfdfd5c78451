// Choosing the render loops' instruction set once, from the processor's own report.
#include "engine/pixel_path.h"

namespace {

PixelPath detect() {
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    __builtin_cpu_init();
    // The runtime's test also asks the system whether it saves the wide registers.
    if (__builtin_cpu_supports("avx2")) return PixelPath::avx2;
#endif
    return PixelPath::sse2;
}

PixelPath& chosen() {
    static PixelPath path = bestPixelPath();
    return path;
}

}  // namespace

PixelPath bestPixelPath() {
    static const PixelPath best = detect();
    return best;
}

PixelPath activePixelPath() { return chosen(); }

void usePixelPath(PixelPath path) { chosen() = static_cast<int32_t>(path) <= static_cast<int32_t>(bestPixelPath()) ? path : bestPixelPath(); }

const char* pixelPathName(PixelPath path) { return path == PixelPath::avx2 ? "AVX2" : "SSE2"; }
