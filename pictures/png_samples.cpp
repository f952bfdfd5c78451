// PNG sample rows into blue, green, red, alpha pixels (see png_samples.h).
#include "pictures/png_samples.h"

namespace {

// Samples stored for each pixel, alpha included; a palette index counts as one, and the default
// covers rgba and bgra.
int32_t samplesOf(PngSampleOrder order) {
    switch (order) {
        case PngSampleOrder::grey:
        case PngSampleOrder::indexed: return 1;
        case PngSampleOrder::greyAlpha: return 2;
        case PngSampleOrder::rgb:
        case PngSampleOrder::bgr: return 3;
        default: return 4;
    }
}

// Sample i of the row as 0..255 (indices below 8 bits stay unscaled).
uint32_t sampleAt(const PngRowLayout& layout, const uint8_t* row, int64_t i, bool scale) {
    switch (layout.bits) {
        // Keeps the high byte: 0x1234 stored low byte first is 34 12, so the second byte is taken.
        case 16: return row[2 * i + (layout.littleEndian16 ? 1 : 0)];
        case 8: return row[i];
        default: {
            // Packed samples, the first in the byte's highest bits.
            const int32_t bits = layout.bits;
            const int64_t bit = i * bits;
            const uint32_t mask = (1u << bits) - 1;
            // With 2-bit samples, i = 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4.
            const uint32_t value = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
            // The mask is also the largest value, so full scale becomes 255; a 2-bit 2 gives 2 *
            // 255 / 3 = 170.
            return scale ? value * 255 / mask : value;
        }
    }
}

}  // namespace

int64_t pngRowBytes(const PngRowLayout& layout, int32_t width) {
    // Rounds up to whole bytes: ten 1-bit grey pixels take (10 + 7) / 8 = 2.
    return (static_cast<int64_t>(width) * samplesOf(layout.order) * layout.bits + 7) / 8;
}

// Source and target must not overlap: with 8-bit grey, the first pixel's four bytes would
// overwrite samples 1 to 3 before they are read.
void convertPngRow(const PngRowLayout& layout, const uint8_t* source, uint8_t* target, int32_t width) {
    const int32_t samples = samplesOf(layout.order);
    for (int32_t x = 0; x < width; ++x, target += 4) {
        const int64_t first = static_cast<int64_t>(x) * samples;
        auto sample = [&](int32_t k) { return static_cast<uint8_t>(sampleAt(layout, source, first + k, true)); };
        switch (layout.order) {
            case PngSampleOrder::grey:
                target[0] = target[1] = target[2] = sample(0);
                target[3] = 255;
                break;
            case PngSampleOrder::greyAlpha:
                target[0] = target[1] = target[2] = sample(0);
                target[3] = sample(1);
                break;
            case PngSampleOrder::rgb:
            case PngSampleOrder::rgba:
                target[0] = sample(2);
                target[1] = sample(1);
                target[2] = sample(0);
                target[3] = samples == 4 ? sample(3) : 255;
                // Without an alpha sample, sample(3) would belong to the next pixel, or lie past
                // the row's end.
                break;
            case PngSampleOrder::bgr:
            case PngSampleOrder::bgra:
                target[0] = sample(0);
                target[1] = sample(1);
                target[2] = sample(2);
                target[3] = samples == 4 ? sample(3) : 255;
                break;
            case PngSampleOrder::indexed: {
                // Scaling would spoil the index: a 4-bit 2 would become 34.
                const uint32_t index = sampleAt(layout, source, first, false);
                if (layout.palette && static_cast<int32_t>(index) < layout.paletteEntries) {
                    for (int32_t c = 0; c < 4; ++c) target[c] = layout.palette[4 * index + c];
                } else {
                    target[0] = target[1] = target[2] = 0;
                    target[3] = 255;
                }
                break;
            }
        }
    }
}
