// The TIFF reader: byte orders, the tags it takes and their defaults, single and
// several strips, and directories or tables that do not fit the file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pictures/picture_readers.h"
#include "picture_test_files.h"

namespace {

enum : uint16_t { SHORT = 3, LONG = 4 };
struct Entry { uint16_t tag; uint16_t type; uint32_t count; uint32_t value; };

// A TIFF assembled by position: header first, then whatever is put where.
struct TiffFile {
    bool big;
    std::vector<uint8_t> bytes;

    TiffFile(bool bigEndian, uint32_t ifdOffset) : big(bigEndian) {
        put({static_cast<uint8_t>(big ? 'M' : 'I'), static_cast<uint8_t>(big ? 'M' : 'I')}, 0);
        put16(2, 42);
        put32(4, ifdOffset);
    }
    void put(const std::vector<uint8_t>& data, size_t at) {
        if (bytes.size() < at + data.size()) bytes.resize(at + data.size());
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<long>(at));
    }
    void put16(size_t at, uint32_t v) {
        put(big ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)} : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}, at);
    }
    void put32(size_t at, uint32_t v) {
        if (big) { put16(at, v >> 16); put16(at + 2, v & 0xFFFF); }
        else { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); }
    }
    // The directory with its entries; SHORT values sit in the first two bytes.
    void ifd(size_t at, const std::vector<Entry>& entries) {
        put16(at, static_cast<uint32_t>(entries.size()));
        size_t p = at + 2;
        for (const Entry& e : entries) {
            put16(p, e.tag);
            put16(p + 2, e.type);
            put32(p + 4, e.count);
            if (e.type == SHORT && e.count == 1) { put16(p + 8, e.value); put16(p + 10, 0); }
            else put32(p + 8, e.value);
            p += 12;
        }
        put32(p, 0);
    }
};

int32_t readTiffBytes(Image& image, const std::vector<uint8_t>& bytes) {
    return readBytesAs(image, "reader.tif", bytes, readTiff);
}

// A 2x2 picture of `samples` bytes per pixel, one strip at byte 8, directory after it.
std::vector<Entry> pictureEntries(uint32_t samples) {
    return {{256, SHORT, 1, 2}, {257, SHORT, 1, 2}, {273, LONG, 1, 8}, {277, SHORT, 1, samples}};
}
TiffFile twoByTwo(bool big, uint32_t samples, std::vector<Entry> entries) {
    TiffFile t(big, 40);
    std::vector<uint8_t> pixels;
    for (uint8_t i = 1; i <= 4 * samples; ++i) pixels.push_back(i);
    t.put(pixels, 8);
    t.ifd(40, entries);
    return t;
}

TEST(TiffReader, ThreeSamplesGetRedAndBlueExchangedAndRowsReversed) {
    for (bool big : {false, true}) {
        Image image(1, 1, 8);
        ASSERT_EQ(readTiffBytes(image, twoByTwo(big, 3, pictureEntries(3)).bytes), pictureRead) << big;
        EXPECT_EQ(image.depth(), 24);
        EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{3, 2, 1})) << "top line last";
        EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{6, 5, 4}));
        EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{9, 8, 7}));
        EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{12, 11, 10}));
    }
}

TEST(TiffReader, OneSampleOnlyGetsRowsReversed) {
    Image image(1, 1, 24);
    ASSERT_EQ(readTiffBytes(image, twoByTwo(false, 1, pictureEntries(1)).bytes), pictureRead);
    ASSERT_EQ(image.depth(), 8);
    EXPECT_EQ(image.rowPointer(1)[0], 1);
    EXPECT_EQ(image.rowPointer(1)[1], 2);
    EXPECT_EQ(image.rowPointer(0)[0], 3);
    EXPECT_EQ(image.rowPointer(0)[1], 4);
}

// The palette entry (blue, green, red) of an Image.
std::vector<uint8_t> paletteColour(const Image& image, int32_t index) {
    const uint8_t* entry = image.palette() + 4 * index;
    return {entry[0], entry[1], entry[2]};
}

// A colour map of `run` entries per colour at byte 200 (after the directory): red i gets the high byte i,
// green 255 - i, blue 0x80; every low byte is 0x7F, which must not show.
void putColourMap(TiffFile& t, uint32_t run) {
    for (uint32_t i = 0; i < run; ++i) {
        t.put16(200 + 2 * i, (i % 256) << 8 | 0x7F);
        t.put16(200 + 2 * (run + i), (255 - i % 256) << 8 | 0x7F);
        t.put16(200 + 2 * (2 * run + i), 0x807F);
    }
}

TEST(TiffReader, OneSamplePicturesShowTheirColours) {
    for (bool big : {false, true}) {
        // Palette: the map's high bytes, red as the palette's third byte.
        std::vector<Entry> entries = pictureEntries(1);
        entries.push_back({262, SHORT, 1, 3});
        entries.push_back({320, SHORT, 768, 200});
        TiffFile palette = twoByTwo(big, 1, entries);
        putColourMap(palette, 256);
        Image image(1, 1, 24);
        ASSERT_EQ(readTiffBytes(image, palette.bytes), pictureRead) << big;
        ASSERT_EQ(image.depth(), 8);
        EXPECT_EQ(image.rowPointer(1)[0], 1) << "the pixels stay the indices";
        EXPECT_EQ(paletteColour(image, 0), (std::vector<uint8_t>{0x80, 255, 0})) << big;
        EXPECT_EQ(paletteColour(image, 3), (std::vector<uint8_t>{0x80, 252, 3})) << big;
        EXPECT_EQ(paletteColour(image, 255), (std::vector<uint8_t>{0x80, 0, 255})) << big;

        // A map of two entries per colour: the indices beyond it are black.
        entries.back() = {320, SHORT, 6, 200};
        TiffFile shortMap = twoByTwo(big, 1, entries);
        putColourMap(shortMap, 2);
        ASSERT_EQ(readTiffBytes(image, shortMap.bytes), pictureRead) << big;
        EXPECT_EQ(paletteColour(image, 1), (std::vector<uint8_t>{0x80, 254, 1})) << big;
        EXPECT_EQ(paletteColour(image, 2), (std::vector<uint8_t>{0, 0, 0})) << big;

        // White-is-zero: the grey ramp reversed, pixels unchanged.
        std::vector<Entry> white = pictureEntries(1);
        white.push_back({262, SHORT, 1, 0});
        ASSERT_EQ(readTiffBytes(image, twoByTwo(big, 1, white).bytes), pictureRead) << big;
        EXPECT_EQ(image.rowPointer(1)[0], 1);
        EXPECT_EQ(paletteColour(image, 0), (std::vector<uint8_t>{255, 255, 255})) << big;
        EXPECT_EQ(paletteColour(image, 1), (std::vector<uint8_t>{254, 254, 254})) << big;
        EXPECT_EQ(paletteColour(image, 255), (std::vector<uint8_t>{0, 0, 0})) << big;
    }
}

TEST(TiffReader, RefusesPalettePicturesWithoutTheirMap) {
    struct Case { const char* what; std::vector<Entry> extra; };
    const Case cases[] = {
        {"no map", {}},
        {"a map of no entry", {{320, SHORT, 2, 200}}},
        {"a map beyond the file", {{320, SHORT, 768, 100000}}},
        {"a map cut by the file's end", {{320, SHORT, 768, 220}}},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries = pictureEntries(1);
        entries.push_back({262, SHORT, 1, 3});
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        TiffFile t = twoByTwo(false, 1, entries);
        t.put(std::vector<uint8_t>(40, 0), 200);
        Image image(1, 1, 24);
        EXPECT_EQ(readTiffBytes(image, t.bytes), pictureUnreadable) << c.what;
    }
}

TEST(TiffReader, MissingSampleCountFollowsThePhotometricInterpretation) {
    // TIFF's own default is one sample; RGB pictures have three, and a file that
    // names no colour model keeps being read as RGB.
    struct Case { const char* what; std::vector<Entry> extra; int32_t depth; };
    const Case cases[] = {
        {"white-is-zero", {{262, SHORT, 1, 0}}, 8},
        {"black-is-zero", {{262, SHORT, 1, 1}}, 8},
        {"palette", {{262, SHORT, 1, 3}, {320, SHORT, 768, 200}}, 8},
        {"RGB", {{262, SHORT, 1, 2}}, 24},
        {"separated", {{262, SHORT, 1, 5}}, 24},
        {"no photometric interpretation", {}, 24},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries = {{256, SHORT, 1, 2}, {257, SHORT, 1, 2}, {273, LONG, 1, 8}};
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        TiffFile t = twoByTwo(false, 3, entries);
        putColourMap(t, 256);
        Image image(1, 1, 24);
        ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead) << c.what;
        EXPECT_EQ(image.depth(), c.depth) << c.what;
    }
}

TEST(TiffReader, AssociatedAlphaIsDividedOut) {
    // Red, green, blue, alpha as stored; the Image holds blue, green, red, alpha.
    // 100 x 255 / 128 = 199.2 and 50 x 255 / 128 = 99.6 round to 199 and 100; no
    // alpha is black; a colour above its alpha (a damaged file) ends at 255.
    const std::vector<uint8_t> stored = {100, 50, 0, 128, 10, 20, 30, 0, 200, 10, 255, 100, 7, 8, 9, 255};
    struct Case { uint32_t extraSample; std::vector<uint8_t> top, bottom; };
    const Case cases[] = {
        {1, {0, 100, 199, 128, 0, 0, 0, 0}, {255, 26, 255, 100, 9, 8, 7, 255}},
        {2, {0, 50, 100, 128, 30, 20, 10, 0}, {255, 10, 200, 100, 9, 8, 7, 255}},
        {0, {0, 50, 100, 128, 30, 20, 10, 0}, {255, 10, 200, 100, 9, 8, 7, 255}},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries = pictureEntries(4);
        entries.push_back({338, SHORT, 1, c.extraSample});
        TiffFile t(false, 40);
        t.put(stored, 8);
        t.ifd(40, entries);
        Image image(1, 1, 24);
        ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead) << c.extraSample;
        ASSERT_EQ(image.depth(), 32);
        const uint8_t* top = image.rowPointer(1);
        const uint8_t* bottom = image.rowPointer(0);
        EXPECT_EQ(std::vector<uint8_t>(top, top + 8), c.top) << c.extraSample;
        EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 8), c.bottom) << c.extraSample;
    }
}

TEST(TiffReader, TwoSamplesAreALevelWithAlpha) {
    // A 2x1 picture of two samples per pixel becomes 32 bits: the level (through the
    // ramp, the reversed ramp or the colour map) as blue, green, red, then alpha. 16-bit
    // samples give their high byte; associated alpha is divided out of the level.
    struct Case {
        const char* what;
        uint32_t bits;
        std::vector<Entry> extra;
        std::vector<uint16_t> stored;  // level, alpha, level, alpha
        std::vector<uint8_t> pixels;   // blue, green, red, alpha of both pixels
    };
    const Case cases[] = {
        {"8-bit", 8, {}, {100, 200, 7, 0}, {100, 100, 100, 200, 7, 7, 7, 0}},
        {"8-bit black-is-zero, unspecified extra sample", 8, {{262, SHORT, 1, 1}, {338, SHORT, 1, 0}},
         {100, 200, 7, 0}, {100, 100, 100, 200, 7, 7, 7, 0}},
        {"16-bit", 16, {}, {0x64FF, 0xC801, 0x0780, 0x00FF}, {100, 100, 100, 200, 7, 7, 7, 0}},
        {"associated alpha", 8, {{338, SHORT, 1, 1}}, {50, 128, 9, 0}, {100, 100, 100, 128, 0, 0, 0, 0}},
        {"16-bit associated alpha", 16, {{338, SHORT, 1, 1}}, {0x3200, 0x80FF, 0x0900, 0x0000},
         {100, 100, 100, 128, 0, 0, 0, 0}},
        {"white-is-zero", 8, {{262, SHORT, 1, 0}}, {0, 255, 200, 10}, {255, 255, 255, 255, 55, 55, 55, 10}},
        {"white-is-zero, associated alpha", 8, {{262, SHORT, 1, 0}, {338, SHORT, 1, 1}}, {205, 128, 255, 0},
         {100, 100, 100, 128, 0, 0, 0, 0}},
        {"palette", 8, {{262, SHORT, 1, 3}, {320, SHORT, 768, 200}, {338, SHORT, 1, 1}}, {3, 128, 255, 9},
         {0x80, 252, 3, 128, 0x80, 0, 255, 9}},
    };
    for (bool big : {false, true}) {
        for (const Case& c : cases) {
            std::vector<Entry> entries = {{256, SHORT, 1, 2}, {257, SHORT, 1, 1}, {273, LONG, 1, 8},
                                          {277, SHORT, 1, 2}, {258, SHORT, 2, c.bits | c.bits << 16}};
            entries.insert(entries.end(), c.extra.begin(), c.extra.end());
            TiffFile t(big, 40);
            for (size_t i = 0; i < c.stored.size(); ++i) {
                if (c.bits == 16) t.put16(8 + 2 * i, c.stored[i]);
                else t.put({static_cast<uint8_t>(c.stored[i])}, 8 + i);
            }
            t.ifd(40, entries);
            putColourMap(t, 256);
            Image image(1, 1, 8);
            ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead) << c.what;
            ASSERT_EQ(image.depth(), 32) << c.what;
            const uint8_t* row = image.rowPointer(0);
            EXPECT_EQ(std::vector<uint8_t>(row, row + 8), c.pixels) << c.what << (big ? " (big-endian)" : "");
        }
    }
}

TEST(TiffReader, TwoSamplePictureOfTheCorpusIsGreyWithAlpha) {
    // An 8x8 picture of level 0 and extra sample 1 throughout.
    const std::string path = std::string(TRUNDLEWICK_CORPUS) + "/tiff/extra_bits_gray_8b.tiff";
    if (!std::ifstream(path)) GTEST_SKIP() << "no " << path;
    Image image(1, 1, 24);
    ASSERT_EQ(readPictureFile(image, path, readTiff), pictureRead);
    ASSERT_EQ(image.depth(), 32);
    ASSERT_EQ(image.width(), 8);
    ASSERT_EQ(image.height(), 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(pixelAt(image, x, y), (std::vector<uint8_t>{0, 0, 0, 1})) << x << "," << y;
}

TEST(TiffReader, RefusesTagValuesItCannotShow) {
    struct Case { const char* what; Entry extra; int32_t expected; };
    const Case cases[] = {
        {"LZW compression", {259, SHORT, 1, 5}, pictureCompressed},
        {"PackBits compression", {259, SHORT, 1, 32773}, pictureCompressed},
        {"9000 wide", {256, LONG, 1, 9000}, pictureTooLarge},
        {"8193 high", {257, SHORT, 1, 8193}, pictureTooLarge},
        {"2^32-1 wide", {256, LONG, 1, 0xFFFFFFFF}, pictureTooLarge},
        {"width 0", {256, SHORT, 1, 0}, pictureUnreadable},
        {"height 0", {257, LONG, 1, 0}, pictureUnreadable},
        {"5 samples", {277, SHORT, 1, 5}, pictureUnreadable},
        {"65535 samples", {277, SHORT, 1, 65535}, pictureUnreadable},
        {"0 samples", {277, SHORT, 1, 0}, pictureUnreadable},
        {"16-bit samples", {258, SHORT, 1, 16}, pictureCompressed},
        {"1-bit samples", {258, SHORT, 1, 1}, pictureCompressed},
        {"16-bit samples as a LONG", {258, LONG, 1, 16}, pictureCompressed},
        {"YCbCr pixels", {262, SHORT, 1, 6}, pictureCompressed},
        {"a tile width beside the strip", {322, SHORT, 1, 16}, pictureCompressed},
        {"BitsPerSample of 5 values", {258, SHORT, 5, 200}, pictureUnreadable},
        {"BitsPerSample of no value", {258, SHORT, 0, 8}, pictureUnreadable},
        {"BitsPerSample list beyond the file", {258, SHORT, 3, 100000}, pictureUnreadable},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries = pictureEntries(3);
        entries.push_back(c.extra);  // a later entry overrides the earlier value
        Image image(1, 1, 24);
        EXPECT_EQ(readTiffBytes(image, twoByTwo(false, 3, entries).bytes), c.expected) << c.what;
    }
}

TEST(TiffReader, TakesOnlyEightBitSamplesWhereverTheirSizesAreListed) {
    // BitsPerSample holds one value, or one per sample: in the entry when they fit in
    // its four bytes, else at the position it gives. Every value listed must be 8.
    struct Case { const char* what; uint32_t samples; Entry bits; std::vector<uint16_t> list; int32_t expected; };
    const Case cases[] = {
        {"one 8 for three samples", 3, {258, SHORT, 1, 8}, {}, pictureRead},
        {"one LONG 8", 1, {258, LONG, 1, 8}, {}, pictureRead},
        {"two 8s in the entry", 2, {258, SHORT, 2, 8 | 8 << 16}, {}, pictureRead},
        {"two 16s in the entry", 2, {258, SHORT, 2, 16 | 16 << 16}, {}, pictureRead},
        {"three 8s at 200", 3, {258, SHORT, 3, 200}, {8, 8, 8}, pictureRead},
        {"four 8s at 200", 4, {258, SHORT, 4, 200}, {8, 8, 8, 8}, pictureRead},
        {"8 and 16 in the entry", 2, {258, SHORT, 2, 8 | 16 << 16}, {}, pictureCompressed},
        {"16s at 200", 3, {258, SHORT, 3, 200}, {16, 16, 16}, pictureCompressed},
        {"one 16 for one sample", 1, {258, SHORT, 1, 16}, {}, pictureCompressed},
        {"16 and 8 in the entry", 2, {258, SHORT, 2, 16 | 8 << 16}, {}, pictureCompressed},
        {"two 4s in the entry", 2, {258, SHORT, 2, 4 | 4 << 16}, {}, pictureCompressed},
        {"a 1 after three 8s", 3, {258, SHORT, 4, 200}, {8, 8, 8, 1}, pictureCompressed},
    };
    for (bool big : {false, true}) {
        for (const Case& c : cases) {
            std::vector<Entry> entries = pictureEntries(c.samples);
            entries.push_back(c.bits);
            TiffFile t = twoByTwo(big, c.samples, entries);
            for (size_t i = 0; i < c.list.size(); ++i) t.put16(200 + 2 * i, c.list[i]);
            Image image(1, 1, 24);
            EXPECT_EQ(readTiffBytes(image, t.bytes), c.expected) << c.what << (big ? " (big-endian)" : "");
            if (c.expected == pictureRead) {
                const int32_t depth = c.samples == 2 ? 32 : static_cast<int32_t>(8 * c.samples);  // two spread to four
                EXPECT_EQ(image.depth(), depth) << c.what;
            }
        }
    }
}

TEST(TiffReader, RefusesTiledPictures) {
    // A 16x16 picture in one tile: no strips, so without the tile tags it would be
    // read from byte 1 of the file.
    TiffFile t(false, 8);
    t.ifd(8, {{256, SHORT, 1, 16}, {257, SHORT, 1, 16}, {258, SHORT, 1, 8}, {277, SHORT, 1, 1},
              {322, SHORT, 1, 16}, {323, SHORT, 1, 16}, {324, LONG, 1, 200}, {325, LONG, 1, 256}});
    t.put(std::vector<uint8_t>(256, 0x80), 200);
    Image image(1, 1, 24);
    EXPECT_EQ(readTiffBytes(image, t.bytes), pictureCompressed);
}

TEST(TiffReader, ColourModelsOtherThanYCbCrAreRead) {
    // White-is-zero, black-is-zero, RGB, palette and separated pictures are read as
    // their bytes; only YCbCr is refused.
    for (uint32_t photometric : {0u, 1u, 2u, 3u, 5u}) {
        std::vector<Entry> entries = pictureEntries(3);
        entries.push_back({262, SHORT, 1, photometric});
        Image image(1, 1, 24);
        EXPECT_EQ(readTiffBytes(image, twoByTwo(false, 3, entries).bytes), pictureRead) << photometric;
    }
}

TEST(TiffReader, RefusesBrokenStructure) {
    const std::vector<uint8_t> good = twoByTwo(false, 3, pictureEntries(3)).bytes;
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    std::vector<Case> cases;
    cases.push_back({"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 7)});
    std::vector<uint8_t> noMark = good;
    noMark[2] = 43;  // a BigTIFF mark
    cases.push_back({"no 42", noMark});
    TiffFile farIfd(false, 100000);
    farIfd.put({0}, 200);
    cases.push_back({"directory beyond the file", farIfd.bytes});
    TiffFile lastByte(false, 4095);
    lastByte.put({1}, 4095);
    cases.push_back({"directory count cut by the file's end", lastByte.bytes});
    std::vector<uint8_t> cut = good;
    cut.resize(40 + 2 + 12 * 2);
    cases.push_back({"entries cut by the file's end", cut});
    for (const Case& c : cases) {
        Image image(1, 1, 24);
        EXPECT_EQ(readTiffBytes(image, c.bytes), pictureUnreadable) << c.what;
    }
    Image empty;
    EXPECT_EQ(readTiffBytes(empty, good), pictureNoHeader);
}

TEST(TiffReader, MissingTagsTakeTheirDefaults) {
    // No Compression tag: uncompressed. No StripOffsets: the pixels start at byte 1,
    // so this 2x1 one-sample picture shows the header's bytes 1 and 2.
    TiffFile t(false, 8);
    t.ifd(8, {{256, SHORT, 1, 2}, {257, SHORT, 1, 1}, {277, SHORT, 1, 1}});
    Image image(1, 1, 24);
    ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead);
    EXPECT_EQ(image.rowPointer(0)[0], 'I');
    EXPECT_EQ(image.rowPointer(0)[1], 42);

    // Without width, height and samples: 32 x 32 at 24 bits.
    TiffFile bare(false, 8);
    bare.ifd(8, {{273, LONG, 1, 8}});
    ASSERT_EQ(readTiffBytes(image, bare.bytes), pictureRead);
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 32);
    EXPECT_EQ(image.depth(), 24);
}

TEST(TiffReader, BigEndianShortStripOffsetIsA16BitPosition) {
    TiffFile t(true, 8);
    t.ifd(8, {{256, SHORT, 1, 1}, {257, SHORT, 1, 1}, {273, SHORT, 1, 0x0123}, {277, SHORT, 1, 1}});
    t.put({0x5A}, 0x0123);
    Image image(1, 1, 24);
    ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead);
    EXPECT_EQ(image.rowPointer(0)[0], 0x5A);
}

TEST(TiffReader, FindsDirectoriesOutsideTheFirstBlock) {
    // Beyond byte 4095, and starting inside the first 4096 bytes but running past them.
    for (uint32_t at : {4500u, 4090u}) {
        TiffFile t(false, at);
        t.put({0x42}, 8);
        t.ifd(at, {{256, SHORT, 1, 1}, {257, SHORT, 1, 1}, {273, LONG, 1, 8}, {277, SHORT, 1, 1}});
        Image image(1, 1, 24);
        ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead) << at;
        EXPECT_EQ(image.width(), 1) << at;
        EXPECT_EQ(image.rowPointer(0)[0], 0x42) << at;
    }
}

TEST(TiffReader, ReadsSeveralStripsInTableOrder) {
    // Three one-row strips of a 1x3 picture, stored in the file in reverse order.
    for (uint16_t type : {LONG, SHORT}) {
        const uint32_t size = type == SHORT ? 2 : 4;
        TiffFile t(false, 40);
        t.put({30}, 8);
        t.put({20}, 9);
        t.put({10}, 10);
        for (uint32_t j = 0; j < 3; ++j) {
            if (type == SHORT) t.put16(20 + j * size, 10 - j);
            else t.put32(20 + j * size, 10 - j);
        }
        t.ifd(40, {{256, SHORT, 1, 1}, {257, SHORT, 1, 3}, {259, SHORT, 1, 1}, {273, type, 3, 20},
                   {277, SHORT, 1, 1}, {278, SHORT, 1, 1}});
        Image image(1, 1, 24);
        ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead) << type;
        EXPECT_EQ(image.rowPointer(2)[0], 10) << "first strip is the top line";
        EXPECT_EQ(image.rowPointer(1)[0], 20);
        EXPECT_EQ(image.rowPointer(0)[0], 30);
    }
}

TEST(TiffReader, StripsTheFileDoesNotHoldStayBlack) {
    // A strip table claiming a million strips ends at the file's end; a strip whose
    // position lies beyond the file is passed over.
    TiffFile t(false, 40);
    t.put({7}, 8);
    t.put32(200, 8);
    t.put32(204, 0x7FFFFFFF);
    t.ifd(40, {{256, SHORT, 1, 1}, {257, SHORT, 1, 3}, {273, LONG, 1000000, 200},
               {277, SHORT, 1, 1}, {278, SHORT, 1, 1}});
    Image image(1, 1, 24);
    ASSERT_EQ(readTiffBytes(image, t.bytes), pictureRead);
    EXPECT_EQ(image.rowPointer(2)[0], 7);
    EXPECT_EQ(image.rowPointer(1)[0], 0);
    EXPECT_EQ(image.rowPointer(0)[0], 0);

    // One strip holding only the first of two rows.
    TiffFile one(false, 8);
    one.ifd(8, {{256, SHORT, 1, 2}, {257, SHORT, 1, 2}, {273, LONG, 1, 80}, {277, SHORT, 1, 1}});
    one.put({5, 6}, 80);
    ASSERT_EQ(readTiffBytes(image, one.bytes), pictureRead);
    EXPECT_EQ(image.rowPointer(1)[1], 6);
    EXPECT_EQ(image.rowPointer(0)[0], 0);
}

}  // namespace
