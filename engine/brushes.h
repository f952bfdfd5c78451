// Brush effects: a brush picture is not drawn; its alpha is a mask inside which the
// destination itself is changed. Each effect is one small function over a run of
// consecutive pixels of a line; brushFor picks it from one table by the effect kind.
// All channel arithmetic is integer with shifts by 8.
#pragma once
#include <cstdint>

// The blur's running sums. For every column in first .. last - 1, the sums of blue,
// green and red (and alpha, unused) over the rows top .. bottom - 1 of the current
// block, kept equal to the destination's current contents as pixels change, so that
// a block's sum costs the same at any radius. The storage is the caller's: four
// entries per column of the destination, for the columns first .. last - 1.
struct BlurSums {
    uint16_t* columns = nullptr;  // column x's four sums at columns[4 * (x - first)]
    int32_t first = 0, last = 0;
    bool valid = false;           // false until the first row is summed
    int32_t top = 0, bottom = 0;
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
    int32_t radius = 0;        // blur radius and pixelate base: amountByte / 16, at most 15
    int32_t cell = 0;          // pixelate cell side: 3 * radius / 2
    int32_t right = 0;         // blur blocks end before this column ...
    int32_t bottom = 0;        // ... and before this row counted from the top
    int32_t tint[3] = {0, 0, 0};  // tint colour as blue, green, red
    BlurSums sums;             // the blur's; its columns must cover every block
};

// The widest block reach of the blur: its radius never exceeds this.
constexpr int32_t maxBlurRadius = 15;

// Changes `count` consecutive destination pixels of one line, the first at `pixels`.
// `column` is the first pixel's destination column and `line` the frame line
// (line / rowFactor is its row from the top); `alphas` holds the mask's bilinear alpha
// at each pixel. A pass is used for one picture, its runs in scan order; between its
// calls nothing else may change the destination.
typedef void (*BrushFunction)(BrushPass& pass, uint8_t* pixels, int32_t column, int32_t line,
                              const uint8_t* alphas, int32_t count);

// The brush for an effect kind: blur 1000-1999, pixelate 2000-2999, darken 3000-3999,
// lighten 4000-4999, tint 5000-5999, no colour 6000-6999. Null below 1000 (a normal
// picture) and from 7000 up (a brush that does nothing).
BrushFunction brushFor(int32_t effect);
