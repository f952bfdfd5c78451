// Brush effects: a brush picture is not drawn; its alpha is a mask inside which the
// destination itself is changed. Each effect is one small function; brushFor picks it
// from one table by the effect kind. All channel arithmetic is integer with shifts by 8.
#pragma once
#include <cstdint>

// The block blur's running sums: the block last averaged and the sums of its current
// contents, kept exact as the block slides along a line and as pixels in it change.
struct BlurWindow {
    bool valid = false;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int32_t sums[3] = {0, 0, 0};
};

// What a brush needs to know about the destination and its strength, set up once per
// picture by the compositor. Pixels are 32 bits: blue, green, red, alpha.
struct BrushPass {
    uint8_t* rows = nullptr;   // the destination's row 0 (its bottom line)
    int32_t rowBytes = 0;
    int32_t width = 0;         // destination size in pixels
    int32_t height = 0;
    int32_t rowFactor = 1;     // frame lines per destination row (2 for one field)
    int32_t amountByte = 0;    // 0..255
    int32_t radius = 0;        // blur radius and pixelate base: amountByte / 16
    int32_t cell = 0;          // pixelate cell side: 3 * radius / 2
    int32_t right = 0;         // blur blocks end before this column ...
    int32_t bottom = 0;        // ... and before this row counted from the top
    int32_t tint[3] = {0, 0, 0};  // tint colour as blue, green, red
    BlurWindow window;         // starts empty for every picture
};

// Changes one destination pixel. `column` and `line` are the pixel's destination
// column and frame line (line / rowFactor is its row from the top); `alpha` is the
// mask's bilinear alpha at the pixel, 0..255. A pass is used for one picture, its
// pixels in scan order; between its calls nothing else may change the destination.
typedef void (*BrushFunction)(BrushPass& pass, uint8_t* pixel, int32_t column, int32_t line,
                              int32_t alpha);

// The brush for an effect kind: blur 1000-1999, pixelate 2000-2999, darken 3000-3999,
// lighten 4000-4999, tint 5000-5999, no colour 6000-6999. Null below 1000 (a normal
// picture) and from 7000 up (a brush that does nothing).
BrushFunction brushFor(int32_t effect);
