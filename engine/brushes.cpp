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

// A column's four sums as 32-bit lanes.
__m128i columnSums(const uint16_t* sums) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums)), _mm_setzero_si128());
}

// (sum x reciprocal) >> 32 in each 32-bit lane, the reciprocal below 2^32.
__m128i quotients(__m128i sums, uint32_t reciprocal) {
    const __m128i factor = _mm_set1_epi32(static_cast<int32_t>(reciprocal));
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sums, factor), 32);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(sums, 32), factor);
    return _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
}

// The average of a block's sums (32-bit lanes) over its area, as the scalar rule
// gives it: a multiplication by the area's reciprocal, or a division beyond them.
__m128i blockAverage(__m128i sums, int32_t area) {
    if (area == 1) return sums;  // the reciprocal 2^32 multiplies and shifts back
    if (area <= 4 * maxBlurRadius * maxBlurRadius) return quotients(sums, static_cast<uint32_t>(reciprocals.of[area]));
    int32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
    return _mm_setr_epi32(lanes[0] / area, lanes[1] / area, lanes[2] / area, 0);
}

// Averages the block of columns c - R .. c + R - 1 and rows r - R .. r + R - 1 around
// each pixel, limited to the scanned region. The destination changes in place, so
// later pixels average ones already blurred. A block's sum comes from the column sums
// of its rows, slid along the line one column at a time; every pixel the blur changes
// is corrected in those sums at once, so they always hold the current contents. The
// channels travel together in vector lanes (blue, green, red; the alpha lane is
// carried along unchanged and never written), every operation exact in integers.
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
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
    __m128i window = zero;
    int32_t wx0 = 0, wx1 = 0;
    bool windowValid = false;
    for (int32_t n = 0; n < count; ++n) {
        uint8_t* p = pixels + 4 * n;
        const int32_t x = column + n;
        const int32_t x0 = x - r > 0 ? x - r : 0, x1 = x + r < right ? x + r : right;
        int32_t word;
        std::memcpy(&word, p, 4);
        const __m128i before = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);  // 16-bit lanes
        __m128i average = before;  // an empty block keeps the pixel's own colour
        if (y1 > y0 && x1 > x0) {
            __m128i blockSums;
            if (rows && x0 >= sums.first && x1 <= sums.last) {
                if (windowValid && x0 >= wx0 && x0 <= wx1 && x1 >= wx1) {
                    for (int32_t k = wx0; k < x0; ++k) window = _mm_sub_epi32(window, columnSums(sumOf + 4 * k));
                    for (int32_t k = wx1; k < x1; ++k) window = _mm_add_epi32(window, columnSums(sumOf + 4 * k));
                } else {
                    window = zero;
                    for (int32_t k = x0; k < x1; ++k) window = _mm_add_epi32(window, columnSums(sumOf + 4 * k));
                }
                wx0 = x0;
                wx1 = x1;
                windowValid = true;
                blockSums = window;
            } else {
                int32_t block[3] = {0, 0, 0};
                sumBlock(pass, x0, y0, x1, y1, block);
                blockSums = _mm_setr_epi32(block[0], block[1], block[2], 0);
            }
            const __m128i quotient = blockAverage(blockSums, (x1 - x0) * (y1 - y0));
            average = _mm_packs_epi32(quotient, quotient);  // every average is 0..255
        }
        // (average x a + before x (255 - a)) >> 8 fits 16 bits; the alpha lane keeps its byte.
        const __m128i a = _mm_set1_epi16(static_cast<int16_t>(alphas[n]));
        const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a);
        const __m128i mixed =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(average, a), _mm_mullo_epi16(before, rest)), 8);
        const __m128i after = _mm_or_si128(_mm_and_si128(mixed, colourLanes), _mm_andnot_si128(colourLanes, before));
        word = _mm_cvtsi128_si32(_mm_packus_epi16(after, after));
        std::memcpy(p, &word, 4);
        if (!rowCounted) continue;
        const __m128i change = _mm_sub_epi16(after, before);  // -255 .. 255, 0 in the alpha lane
        if (x >= sums.first && x < sums.last) {
            __m128i* slot = reinterpret_cast<__m128i*>(sumOf + 4 * x);
            _mm_storel_epi64(slot, _mm_add_epi16(_mm_loadl_epi64(slot), change));
        }
        if (windowValid && x >= wx0 && x < wx1)
            window = _mm_add_epi32(window, _mm_srai_epi32(_mm_unpacklo_epi16(change, change), 16));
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
