// Rows of PNG samples in the layouts a system decoder hands out, turned into the
// reader's blue, green, red, alpha pixels: samples as stored, 16-bit samples by their
// high byte, grey below 8 bits scaled to 0..255, palette indices looked up (an index
// beyond the palette is opaque black), alpha 255 where the layout has none.
#pragma once
#include <cstdint>

enum class PngSampleOrder : int32_t { grey, greyAlpha, rgb, bgr, rgba, bgra, indexed };

struct PngRowLayout {
    PngSampleOrder order = PngSampleOrder::rgba;
    int32_t bits = 8;             // per sample: 1, 2, 4 (grey and indexed only), 8 or 16
    bool littleEndian16 = false;  // 16-bit samples low byte first (PNG itself stores them high byte first)
    const uint8_t* palette = nullptr;  // indexed: blue, green, red, alpha per entry
    int32_t paletteEntries = 0;
};

// The bytes one row of width pixels takes in this layout.
int64_t pngRowBytes(const PngRowLayout& layout, int32_t width);
// Converts one row of width pixels from source into 4 x width bytes at target.
void convertPngRow(const PngRowLayout& layout, const uint8_t* source, uint8_t* target, int32_t width);
