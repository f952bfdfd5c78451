// The six brush effects. Each blends its result into the pixel by the mask alpha
// (darken folds the alpha into its factor); the destination's alpha byte is kept.
#include "engine/brushes.h"

#include <emmintrin.h>

#include <cstring>

#include "engine/compositor.h"
#include "engine/image.h"

namespace {

// Grey level of a pixel with the program's own weights, as single-precision
// constants. The products and their sum are exact in double, so every target agrees.
int32_t luminance(const uint8_t* pixel) {
    const double value = static_cast<double>(0.11f) * pixel[0] + static_cast<double>(0.59f) * pixel[1] +
                         static_cast<double>(0.3f) * pixel[2];
    return static_cast<int32_t>(value) & 0xFF;
}

// (target x weight + pixel x (255 - weight)) >> 8 for blue, green and red.
void mix(uint8_t* pixel, const int32_t* target, int32_t weight) {
    for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>((target[k] * weight + pixel[k] * (255 - weight)) >> 8);
}

uint8_t* pixelAt(const BrushPass& pass, int32_t column, int32_t row) {
    return pass.rows + static_cast<intptr_t>(pass.height - 1 - row) * pass.rowBytes + static_cast<intptr_t>(column) * 4;
}

// Adds row `row` of the destination to the column sums, or removes it; two columns
// at a time in 16-bit lanes (a column's sum over at most 30 rows stays below 7651).
void addRow(const BrushPass& pass, BlurSums& sums, int32_t row, bool remove) {
    const uint8_t* p = pixelAt(pass, sums.first, row);
    uint16_t* s = sums.columns;
    const int32_t n = sums.last - sums.first;
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 2 <= n; x += 2) {
        const __m128i pixels = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * x)), zero);
        __m128i* slot = reinterpret_cast<__m128i*>(s + 4 * x);
        const __m128i old = _mm_loadu_si128(slot);
        _mm_storeu_si128(slot, remove ? _mm_sub_epi16(old, pixels) : _mm_add_epi16(old, pixels));
    }
    for (; x < n; ++x)
        for (int k = 0; k < 4; ++k)
            s[4 * x + k] = static_cast<uint16_t>(remove ? s[4 * x + k] - p[4 * x + k] : s[4 * x + k] + p[4 * x + k]);
}

// Brings the column sums to the rows top .. bottom - 1: sliding down when the new rows
// follow the old ones, summed afresh otherwise.
void coverRows(const BrushPass& pass, BlurSums& sums, int32_t top, int32_t bottom) {
    if (sums.valid && sums.top == top && sums.bottom == bottom) return;
    if (sums.valid && top >= sums.top && bottom >= sums.bottom && top <= sums.bottom) {
        for (int32_t y = sums.top; y < top; ++y) addRow(pass, sums, y, true);
        for (int32_t y = sums.bottom; y < bottom; ++y) addRow(pass, sums, y, false);
    } else {
        std::memset(sums.columns, 0, sizeof(uint16_t) * 4 * static_cast<size_t>(sums.last - sums.first));
        for (int32_t y = top; y < bottom; ++y) addRow(pass, sums, y, false);
    }
    sums.valid = true;
    sums.top = top;
    sums.bottom = bottom;
}

// Sum of a block read pixel by pixel: for blocks beyond the columns the sums cover.
void sumBlock(const BrushPass& pass, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* sums) {
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* p = pixelAt(pass, x0, y);
        for (int32_t x = x0; x < x1; ++x, p += 4)
            for (int k = 0; k < 3; ++k) sums[k] += p[k];
    }
}

// Reciprocals of every block area a blur can have (up to 30 x 30): the quotient of a
// block's sum n and its area d is (n x ceil(2^32 / d)) >> 32, exact because n x d is
// below 2^32 for every n below 2^18.
struct Reciprocals {
    uint64_t of[4 * maxBlurRadius * maxBlurRadius + 1];
    constexpr Reciprocals() : of() {
        for (uint64_t d = 1; d <= 4 * maxBlurRadius * maxBlurRadius; ++d) of[d] = ((uint64_t{1} << 32) + d - 1) / d;
    }
};
constexpr Reciprocals reciprocals;

// Averages the block of columns c - R .. c + R - 1 and rows r - R .. r + R - 1 around
// each pixel, limited to the scanned region. The destination changes in place, so
// later pixels average ones already blurred. A block's sum comes from the column sums
// of its rows, slid along the line one column at a time; every pixel the blur changes
// is corrected in those sums at once, so they always hold the current contents.
void blur(BrushPass& pass, uint8_t* pixels, int32_t column, int32_t line, const uint8_t* alphas, int32_t count) {
    const int32_t row = line / pass.rowFactor;
    const int32_t r = pass.radius;
    const int32_t right = pass.right < pass.width ? pass.right : pass.width;
    const int32_t bottom = pass.bottom < pass.height ? pass.bottom : pass.height;
    const int32_t y0 = row - r > 0 ? row - r : 0, y1 = row + r < bottom ? row + r : bottom;
    BlurSums& sums = pass.sums;
    const bool rows = y1 > y0 && sums.columns != nullptr && r <= maxBlurRadius;  // 16-bit sums
    if (rows)
        coverRows(pass, sums, y0, y1);
    else
        sums.valid = false;  // this row's changes are not followed in the sums
    const bool rowCounted = rows && row < y1;  // the pixel's own row lies in its block
    uint16_t* const sumOf = sums.columns - 4 * static_cast<intptr_t>(sums.first);  // indexed by column
    int32_t window[3] = {0, 0, 0};
    int32_t wx0 = 0, wx1 = 0;
    bool windowValid = false;
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* p = pixels + 4 * n;
        const int32_t x = column + n;
        const int32_t x0 = x - r > 0 ? x - r : 0, x1 = x + r < right ? x + r : right;
        const int32_t before[3] = {p[0], p[1], p[2]};
        int32_t average[3] = {before[0], before[1], before[2]};  // an empty block keeps the pixel's own colour
        if (y1 > y0 && x1 > x0) {
            int32_t blockSums[3] = {0, 0, 0};
            if (rows && x0 >= sums.first && x1 <= sums.last) {
                if (windowValid && x0 >= wx0 && x0 <= wx1 && x1 >= wx1) {
                    for (int32_t k = wx0; k < x0; ++k)
                        for (int j = 0; j < 3; ++j) window[j] -= sumOf[4 * k + j];
                    for (int32_t k = wx1; k < x1; ++k)
                        for (int j = 0; j < 3; ++j) window[j] += sumOf[4 * k + j];
                } else {
                    window[0] = window[1] = window[2] = 0;
                    for (int32_t k = x0; k < x1; ++k)
                        for (int j = 0; j < 3; ++j) window[j] += sumOf[4 * k + j];
                }
                wx0 = x0;
                wx1 = x1;
                windowValid = true;
                for (int j = 0; j < 3; ++j) blockSums[j] = window[j];
            } else {
                sumBlock(pass, x0, y0, x1, y1, blockSums);
            }
            const int32_t area = (x1 - x0) * (y1 - y0);
            if (area <= 4 * maxBlurRadius * maxBlurRadius) {
                const uint64_t reciprocal = reciprocals.of[area];
                for (int j = 0; j < 3; ++j)
                    average[j] = static_cast<int32_t>((static_cast<uint64_t>(blockSums[j]) * reciprocal) >> 32);
            } else {
                for (int j = 0; j < 3; ++j) average[j] = blockSums[j] / area;
            }
        }
        const int32_t a = alphas[n];
        int32_t after[3];
        for (int j = 0; j < 3; ++j) {
            after[j] = (average[j] * a + before[j] * (255 - a)) >> 8;
            p[j] = static_cast<uint8_t>(after[j]);
        }
        if (!rowCounted) continue;
        if (x >= sums.first && x < sums.last)
            for (int j = 0; j < 3; ++j) sumOf[4 * x + j] = static_cast<uint16_t>(sumOf[4 * x + j] + after[j] - before[j]);
        if (windowValid && x >= wx0 && x < wx1)
            for (int j = 0; j < 3; ++j) window[j] += after[j] - before[j];
    }
}

// Takes the colour of the cell's first pixel; cells are aligned to column 0 and line 0.
void pixelate(BrushPass& pass, uint8_t* pixels, int32_t column, int32_t line, const uint8_t* alphas,
              int32_t count) {
    const int32_t cell = pass.cell;
    if (cell <= 0) return;
    const uint8_t* origins = pixelAt(pass, 0, (line - line % cell) / pass.rowFactor);
    int32_t offset = column % cell;
    for (int32_t n = 0; n < count; ++n) {
        const uint8_t* origin = origins + 4 * static_cast<intptr_t>(column + n - offset);
        const int32_t colour[3] = {origin[0], origin[1], origin[2]};
        mix(pixels + 4 * n, colour, alphas[n]);
        if (++offset == cell) offset = 0;
    }
}

void darken(BrushPass& pass, uint8_t* pixels, int32_t, int32_t, const uint8_t* alphas, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* p = pixels + 4 * n;
        const int32_t factor = 255 - ((alphas[n] * pass.amountByte) >> 8);
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * factor) >> 8);
    }
}

// Adds the amount to each channel, capped below white so lightened areas keep texture.
void lighten(BrushPass& pass, uint8_t* pixels, int32_t, int32_t, const uint8_t* alphas, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* p = pixels + 4 * n;
        int32_t lifted[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t value = p[k] + pass.amountByte;
            lifted[k] = value < 232 ? value : 232;
        }
        mix(p, lifted, alphas[n]);
    }
}

void tint(BrushPass& pass, uint8_t* pixels, int32_t, int32_t, const uint8_t* alphas, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* p = pixels + 4 * n;
        const int32_t lum = luminance(p);
        const int32_t tinted[3] = {(lum * pass.tint[0]) >> 8, (lum * pass.tint[1]) >> 8, (lum * pass.tint[2]) >> 8};
        mix(p, tinted, (alphas[n] * pass.amountByte) >> 8);
    }
}

void noColour(BrushPass& pass, uint8_t* pixels, int32_t, int32_t, const uint8_t* alphas, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* p = pixels + 4 * n;
        const int32_t lum = luminance(p);
        const int32_t grey[3] = {lum, lum, lum};
        mix(p, grey, (alphas[n] * pass.amountByte) >> 8);
    }
}

// Indexed by effect / 1000 - 1.
const BrushFunction brushTable[] = {blur, pixelate, darken, lighten, tint, noColour};

}  // namespace

BrushFunction brushFor(int32_t effect) {
    if (effect < effectBlur || effect >= 7000) return nullptr;
    return brushTable[effect / 1000 - 1];
}

void averageBlock(const Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t& blue,
                  int32_t& green, int32_t& red) {
    if (image.header == nullptr || image.pixels == nullptr || image.header->depth != 32) return;
    const int32_t width = image.header->width, height = image.header->height;
    const int32_t rowBytes = rowBytesFor(width, 32);
    x0 = x0 < 0 ? 0 : (x0 > width ? width : x0);
    y0 = y0 < 0 ? 0 : (y0 > height ? height : y0);
    // Callers keep the far edges inside the picture; clamping them too keeps any
    // caller's mistake from reading outside it.
    x1 = x1 > width ? width : x1;
    y1 = y1 > height ? height : y1;
    if (x1 <= x0 || y1 <= y0) return;
    int64_t sums[3] = {0, 0, 0};  // a whole picture's sums need more than 32 bits
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* p = image.pixels + static_cast<intptr_t>(height - 1 - y) * rowBytes + static_cast<intptr_t>(x0) * 4;
        for (int32_t x = x0; x < x1; ++x, p += 4)
            for (int k = 0; k < 3; ++k) sums[k] += p[k];
    }
    const int64_t area = static_cast<int64_t>(x1 - x0) * (y1 - y0);
    blue = static_cast<int32_t>(sums[0] / area);
    green = static_cast<int32_t>(sums[1] / area);
    red = static_cast<int32_t>(sums[2] / area);
}
