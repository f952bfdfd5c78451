// The six brush effects. Each blends its result into the pixel by the mask alpha
// (darken folds the alpha into its factor); the destination's alpha byte is kept.
#include "engine/brushes.h"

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

// Adds (sign 1) or removes (sign -1) columns from .. to - 1 of the window's rows.
void sumColumns(const BrushPass& pass, BlurWindow& window, int32_t from, int32_t to, int32_t sign) {
    for (int32_t y = window.y0; y < window.y1; ++y) {
        const uint8_t* p = pixelAt(pass, from, y);
        for (int32_t x = from; x < to; ++x, p += 4)
            for (int k = 0; k < 3; ++k) window.sums[k] += sign * p[k];
    }
}

// Averages the block of columns c - R .. c + R - 1 and rows r - R .. r + R - 1 around
// the pixel, limited to the scanned region. The destination changes in place, so later
// pixels average ones already blurred. The sums slide with the block along a line
// instead of adding the whole block again: same bytes, a fraction of the work.
void blur(BrushPass& pass, uint8_t* pixel, int32_t column, int32_t line, int32_t alpha) {
    const int32_t row = line / pass.rowFactor;
    const int32_t r = pass.radius;
    const int32_t right = pass.right < pass.width ? pass.right : pass.width;
    const int32_t bottom = pass.bottom < pass.height ? pass.bottom : pass.height;
    const int32_t x0 = column - r > 0 ? column - r : 0, y0 = row - r > 0 ? row - r : 0;
    const int32_t x1 = column + r < right ? column + r : right, y1 = row + r < bottom ? row + r : bottom;
    const int32_t before[3] = {pixel[0], pixel[1], pixel[2]};
    int32_t average[3] = {before[0], before[1], before[2]};  // an empty block keeps the pixel's own colour
    if (x1 > x0 && y1 > y0) {
        BlurWindow& w = pass.window;
        if (w.valid && w.y0 == y0 && w.y1 == y1 && x0 >= w.x0 && x0 <= w.x1 && x1 >= w.x1) {
            sumColumns(pass, w, w.x0, x0, -1);
            sumColumns(pass, w, w.x1, x1, 1);
            w.x0 = x0;
            w.x1 = x1;
        } else {
            w = BlurWindow{true, x0, x1, y0, y1, {0, 0, 0}};
            sumColumns(pass, w, x0, x1, 1);
        }
        const int32_t area = (x1 - x0) * (y1 - y0);
        for (int k = 0; k < 3; ++k) average[k] = w.sums[k] / area;
    }
    mix(pixel, average, alpha);
    const BlurWindow& w = pass.window;
    if (w.valid && column >= w.x0 && column < w.x1 && row >= w.y0 && row < w.y1)
        for (int k = 0; k < 3; ++k) pass.window.sums[k] += pixel[k] - before[k];
}

// Takes the colour of the cell's first pixel; cells are aligned to column 0 and line 0.
void pixelate(BrushPass& pass, uint8_t* pixel, int32_t column, int32_t line, int32_t alpha) {
    const int32_t cell = pass.cell;
    if (cell <= 0) return;
    const int32_t originRow = (line - line % cell) / pass.rowFactor;
    const uint8_t* origin = pixelAt(pass, column - column % cell, originRow);
    const int32_t colour[3] = {origin[0], origin[1], origin[2]};
    mix(pixel, colour, alpha);
}

void darken(BrushPass& pass, uint8_t* pixel, int32_t, int32_t, int32_t alpha) {
    const int32_t factor = 255 - ((alpha * pass.amountByte) >> 8);
    for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>((pixel[k] * factor) >> 8);
}

// Adds the amount to each channel, capped below white so lightened areas keep texture.
void lighten(BrushPass& pass, uint8_t* pixel, int32_t, int32_t, int32_t alpha) {
    int32_t lifted[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t value = pixel[k] + pass.amountByte;
        lifted[k] = value < 232 ? value : 232;
    }
    mix(pixel, lifted, alpha);
}

void tint(BrushPass& pass, uint8_t* pixel, int32_t, int32_t, int32_t alpha) {
    const int32_t lum = luminance(pixel);
    const int32_t tinted[3] = {(lum * pass.tint[0]) >> 8, (lum * pass.tint[1]) >> 8, (lum * pass.tint[2]) >> 8};
    mix(pixel, tinted, (alpha * pass.amountByte) >> 8);
}

void noColour(BrushPass& pass, uint8_t* pixel, int32_t, int32_t, int32_t alpha) {
    const int32_t lum = luminance(pixel);
    const int32_t grey[3] = {lum, lum, lum};
    mix(pixel, grey, (alpha * pass.amountByte) >> 8);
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
