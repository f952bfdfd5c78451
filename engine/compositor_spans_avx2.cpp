// The compositor's inner loops built for AVX2 (this file alone is compiled with
// -mavx2); called only where the processor has it.
#include "engine/compositor_kernels.h"

int32_t blendRunAvx2(const SourceView& source, LineWalk& walk, uint8_t* pixels, int32_t count, int32_t amountByte) {
    return blendRunLocal(source, walk, pixels, count, amountByte);
}

int32_t sampleAlphaRunAvx2(const SourceView& source, LineWalk& walk, uint8_t* alphas, int32_t count) {
    return sampleAlphaRunLocal(source, walk, alphas, count);
}
