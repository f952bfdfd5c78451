// One-bit bitmap rows into a 24-bit Image, as loadBitmapImage does on both targets.
#pragma once
#include <cstdint>

struct Image;

// Fills every row of the (already allocated, 24-bit) image from the one-bit rows in
// bits, sourceRowBytes apart and in the same order: set bits white, clear bits black,
// read from the most significant bit on. Only the whole bytes of a row are converted.
void oneBitRowsToImage(Image& image, const uint8_t* bits, int32_t sourceRowBytes);
