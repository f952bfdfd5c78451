// The compositor's inner loops built for SSE2, and the choice between them and the
// AVX2 build of the same loops.
#include "engine/compositor_kernels.h"
#include "engine/pixel_path.h"

int32_t blendRun(const SourceView& source, LineWalk& walk, uint8_t* pixels, int32_t count, int32_t amountByte) {
    if (activePixelPath() == PixelPath::avx2) return blendRunAvx2(source, walk, pixels, count, amountByte);
    return blendRunLocal(source, walk, pixels, count, amountByte);
}

int32_t sampleAlphaRun(const SourceView& source, LineWalk& walk, uint8_t* alphas, int32_t count) {
    if (activePixelPath() == PixelPath::avx2) return sampleAlphaRunAvx2(source, walk, alphas, count);
    return sampleAlphaRunLocal(source, walk, alphas, count);
}
