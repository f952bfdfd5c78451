// Frame numbers drawn into a 32-bit Image with a small built-in digit font, for
// labels on a contact sheet.
#pragma once
#include <cstdint>

#include "engine/image.h"

// Draws the number with its top left corner at (x, y), counted from the Image's top
// line, each font pixel scale x scale, in the colour (blue, green, red); pixels
// outside the Image are skipped. Returns the drawn width.
int32_t drawNumber(Image& image, int32_t x, int32_t y, int32_t number, int32_t scale, const uint8_t colour[3]);
constexpr int32_t digitHeight = 7;  // font pixels
