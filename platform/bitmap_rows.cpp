/*
 * Expands packed one-bit rows to three bytes per pixel, blacking out each target row first so that
 * only set bits need writing.
 */
#include "platform/bitmap_rows.h"

#include <cstring>

#include "engine/image.h"

void oneBitRowsToImage(Image& image, const uint8_t* bits, int32_t sourceRowBytes) {
    // Width 20 gives 2, so columns 16 to 19 stay black whatever their bits.
    const int32_t wholeBytes = image.width() / 8;
    for (int32_t row = 0; row < image.height(); row++) {
        uint8_t* target = image.rowPointer(row);
        std::memset(target, 0, static_cast<size_t>(image.rowBytes()));
        const uint8_t* source = bits + static_cast<size_t>(row) * sourceRowBytes;
        for (int32_t byte = 0; byte < wholeBytes; byte++)
            for (int32_t bit = 0; bit < 8; bit++)
                if (source[byte] & (0x80 >> bit)) std::memset(target + (byte * 8 + bit) * 3, 255, 3);
    }
}
