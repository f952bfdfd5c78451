// The Targa reader: uncompressed types, row layout and orientation, the fields that
// are skipped, and headers that do not fit the file.
#include <gtest/gtest.h>

#include "pictures/picture_readers.h"
#include "picture_test_files.h"

namespace {

struct TargaFields {
    uint32_t width = 3;
    uint32_t height = 2;
    uint32_t depth = 24;
    uint32_t imageType = 2;
    uint32_t descriptor = 0;
    uint32_t identificationLength = 0;
    uint32_t colourMapLength = 0;
    uint32_t colourMapEntryBits = 0;
    uint32_t colourMapFirst = 0;
};

TargaFields picture(uint32_t width, uint32_t height, uint32_t depth) {
    TargaFields f;
    f.width = width;
    f.height = height;
    f.depth = depth;
    return f;
}

// A colour-mapped picture (type 1) of 8-bit indices and a map of `length` entries of
// `bits` from entry `first`.
TargaFields mappedPicture(uint32_t width, uint32_t height, uint32_t first, uint32_t length, uint32_t bits) {
    TargaFields f = picture(width, height, 8);
    f.imageType = 1;
    f.colourMapFirst = first;
    f.colourMapLength = length;
    f.colourMapEntryBits = bits;
    return f;
}

// The 18-byte header, the identification field (filled with 0xCC, so a reader that
// does not skip it would show it), the colour map (whole bytes per entry; 0xCC unless
// given), then `pixels`.
std::vector<uint8_t> makeTarga(const TargaFields& f, const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& colourMap = {}) {
    ByteWriter w;
    w.u8(f.identificationLength).u8(f.colourMapLength ? 1 : 0).u8(f.imageType).le16(f.colourMapFirst).le16(f.colourMapLength);
    w.u8(f.colourMapEntryBits).le16(0).le16(0).le16(f.width).le16(f.height).u8(f.depth).u8(f.descriptor);
    w.fill(f.identificationLength, 0xCC);
    if (colourMap.empty()) w.fill(f.colourMapLength * ((f.colourMapEntryBits + 7) / 8), 0xCC);
    else w.append(colourMap);
    return w.append(pixels).bytes;
}

int32_t readTargaBytes(Image& image, const std::vector<uint8_t>& bytes) {
    return readBytesAs(image, "reader.tga", bytes, readTarga);
}

// Two unpadded rows of three 24-bit pixels, bottom line first.
std::vector<uint8_t> sixPixels() {
    std::vector<uint8_t> p;
    for (uint8_t i = 1; i <= 18; ++i) p.push_back(i);
    return p;
}

TEST(TargaReader, RefusesWhatItCannotShow) {
    struct Case { const char* what; TargaFields fields; int32_t expected; };
    const Case cases[] = {
        {"run-length true colour (type 10)", {3, 2, 24, 10}, pictureCompressed},
        {"run-length colour-mapped (type 9)", {3, 2, 8, 9}, pictureCompressed},
        {"type 4", {3, 2, 24, 4}, pictureCompressed},
        {"depth 1", {3, 2, 1, 2}, pictureUnreadable},
        {"depth 33", {3, 2, 33, 2}, pictureUnreadable},
        {"depth 12, not whole bytes", {3, 2, 12, 2}, pictureUnreadable},
        {"width 0", {0, 2, 24, 2}, pictureUnreadable},
        {"height 0", {3, 0, 24, 2}, pictureUnreadable},
        {"8193 wide", {8193, 2, 24, 2}, pictureTooLarge},
        {"8193 high", {3, 8193, 24, 2}, pictureTooLarge},
    };
    for (const Case& c : cases) {
        Image image(1, 1, 24);
        EXPECT_EQ(readTargaBytes(image, makeTarga(c.fields, sixPixels())), c.expected) << c.what;
    }
}

TEST(TargaReader, RefusesHeadersThatDoNotFitTheFile) {
    Image image(1, 1, 24);
    const std::vector<uint8_t> whole = makeTarga({}, sixPixels());
    EXPECT_EQ(readTargaBytes(image, std::vector<uint8_t>(whole.begin(), whole.begin() + 17)), pictureUnreadable);
    EXPECT_EQ(readTargaBytes(image, {}), pictureUnreadable);

    // Identification field and colour map that claim more than the file holds.
    std::vector<uint8_t> longIdentification = makeTarga({}, sixPixels());
    longIdentification[0] = 255;
    EXPECT_EQ(readTargaBytes(image, longIdentification), pictureUnreadable);
    TargaFields mapped;
    mapped.depth = 8;
    mapped.imageType = 1;
    std::vector<uint8_t> longMap = makeTarga(mapped, sixPixels());
    longMap[1] = 1;
    longMap[5] = 0;
    longMap[6] = 1;   // 256 entries
    longMap[7] = 24;  // of 3 bytes: 768 bytes the file does not have
    EXPECT_EQ(readTargaBytes(image, longMap), pictureUnreadable);

    Image empty;
    EXPECT_EQ(readTargaBytes(empty, whole), pictureNoHeader);
}

TEST(TargaReader, ReadsUnpaddedRowsIntoPaddedOnes) {
    Image image(1, 1, 8);
    ASSERT_EQ(readTargaBytes(image, makeTarga({}, sixPixels())), pictureRead);
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.depth(), 24);
    EXPECT_EQ(image.rowBytes(), 12);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(pixelAt(image, 2, 0), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{10, 11, 12}));
    EXPECT_EQ(pixelAt(image, 2, 1), (std::vector<uint8_t>{16, 17, 18}));
}

TEST(TargaReader, TopLeftOriginEndsWithTheTopLineLast) {
    TargaFields f = picture(3, 2, 24);
    f.descriptor = 0x20;
    Image image(1, 1, 24);
    ASSERT_EQ(readTargaBytes(image, makeTarga(f, sixPixels())), pictureRead);
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{1, 2, 3})) << "the file's first line is the top";
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{10, 11, 12}));
}

TEST(TargaReader, SkipsIdentificationAndColourMap) {
    // A greyscale picture (type 3) with a map keeps the grey palette; 15-bit map
    // entries take two bytes each.
    TargaFields f = picture(2, 1, 8);
    f.imageType = 3;
    f.identificationLength = 5;
    f.colourMapLength = 3;
    f.colourMapEntryBits = 15;
    Image image(1, 1, 24);
    ASSERT_EQ(readTargaBytes(image, makeTarga(f, {2, 1})), pictureRead);
    ASSERT_EQ(image.depth(), 8);
    EXPECT_EQ(image.rowPointer(0)[0], 2);
    EXPECT_EQ(image.rowPointer(0)[1], 1);
    EXPECT_EQ(image.palette()[4 * 2], 2) << "shown through the grey palette";
}

// The palette entry (blue, green, red) of an Image.
std::vector<uint8_t> paletteColour(const Image& image, int32_t index) {
    const uint8_t* entry = image.palette() + 4 * index;
    return {entry[0], entry[1], entry[2]};
}

TEST(TargaReader, ColourMappedPicturesTakeTheirColoursFromTheMap) {
    // A map of two entries from entry 1: index 0 lies below it and index 3 beyond it,
    // both black; the pixel bytes stay the indices.
    struct Case { uint32_t bits; std::vector<uint8_t> map; std::vector<uint8_t> first, second; };
    const Case cases[] = {
        {24, {10, 20, 30, 40, 50, 60}, {10, 20, 30}, {40, 50, 60}},
        {32, {10, 20, 30, 99, 40, 50, 60, 0}, {10, 20, 30}, {40, 50, 60}},
        // x rrrrr ggggg bbbbb: red 31, green 0, blue 1; then green 16.
        {16, {0x01, 0x7C, 0x00, 0x02}, {8, 0, 255}, {0, 132, 0}},
        {15, {0x01, 0x7C, 0x00, 0x02}, {8, 0, 255}, {0, 132, 0}},
    };
    for (const Case& c : cases) {
        TargaFields f = mappedPicture(4, 1, 1, 2, c.bits);
        f.identificationLength = 3;
        Image image(1, 1, 24);
        ASSERT_EQ(readTargaBytes(image, makeTarga(f, {0, 1, 2, 3}, c.map)), pictureRead) << c.bits;
        ASSERT_EQ(image.depth(), 8);
        EXPECT_EQ(pixelAt(image, 2, 0), std::vector<uint8_t>{2}) << c.bits;
        EXPECT_EQ(paletteColour(image, 0), (std::vector<uint8_t>{0, 0, 0})) << c.bits;
        EXPECT_EQ(paletteColour(image, 1), c.first) << c.bits;
        EXPECT_EQ(paletteColour(image, 2), c.second) << c.bits;
        EXPECT_EQ(paletteColour(image, 3), (std::vector<uint8_t>{0, 0, 0})) << c.bits;
    }
}

TEST(TargaReader, ThirtyTwoBitMapWithAttributeBitsKeepsItsAlpha) {
    // Entries 1 and 2 of the map (from entry 1) hold blue, green, red, alpha. With 8
    // attribute bits the picture is 32 bits of each index's entry; indices outside the
    // map are opaque black. Two rows, the file's top one first, the second cut short:
    // the pixels the file lacks are transparent black.
    TargaFields f = mappedPicture(4, 2, 1, 2, 32);
    f.descriptor = 0x28;
    const std::vector<uint8_t> map = {10, 20, 30, 40, 50, 60, 70, 0};
    Image image(1, 1, 8);
    ASSERT_EQ(readTargaBytes(image, makeTarga(f, {0, 1, 2, 3, 2, 1}, map)), pictureRead);
    ASSERT_EQ(image.depth(), 32);
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{0, 0, 0, 255})) << "below the map";
    EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(pixelAt(image, 2, 1), (std::vector<uint8_t>{50, 60, 70, 0}));
    EXPECT_EQ(pixelAt(image, 3, 1), (std::vector<uint8_t>{0, 0, 0, 255})) << "beyond the map";
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{50, 60, 70, 0}));
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(pixelAt(image, 2, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << "not in the file";
    EXPECT_EQ(pixelAt(image, 3, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << "not in the file";

    // Without attribute bits the fourth byte is no alpha: the palette takes the colours.
    f.descriptor = 0x20;
    ASSERT_EQ(readTargaBytes(image, makeTarga(f, {0, 1, 2, 3, 2, 1, 0, 0}, map)), pictureRead);
    ASSERT_EQ(image.depth(), 8);
    EXPECT_EQ(paletteColour(image, 2), (std::vector<uint8_t>{50, 60, 70}));
}

TEST(TargaReader, RefusesColourMappedPicturesWithoutAUsableMap) {
    TargaFields mapped = picture(2, 1, 8);
    mapped.imageType = 1;
    mapped.colourMapLength = 2;
    mapped.colourMapEntryBits = 24;
    struct Case { const char* what; TargaFields fields; size_t cut; };
    std::vector<Case> cases;
    TargaFields noMap = mapped;
    noMap.colourMapLength = 0;
    cases.push_back({"no map", noMap, 0});
    TargaFields oddEntries = mapped;
    oddEntries.colourMapEntryBits = 8;
    cases.push_back({"8-bit entries", oddEntries, 0});
    TargaFields wideIndices = mapped;
    wideIndices.depth = 16;
    cases.push_back({"16-bit indices", wideIndices, 0});
    cases.push_back({"map cut by the file's end", mapped, 5 + 2});
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = makeTarga(c.fields, {0, 1, 0, 1});
        bytes.resize(bytes.size() - c.cut);
        Image image(1, 1, 24);
        EXPECT_EQ(readTargaBytes(image, bytes), pictureUnreadable) << c.what;
    }
}

TEST(TargaReader, DepthsMapToTheImageFormats) {
    // 15-bit pixels take two bytes like 16-bit ones; 32-bit pixels keep their alpha.
    struct Case { uint32_t depth; uint32_t descriptor; std::vector<uint8_t> pixel; int32_t imageDepth; };
    const Case cases[] = {
        {15, 0, {0x1F, 0x7C}, 16},
        {16, 1, {0xE0, 0x83}, 16},
        {32, 8, {1, 2, 3, 200}, 32},
    };
    for (const Case& c : cases) {
        TargaFields f = picture(1, 1, c.depth);
        f.descriptor = c.descriptor;
        Image image(1, 1, 24);
        ASSERT_EQ(readTargaBytes(image, makeTarga(f, c.pixel)), pictureRead) << c.depth;
        ASSERT_EQ(image.depth(), c.imageDepth) << c.depth;
        EXPECT_EQ(pixelAt(image, 0, 0), c.pixel) << c.depth;
    }
}

TEST(TargaReader, ShortPixelDataLeavesTheRestBlack) {
    // First a whole picture, then a shorter file of the same size into the same Image:
    // rows the second file lacks must not keep the first picture's pixels.
    Image image(1, 1, 24);
    ASSERT_EQ(readTargaBytes(image, makeTarga({}, sixPixels())), pictureRead);
    std::vector<uint8_t> shortPixels = sixPixels();
    shortPixels.resize(11);
    ASSERT_EQ(readTargaBytes(image, makeTarga({}, shortPixels)), pictureRead);
    EXPECT_EQ(pixelAt(image, 2, 0), (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{10, 11, 0}));
    EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(pixelAt(image, 2, 1), (std::vector<uint8_t>{0, 0, 0}));
}

}  // namespace
