// The Image container: allocation rules, row access, copying, resampling and the
// per-pixel operations that loading and rendering rely on.
#include "engine/image.h"
#include "engine/frame_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint8_t* pixelAt(const Image& image, int32_t x, int32_t y) { return image.rowPointer(y) + x * (image.depth() / 8); }

void setPixel32(Image& image, int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = pixelAt(image, x, y);
    p[0] = b, p[1] = g, p[2] = r, p[3] = a;
}

std::vector<uint8_t> pixelsOf(const Image& image) {
    return std::vector<uint8_t>(image.pixels, image.pixels + image.rowBytes() * image.height());
}

// Fills every byte of the block with a pattern that differs from byte to byte.
void fillPattern(Image& image, uint8_t seed = 1) {
    const int32_t bytes = image.rowBytes() * image.height();
    for (int32_t i = 0; i < bytes; ++i) image.pixels[i] = uint8_t(seed + i * 7);
}

template <typename T>
T headerField(const Image& image, int offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(image.header) + offset, sizeof value);
    return value;
}

}  // namespace

TEST(ImageAllocate, WritesTheBitmapHeaderAtItsOffsets) {
    Image image;
    ASSERT_TRUE(image.allocate(3, 2, 24));
    EXPECT_EQ(headerField<int32_t>(image, 0), 40);
    EXPECT_EQ(headerField<int32_t>(image, 4), 3);
    EXPECT_EQ(headerField<int32_t>(image, 8), 2);
    EXPECT_EQ(headerField<int16_t>(image, 12), 1);
    EXPECT_EQ(headerField<int16_t>(image, 14), 24);
    EXPECT_EQ(headerField<int32_t>(image, 16), 0);
    EXPECT_EQ(headerField<int32_t>(image, 20), 0);
    EXPECT_EQ(headerField<int32_t>(image, 24), 1600);
    EXPECT_EQ(headerField<int32_t>(image, 28), 1600);
    EXPECT_EQ(headerField<int32_t>(image, 32), 0);
    EXPECT_EQ(headerField<int32_t>(image, 36), 0);
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.depth(), 24);
    for (uint8_t byte : pixelsOf(image)) EXPECT_EQ(byte, 0);
}

TEST(ImageAllocate, RowBytesAndPaletteByDepth) {
    struct Case {
        int32_t width, depth, rowBytes, entries;
    };
    const Case cases[] = {
        {3, 24, 12, 0}, {5, 24, 16, 0}, {1, 8, 4, 256}, {5, 8, 8, 256}, {5, 16, 12, 0},
        {3, 32, 12, 0}, {5, 4, 4, 16},  {9, 4, 8, 16},  {17, 2, 8, 4},  {8192, 32, 32768, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth);
        Image image;
        ASSERT_TRUE(image.allocate(c.width, 1, c.depth));
        EXPECT_EQ(image.rowBytes(), c.rowBytes);
        EXPECT_EQ(image.paletteEntries(), c.entries);
        EXPECT_EQ(image.palette() != nullptr, c.entries > 0);
        if (c.entries == 0) continue;
        // A grey ramp from black to white, entry i = (i, i, i, 0) at 8 bits.
        const uint8_t* palette = image.palette();
        for (int32_t i = 0; i < c.entries; ++i) {
            const uint8_t grey = uint8_t(i * 255 / (c.entries - 1));
            EXPECT_EQ(palette[4 * i], grey);
            EXPECT_EQ(palette[4 * i + 1], grey);
            EXPECT_EQ(palette[4 * i + 2], grey);
            EXPECT_EQ(palette[4 * i + 3], 0);
        }
    }
}

TEST(ImageAllocate, LargestSizeIsUsableToItsLastByte) {
    Image image;
    ASSERT_TRUE(image.allocate(maxPictureSide, maxPictureSide, 32));
    uint8_t* last = image.rowPointer(maxPictureSide - 1);
    ASSERT_NE(last, nullptr);
    last[image.rowBytes() - 1] = 0xAB;
    EXPECT_EQ(image.pixels[size_t(image.rowBytes()) * maxPictureSide - 1], 0xAB);
}

TEST(ImageAllocate, RefusedSizesKeepTheOldPixels) {
    struct Case {
        int32_t width, height, depth;
    };
    const Case refused[] = {
        {8193, 10, 32}, {10, 8193, 32}, {0, 10, 32}, {10, 0, 32}, {-1, 10, 32},
        {10, -5, 32},   {10, 10, 0},    {10, 10, -8}, {10, 10, 33}, {8193, 8193, 64},
    };
    Image image(4, 3, 32);
    fillPattern(image);
    const std::vector<uint8_t> before = pixelsOf(image);
    const ImageHeader* header = image.header;
    const uint8_t* pixels = image.pixels;
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        EXPECT_FALSE(image.allocate(c.width, c.height, c.depth));
        EXPECT_EQ(image.header, header);
        EXPECT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.width(), 4);
        EXPECT_EQ(image.height(), 3);
        EXPECT_EQ(pixelsOf(image), before);
    }
}

TEST(ImageAllocate, SameSizeAndDepthKeepsPixelsAnyChangeClearsThem) {
    Image image(5, 4, 24);
    fillPattern(image, 3);
    const std::vector<uint8_t> before = pixelsOf(image);
    ASSERT_TRUE(image.allocate(5, 4, 24));
    EXPECT_EQ(pixelsOf(image), before);

    struct Case {
        int32_t width, height, depth;
    };
    const Case changes[] = {{5, 4, 32}, {6, 4, 32}, {6, 5, 32}, {6, 5, 8}};
    for (const Case& c : changes) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        fillPattern(image, 9);
        ASSERT_TRUE(image.allocate(c.width, c.height, c.depth));
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        EXPECT_EQ(image.depth(), c.depth);
        for (uint8_t byte : pixelsOf(image)) ASSERT_EQ(byte, 0);
    }
}

TEST(ImageAllocate, ConstructorAllocatesOrStaysEmpty) {
    Image good(7, 2, 16);
    EXPECT_EQ(good.width(), 7);
    EXPECT_EQ(good.rowBytes(), 16);
    Image bad(9000, 2, 16);
    EXPECT_EQ(bad.header, nullptr);
    EXPECT_EQ(bad.pixels, nullptr);
}

TEST(ImageEmpty, EveryOperationDoesNothing) {
    Image empty;
    Image other(2, 2, 32);
    uint8_t row[16] = {7, 7, 7, 7};
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.depth(), 0);
    EXPECT_EQ(empty.rowBytes(), 0);
    EXPECT_EQ(empty.rowPointer(0), nullptr);
    EXPECT_EQ(empty.palette(), nullptr);
    EXPECT_EQ(empty.paletteEntries(), 0);
    empty.setRow(0, row);
    empty.getRow(0, row, 16);
    EXPECT_EQ(row[0], 7);
    EXPECT_FALSE(empty.copyTo(&other, true));
    EXPECT_FALSE(empty.scaleInto(&other, 0, 0));
    EXPECT_FALSE(other.scaleInto(&empty, 0, 0));
    EXPECT_FALSE(empty.flipVertical());
    EXPECT_FALSE(empty.swapRedBlue());
    EXPECT_FALSE(empty.setAlpha(255));
    EXPECT_FALSE(empty.setBorderAlpha(0));
    empty.limitToVideoRange();
    empty.softenAlpha();
    empty.drawAt(Rect{0, 0, 10, 10}, nullptr);
    empty.drawRect(Rect{0, 0, 10, 10}, Rect{0, 0, 1, 1}, nullptr);
    EXPECT_EQ(empty.header, nullptr);
}

TEST(ImageRows, SetAndGetCopyWholeRowsUpToTheLimit) {
    Image image(3, 3, 24);  // rows of 12 bytes
    uint8_t source[12];
    for (int i = 0; i < 12; ++i) source[i] = uint8_t(100 + i);
    image.setRow(1, source);
    EXPECT_EQ(std::memcmp(image.rowPointer(1), source, 12), 0);
    EXPECT_EQ(image.rowPointer(1), image.pixels + 12);
    EXPECT_EQ(image.rowPointer(0)[0], 0);
    EXPECT_EQ(image.rowPointer(2)[0], 0);

    uint8_t target[16];
    std::memset(target, 0xEE, sizeof target);
    image.getRow(1, target, 5);
    EXPECT_EQ(std::memcmp(target, source, 5), 0);
    EXPECT_EQ(target[5], 0xEE);
    image.getRow(1, target, 32767);
    EXPECT_EQ(std::memcmp(target, source, 12), 0);
    EXPECT_EQ(target[12], 0xEE);
}

TEST(ImageRows, RowsOutsideTheImageAreIgnored) {
    Image image(2, 2, 32);
    uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(image.rowPointer(-1), nullptr);
    EXPECT_EQ(image.rowPointer(2), nullptr);
    image.setRow(2, row);
    image.setRow(-1, row);
    for (uint8_t byte : pixelsOf(image)) EXPECT_EQ(byte, 0);
    image.getRow(5, row, 8);
    EXPECT_EQ(row[0], 1);
}

TEST(ImageCopy, ReallocatingCopyTakesSizeDepthAndPixels) {
    Image source(3, 2, 24);
    fillPattern(source);
    Image target(8, 8, 32);
    ASSERT_TRUE(source.copyTo(&target, true));
    EXPECT_EQ(target.width(), 3);
    EXPECT_EQ(target.height(), 2);
    EXPECT_EQ(target.depth(), 24);
    EXPECT_EQ(pixelsOf(target), pixelsOf(source));
}

TEST(ImageCopy, PlainCopyNeedsRoomInTheTarget) {
    Image source(4, 4, 32);
    fillPattern(source);
    Image smaller(4, 3, 32);
    EXPECT_FALSE(source.copyTo(&smaller, false));
    for (uint8_t byte : pixelsOf(smaller)) ASSERT_EQ(byte, 0);

    Image larger(4, 5, 32);
    ASSERT_TRUE(source.copyTo(&larger, false));
    EXPECT_EQ(std::memcmp(larger.pixels, source.pixels, 64), 0);
    EXPECT_EQ(larger.rowPointer(4)[0], 0);

    Image empty;
    EXPECT_FALSE(source.copyTo(&empty, false));
    EXPECT_FALSE(source.copyTo(nullptr, true));
    EXPECT_TRUE(source.copyTo(&source, false));
}

TEST(ImageScale, SameSizeWithoutBorderCopiesExactly) {
    for (int32_t depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        Image source(5, 3, depth);
        fillPattern(source);
        Image target(5, 3, depth);
        ASSERT_TRUE(source.scaleInto(&target, 0x123456, 0));
        EXPECT_EQ(pixelsOf(target), pixelsOf(source));
    }
}

TEST(ImageScale, BorderFramesTheTargetInTheColourWithAlphaZero) {
    Image source(2, 2, 32);
    setPixel32(source, 0, 0, 10, 11, 12, 200);
    setPixel32(source, 1, 0, 20, 21, 22, 201);
    setPixel32(source, 0, 1, 30, 31, 32, 202);
    setPixel32(source, 1, 1, 40, 41, 42, 203);
    Image target(6, 6, 32);
    target.setAlpha(99);
    // Colour reference: red in the low byte, blue in the third.
    ASSERT_TRUE(source.scaleInto(&target, 0x00332211, 2));
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const uint8_t* p = pixelAt(target, x, y);
            if (x < 2 || x >= 4 || y < 2 || y >= 4) {
                EXPECT_EQ(p[0], 0x33);
                EXPECT_EQ(p[1], 0x22);
                EXPECT_EQ(p[2], 0x11);
                EXPECT_EQ(p[3], 0);
            } else {
                const uint8_t* s = pixelAt(source, x - 2, y - 2);
                EXPECT_EQ(std::memcmp(p, s, 4), 0);
            }
        }
    }
}

TEST(ImageScale, BorderWiderThanTheTargetIsAllFrame) {
    Image source(3, 3, 24);
    fillPattern(source);
    Image target(3, 4, 32);
    ASSERT_TRUE(source.scaleInto(&target, 0x0000FF, 2));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const uint8_t* p = pixelAt(target, x, y);
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[2], 0xFF);
        }
    EXPECT_TRUE(source.scaleInto(&target, 0, 1 << 30));
}

TEST(ImageScale, NearestNeighbourTruncatesWithoutHalfPixelOffset) {
    // Source columns and rows carry their own index in bytes 0 and 1.
    Image source(4, 2, 32);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) setPixel32(source, x, y, uint8_t(x), uint8_t(y), 0, 255);
    struct Case {
        int32_t width, height;
        std::vector<int> columns, rows;
    };
    const Case cases[] = {
        {10, 5, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}, {0, 0, 0, 1, 1}},  // x scale 0.4, y 0.4
        {2, 1, {0, 2}, {0}},                                        // shrinking skips
        {4, 3, {0, 1, 2, 3}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Image target(c.width, c.height, 32);
        ASSERT_TRUE(source.scaleInto(&target, 0, 0));
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                EXPECT_EQ(pixelAt(target, x, y)[0], c.columns[x]) << x << "," << y;
                EXPECT_EQ(pixelAt(target, x, y)[1], c.rows[y]) << x << "," << y;
            }
    }
}

TEST(ImageScale, ShallowerSourcesGiveAlphaZero) {
    Image source(3, 2, 24);
    fillPattern(source, 5);
    Image target(3, 2, 32);
    target.setAlpha(255);
    ASSERT_TRUE(source.scaleInto(&target, 0, 0));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(std::memcmp(pixelAt(target, x, y), pixelAt(source, x, y), 3), 0);
            EXPECT_EQ(pixelAt(target, x, y)[3], 0);
        }
}

TEST(ImageScale, EightBitSourcesGoThroughTheirPalette) {
    Image source(2, 1, 8);
    uint8_t* palette = source.palette();
    palette[4 * 7] = 1, palette[4 * 7 + 1] = 2, palette[4 * 7 + 2] = 3;
    source.rowPointer(0)[0] = 7;
    source.rowPointer(0)[1] = 200;  // still the grey ramp
    Image target(2, 1, 24);
    ASSERT_TRUE(source.scaleInto(&target, 0, 0));
    const uint8_t expected[6] = {1, 2, 3, 200, 200, 200};
    EXPECT_EQ(std::memcmp(target.rowPointer(0), expected, 6), 0);
}

TEST(ImageScale, SixteenBitWordsExpandAndPack) {
    // Words hold blue in bits 0-4, green in 5-9, red in 10-14; each field lands in the
    // top of its byte and the low bits come from the neighbouring field.
    struct Case {
        uint16_t word;
        uint8_t c0, c1, c2;
    };
    const Case cases[] = {
        {0x0000, 0x00, 0x00, 0x00}, {0x7FFF, 0xF8, 0xFF, 0xFF}, {0x001F, 0xF8, 0x07, 0x00},
        {0x03E0, 0x00, 0xF8, 0x07}, {0x7C00, 0x00, 0x00, 0xF8}, {0xFFFF, 0xF8, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Image source(1, 1, 16);
        source.rowPointer(0)[0] = uint8_t(c.word);
        source.rowPointer(0)[1] = uint8_t(c.word >> 8);
        Image wide(1, 1, 32);
        ASSERT_TRUE(source.scaleInto(&wide, 0, 0));
        const uint8_t* p = wide.rowPointer(0);
        EXPECT_EQ(p[0], c.c0);
        EXPECT_EQ(p[1], c.c1);
        EXPECT_EQ(p[2], c.c2);
        EXPECT_EQ(p[3], 0);
        // Back to 16 bits at another size: the 15 colour bits survive, bit 15 does not.
        Image narrow(2, 1, 16);
        ASSERT_TRUE(wide.scaleInto(&narrow, 0, 0));
        const uint8_t* q = narrow.rowPointer(0);
        EXPECT_EQ(q[0] | (q[1] << 8), c.word & 0x7FFF);
    }
}

TEST(ImageScale, SixteenBitFrameIsThePackedColour) {
    Image source(1, 1, 32);
    Image target(3, 3, 16);
    ASSERT_TRUE(source.scaleInto(&target, 0x00FF0008, 1));  // red 0x08, blue 0xFF
    const uint8_t* p = target.rowPointer(0);
    EXPECT_EQ(p[0] | (p[1] << 8), 0x1F | (0x08 << 7));
}

TEST(ImageScale, RefusesWhatItCannotProduce) {
    Image source(2, 2, 32);
    Image eightBit(3, 3, 8);
    EXPECT_FALSE(source.scaleInto(&eightBit, 0, 0));
    Image fourBit(2, 2, 4);
    Image wide(3, 3, 32);
    EXPECT_FALSE(fourBit.scaleInto(&wide, 0, 0));
    EXPECT_FALSE(source.scaleInto(nullptr, 0, 0));
    EXPECT_FALSE(source.scaleInto(&wide, 0, -1));
    EXPECT_FALSE(source.scaleInto(&source, 0, 1));
    EXPECT_TRUE(source.scaleInto(&source, 0, 0));
}

TEST(ImagePixels, FlipVerticalExchangesRows) {
    for (int32_t height : {1, 2, 3, 4}) {
        SCOPED_TRACE(height);
        Image image(3, height, 8);
        for (int32_t y = 0; y < height; ++y) std::memset(image.rowPointer(y), 10 + y, image.rowBytes());
        ASSERT_TRUE(image.flipVertical());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t i = 0; i < image.rowBytes(); ++i)
                EXPECT_EQ(image.rowPointer(y)[i], 10 + (height - 1 - y));
    }
}

TEST(ImagePixels, SwapRedBlueExchangesBytesZeroAndTwo) {
    for (int32_t depth : {24, 32}) {
        SCOPED_TRACE(depth);
        Image image(3, 2, depth);  // 24 bits: rows of 9 bytes plus 3 padding
        fillPattern(image);
        const std::vector<uint8_t> before = pixelsOf(image);
        ASSERT_TRUE(image.swapRedBlue());
        const int32_t step = depth / 8;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t i = 0; i < image.rowBytes(); ++i) {
                const int32_t at = y * image.rowBytes() + i;
                const int32_t inPixel = i % step;
                int32_t from = at;
                if (i < 3 * step && inPixel == 0) from = at + 2;
                if (i < 3 * step && inPixel == 2) from = at - 2;
                EXPECT_EQ(image.pixels[at], before[from]) << "byte " << at;
            }
    }
    Image sixteen(3, 1, 16);
    fillPattern(sixteen);
    const std::vector<uint8_t> before = pixelsOf(sixteen);
    EXPECT_FALSE(sixteen.swapRedBlue());
    EXPECT_EQ(pixelsOf(sixteen), before);
}

TEST(ImagePixels, SetAlphaOnlyTouchesAlphaOfThirtyTwoBits) {
    Image image(3, 2, 32);
    fillPattern(image);
    const std::vector<uint8_t> before = pixelsOf(image);
    ASSERT_TRUE(image.setAlpha(77));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(image.pixels[i], i % 4 == 3 ? 77 : before[i]);
    Image rgb(3, 2, 24);
    EXPECT_FALSE(rgb.setAlpha(77));
    EXPECT_FALSE(rgb.setBorderAlpha(77));
    for (uint8_t byte : pixelsOf(rgb)) EXPECT_EQ(byte, 0);
}

TEST(ImagePixels, SetBorderAlphaMarksTheOutermostPixels) {
    struct Case {
        int32_t width, height;
    };
    const Case cases[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 3}, {5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Image image(c.width, c.height, 32);
        image.setAlpha(200);
        ASSERT_TRUE(image.setBorderAlpha(9));
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const bool edge = x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1;
                EXPECT_EQ(pixelAt(image, x, y)[3], edge ? 9 : 200) << x << "," << y;
                EXPECT_EQ(pixelAt(image, x, y)[0], 0);
            }
    }
}

TEST(ImageVideoRange, ChannelsWithinVideoLevelsStayUnchanged) {
    Image image(3, 2, 32);
    const uint8_t levels[] = {18, 100, 234};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) setPixel32(image, x, y, levels[x], levels[(x + 1) % 3], levels[y], 0);
    const std::vector<uint8_t> before = pixelsOf(image);
    image.limitToVideoRange();
    EXPECT_EQ(pixelsOf(image), before);
}

TEST(ImageVideoRange, OneChannelOutsideMapsEveryChannel) {
    struct Case {
        int32_t depth, x, y, channel;
        uint8_t value;
    };
    // Any single channel below 18 or above 234, anywhere, sets off the mapping.
    const Case cases[] = {
        {32, 0, 0, 0, 10}, {32, 2, 1, 2, 17}, {32, 1, 1, 1, 235}, {24, 2, 1, 2, 10}, {24, 0, 0, 1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits, value " << int(c.value));
        Image image(3, 2, c.depth);
        const int32_t step = c.depth / 8;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                uint8_t* p = pixelAt(image, x, y);
                p[0] = 100, p[1] = 200, p[2] = 50;
                if (step == 4) p[3] = 1;  // alpha is not a channel here
            }
        pixelAt(image, c.x, c.y)[c.channel] = c.value;
        if (c.depth == 24) image.rowPointer(0)[9] = 5;  // padding is not a pixel
        image.limitToVideoRange();
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) {
                const uint8_t* p = pixelAt(image, x, y);
                const uint8_t original[3] = {100, 200, 50};
                for (int ch = 0; ch < 3; ++ch) {
                    const int v = (x == c.x && y == c.y && ch == c.channel) ? c.value : original[ch];
                    EXPECT_EQ(p[ch], (86 * v + 1548) / 100) << x << "," << y << " channel " << ch;
                }
                if (step == 4) {
                    EXPECT_EQ(p[3], 1);
                }
            }
        if (c.depth == 24) {
            EXPECT_EQ(image.rowPointer(0)[9], 5);
        }
    }
}

TEST(ImageVideoRange, MapsTheExtremesAsVideoLevels) {
    Image image(1, 1, 24);
    uint8_t* p = image.rowPointer(0);
    p[0] = 10, p[1] = 255, p[2] = 0;
    image.limitToVideoRange();
    EXPECT_EQ(p[0], 24);
    EXPECT_EQ(p[1], 234);
    EXPECT_EQ(p[2], 15);

    Image sixteen(1, 1, 16);
    sixteen.rowPointer(0)[0] = 0;
    sixteen.limitToVideoRange();
    EXPECT_EQ(sixteen.rowPointer(0)[0], 0);
}

namespace {

void setAlphas(Image& image, const std::vector<uint8_t>& alphas) {
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) pixelAt(image, x, y)[3] = alphas[y * image.width() + x];
}

std::vector<uint8_t> alphasOf(const Image& image) {
    std::vector<uint8_t> alphas;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) alphas.push_back(pixelAt(image, x, y)[3]);
    return alphas;
}

}  // namespace

TEST(ImageSoftenAlpha, BlursInPlaceRowByRowFromTheFirstRow) {
    struct Case {
        const char* name;
        int32_t width, height;
        std::vector<uint8_t> before, after;
    };
    const Case cases[] = {
        {"opaque stays opaque", 4, 4, std::vector<uint8_t>(16, 255), std::vector<uint8_t>(16, 255)},
        {"isolated pixel", 3, 3, {0, 0, 0, 0, 255, 0, 0, 0, 0}, {0, 0, 0, 0, 63, 0, 0, 0, 0}},
        // The right pixel sees its left neighbour already softened: 95 then (2*95 + 4*255) / 16.
        {"left neighbour first", 4, 3, {0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 95, 75, 0, 0, 0, 0, 0}},
        // Row 1 comes before row 2, the one above in memory order.
        {"lower row first", 3, 4, {0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0}, {0, 0, 0, 0, 95, 0, 0, 75, 0, 0, 0, 0}},
        // Transparent pixels stay transparent and the outermost ring is never changed.
        {"zero and edges kept", 3, 3, {255, 255, 255, 255, 0, 255, 255, 255, 255},
         {255, 255, 255, 255, 0, 255, 255, 255, 255}},
        {"edge feeds interior", 3, 3, {255, 255, 255, 255, 16, 255, 255, 255, 255},
         {255, 255, 255, 255, 195, 255, 255, 255, 255}},
        {"too thin for an interior", 2, 5, std::vector<uint8_t>(10, 40), std::vector<uint8_t>(10, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image(c.width, c.height, 32);
        setAlphas(image, c.before);
        image.softenAlpha();
        EXPECT_EQ(alphasOf(image), c.after);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) EXPECT_EQ(pixelAt(image, x, y)[0], 0);
    }
}

TEST(ImageSoftenAlpha, LeavesOtherDepthsAlone) {
    Image image(3, 3, 24);
    fillPattern(image);
    const std::vector<uint8_t> before = pixelsOf(image);
    image.softenAlpha();
    EXPECT_EQ(pixelsOf(image), before);
}

// The chunked frame copy gives memcpy's bytes at every length around its chunks,
// and writes nothing past the block.
TEST(FrameCopy, EveryLengthAroundTheChunksCopiesExactly) {
    const size_t lengths[] = {0, 1, 63, 4095, 4096, 4097, 12287, 12288, 12289, 16384, 100000, 1920 * 1080 * 4};
    for (size_t length : lengths) {
        std::vector<uint8_t> from(length + 1), to(length + 64, 0xA5);  // never an empty vector's null data
        for (size_t i = 0; i < length; ++i) from[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
        copyFrameBytes(to.data(), from.data(), length);
        ASSERT_EQ(0, std::memcmp(to.data(), from.data(), length)) << "length " << length;
        for (size_t i = length; i < to.size(); ++i) ASSERT_EQ(to[i], 0xA5) << "length " << length << " byte " << i;
    }
}
