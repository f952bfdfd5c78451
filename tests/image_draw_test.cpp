// Drawing an Image through the system's bitmap blit: the header and palette must be
// read by the system as its own bitmap information, bottom row first.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/image.h"

namespace {

// A 32-bit bottom-up memory surface whose pixels the test can read back.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
    int32_t width, height;

    Surface(int32_t w, int32_t h) : width(w), height(h) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* memory = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<uint32_t*>(memory);
        if (bitmap) previous = SelectObject(dc, bitmap);
        for (int32_t i = 0; bits && i < w * h; ++i) bits[i] = 0xDEADBEEF;
    }
    ~Surface() {
        if (previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    // Colour at (x, y) counted from the top-left, as 0x00RRGGBB.
    uint32_t at(int32_t x, int32_t y) const {
        GdiFlush();
        return bits[(height - 1 - y) * width + x] & 0xFFFFFF;
    }
};

}  // namespace

TEST(ImageDraw, DrawAtStretchesTheWholeImageBottomRowFirst) {
    Image image(2, 2, 32);
    auto put = [&](int32_t x, int32_t y, uint32_t rgb) {
        uint8_t* p = image.rowPointer(y) + 4 * x;
        p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 255;
    };
    put(0, 0, 0x110000);  // first row in memory: the bottom line
    put(1, 0, 0x002200);
    put(0, 1, 0x000033);
    put(1, 1, 0x444444);
    Surface surface(4, 4);
    ASSERT_NE(surface.bits, nullptr);
    image.drawAt(Rect{0, 0, 4, 4}, surface.dc);
    const uint32_t expected[4][4] = {
        {0x000033, 0x000033, 0x444444, 0x444444},
        {0x000033, 0x000033, 0x444444, 0x444444},
        {0x110000, 0x110000, 0x002200, 0x002200},
        {0x110000, 0x110000, 0x002200, 0x002200},
    };
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(surface.at(x, y), expected[y][x]) << x << "," << y;
}

TEST(ImageDraw, PaddedRowsAndThePaletteAreReadAsTheSystemsOwn) {
    // 3 pixels of 24 bits leave 3 padding bytes per row; 8 bits use the grey palette.
    Image rgb(3, 2, 24);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            uint8_t* p = rgb.rowPointer(y) + 3 * x;
            p[0] = uint8_t(10 * x + 1), p[1] = uint8_t(y + 1), p[2] = 0x80;
        }
    Image grey(3, 2, 8);
    grey.rowPointer(0)[2] = 0x40;
    grey.rowPointer(1)[0] = 0xC0;
    Surface surface(3, 2);
    ASSERT_NE(surface.bits, nullptr);
    rgb.drawAt(Rect{0, 0, 3, 2}, surface.dc);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(surface.at(x, 1 - y), 0x800000u | uint32_t(y + 1) << 8 | uint32_t(10 * x + 1)) << x << "," << y;
    grey.drawAt(Rect{0, 0, 3, 2}, surface.dc);
    EXPECT_EQ(surface.at(2, 1), 0x404040u);
    EXPECT_EQ(surface.at(0, 0), 0xC0C0C0u);
    EXPECT_EQ(surface.at(1, 1), 0u);
}

TEST(ImageDraw, DrawRectTakesTheSourceRectangle) {
    Image image(2, 1, 32);
    image.rowPointer(0)[0] = 0x11;  // left pixel blue 0x11
    image.rowPointer(0)[6] = 0x22;  // right pixel red 0x22
    Surface surface(2, 2);
    ASSERT_NE(surface.bits, nullptr);
    image.drawRect(Rect{0, 0, 2, 2}, Rect{1, 0, 2, 1}, surface.dc);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(surface.at(x, y), 0x220000u) << x << "," << y;
}
#endif
