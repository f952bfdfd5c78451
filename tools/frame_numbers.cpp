/*
 * Turns a number into decimal text and paints each character from a bitmap table, enlarging every
 * set bit to a square block. All painting goes through one pixel routine that clips and flips the
 * line order, so drawNumber can work in plain top-down coordinates.
 */
#include "tools/frame_numbers.h"

#include <string>

namespace {

// 5 x 7 digits, one byte per row, bit 4 the leftmost pixel.
const uint8_t digits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};

// Needs a 32-bit Image, as it steps four bytes a pixel. In an Image 480 high, y 0 lands in stored
// row 479.
void setPixel(Image& image, int32_t x, int32_t y, const uint8_t colour[3]) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    uint8_t* p = image.rowPointer(image.height() - 1 - y) + x * 4;  // rows are stored bottom first
    p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
}

}  // namespace

int32_t drawNumber(Image& image, int32_t x, int32_t y, int32_t number, int32_t scale, const uint8_t colour[3]) {
    const std::string text = std::to_string(number < 0 ? 0 : number);
    // Five columns and one blank. At scale 2 each digit advances 12, so "120" returns 3 * 12 - 2 =
    // 34, without the last gap.
    const int32_t advance = 6 * scale;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = digits[text[i] - '0'];
        for (int32_t row = 0; row < digitHeight; ++row)
            for (int32_t column = 0; column < 5; ++column)
                if (glyph[row] & (0x10 >> column))
                    for (int32_t dy = 0; dy < scale; ++dy)
                        for (int32_t dx = 0; dx < scale; ++dx)
                            setPixel(image, x + int32_t(i) * advance + column * scale + dx, y + row * scale + dy, colour);
    }
    return int32_t(text.size()) * advance - scale;
}
