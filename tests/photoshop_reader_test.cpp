// The Photoshop reader and PackBits decoding: colour modes, raw and run-length data,
// channel counts, and sections or tables that do not fit the file.
#include <gtest/gtest.h>

#include "pictures/picture_readers.h"
#include "picture_test_files.h"

namespace {

// Builds small Photoshop documents in memory and compares the result code and pixels that
// readPhotoshop gives for them. The default fields describe a valid 2x2 raw RGB document with
// 8-bit samples; a test changes some of them, makePsd lays them out in file order, and
// readPsdBytes passes the bytes to the reader. Samples go in channel by channel with the top line
// first and are expected back as blue, green, red, with the top line at the highest y. The last
// test calls unpackBits directly, without a document around it.
struct PsdFields {
    uint32_t version = 1;
    uint32_t channels = 3;
    uint32_t height = 2;
    uint32_t width = 2;
    uint32_t depth = 8;
    uint32_t mode = 3;
    uint32_t compression = 0;
    std::vector<uint8_t> colourData;
    std::vector<uint8_t> resources;
};

// Width comes before height here, although the file stores the height first. Version and
// compression keep their defaults of 1 and 0, so a run-length test has to set compression itself.
PsdFields document(uint32_t mode, uint32_t channels, uint32_t width, uint32_t height, uint32_t depth = 8) {
    PsdFields f;
    f.mode = mode;
    f.channels = channels;
    f.width = width;
    f.height = height;
    f.depth = depth;
    return f;
}

// The document's sections, then `imageData` after the compression field.
std::vector<uint8_t> makePsd(const PsdFields& f, const std::vector<uint8_t>& imageData) {
    ByteWriter w;
    // The header takes 26 bytes: signature 4, version 2, filler 6, channels 2, height 4, width 4,
    // depth 2 and mode 2. Tests that patch bytes by offset depend on this layout.
    w.text("8BPS").be16(f.version).fill(6, 0).be16(f.channels).be32(f.height).be32(f.width).be16(f.depth).be16(f.mode);
    w.be32(static_cast<uint32_t>(f.colourData.size())).append(f.colourData);
    w.be32(static_cast<uint32_t>(f.resources.size())).append(f.resources);
    w.be32(4).be32(0);  // layer and mask information: present, skipped
    w.be16(f.compression);
    return w.append(imageData).bytes;
}

// The image must already have a header, which is why the tests pass a 1x1 picture. A
// default-constructed one gives pictureNoHeader even for a good document.
int32_t readPsdBytes(Image& image, const std::vector<uint8_t>& bytes) {
    return readBytesAs(image, "reader.psd", bytes, readPhotoshop);
}

// Raw 2x2 RGB: red 1-4, green 11-14, blue 21-24, each channel's rows top line first.
const std::vector<uint8_t> rawRgb = {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24};

// One pixel gathers the samples at the same position of the three channels. The first of each are
// 1, 11 and 21, so the top left pixel at y = 1 reads 21, 11, 1. The depth changes from the initial
// 8 to 24.
TEST(PhotoshopReader, RgbRawStoresBlueGreenRedWithTheTopLineLast) {
    Image image(1, 1, 8);
    ASSERT_EQ(readPsdBytes(image, makePsd({}, rawRgb)), pictureRead);
    EXPECT_EQ(image.depth(), 24);
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{21, 11, 1}));
    EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{22, 12, 2}));
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{23, 13, 3}));
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{24, 14, 4}));
}

TEST(PhotoshopReader, RunLengthDataGiveTheSamePicture) {
    // Six rows: a literal pair, a run of two (for the second red row) and literals.
    PsdFields f = document(3, 3, 2, 2);
    f.compression = 1;
    ByteWriter data;
    // The byte counts of all rows come before any packed data, one 16-bit number for each row of
    // each channel: 3 channels of 2 rows make six. The second is 2 because a run needs only its
    // control byte and one value.
    for (uint32_t count : {3, 2, 3, 3, 3, 3}) data.be16(count);
    // A control byte of 0x01 announces 1 + 1 = 2 literal bytes, and 0xFF announces 257 - 255 = 2
    // copies of the byte after it.
    data.append({0x01, 1, 2}).append({0xFF, 3}).append({0x01, 11, 12}).append({0x01, 13, 14});
    data.append({0x01, 21, 22}).append({0x01, 23, 24});
    std::vector<uint8_t> expectedRaw = rawRgb;
    expectedRaw[3] = 3;  // the run repeats 3 twice
    Image raw(1, 1, 8);
    Image packed(1, 1, 8);
    ASSERT_EQ(readPsdBytes(raw, makePsd({}, expectedRaw)), pictureRead);
    ASSERT_EQ(readPsdBytes(packed, makePsd(f, data.bytes)), pictureRead);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(pixelAt(packed, x, y), pixelAt(raw, x, y)) << x << "," << y;
}

// A byte count may therefore exceed the row's unpacked size, and limiting it to the width would
// lose the sample behind the control byte.
TEST(PhotoshopReader, PackedRowsLongerThanRawOnesAreKept) {
    // A 1x1 document: each packed row takes two bytes for its one sample.
    PsdFields f = document(3, 3, 1, 1);
    f.compression = 1;
    ByteWriter data;
    data.be16(2).be16(2).be16(2).append({0x00, 10, 0x00, 20, 0x00, 30});
    Image image(1, 1, 8);
    ASSERT_EQ(readPsdBytes(image, makePsd(f, data.bytes)), pictureRead);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{30, 20, 10}));
}

// The amount of data required must be worked out from four channels at most. Counting all five
// would ask for one byte more than the file has and refuse it.
TEST(PhotoshopReader, FourthChannelIsAlphaAndTheFifthIsNeverRead) {
    // A 1x1 document with five channels whose file ends after the fourth.
    PsdFields f = document(3, 5, 1, 1);
    Image image(1, 1, 8);
    ASSERT_EQ(readPsdBytes(image, makePsd(f, {10, 20, 30, 40})), pictureRead);
    EXPECT_EQ(image.depth(), 32);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{30, 20, 10, 40}));
}

// The table holds 256 reds, then 256 greens, then 256 blues, so index i finds its colour at i, 256
// + i and 512 + i. Index 255 checks the last entry of each part. The picture comes out with 24
// bits, not as indices.
TEST(PhotoshopReader, IndexedDocumentsMapThroughTheirColourTable) {
    PsdFields f = document(2, 1, 2, 1);
    f.colourData.assign(768, 0);
    f.colourData[0] = 100;        // red of index 0
    f.colourData[256] = 110;      // green
    f.colourData[512] = 120;      // blue
    f.colourData[255] = 1;
    f.colourData[256 + 255] = 2;
    f.colourData[512 + 255] = 3;
    Image image(1, 1, 8);
    ASSERT_EQ(readPsdBytes(image, makePsd(f, {0, 255})), pictureRead);
    EXPECT_EQ(image.depth(), 24);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{120, 110, 100}));
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{3, 2, 1}));
}

// Two channels do not lead to a 32-bit picture: the grey sample is repeated three times and the
// alpha is dropped.
TEST(PhotoshopReader, GreyscaleTakesItsColourFromChannelZero) {
    // Grey 50 with an alpha channel of 255: the alpha channel is no colour.
    PsdFields f = document(1, 2, 1, 1);
    Image image(1, 1, 8);
    ASSERT_EQ(readPsdBytes(image, makePsd(f, {50, 255})), pictureRead);
    EXPECT_EQ(image.depth(), 24);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{50, 50, 50}));
}

TEST(PhotoshopReader, SixteenBitSamplesGiveTheirHighByte) {
    // One grey row of four 16-bit samples, raw and run-length: the whole packed row is
    // decoded, not only its first width bytes.
    PsdFields f = document(1, 1, 4, 1, 16);
    const std::vector<uint8_t> row = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    ByteWriter packedRow;
    // The row unpacks to 4 samples of 2 bytes, 8 bytes in all, from packets of 5 and 3 literals;
    // with their two control bytes that makes the count of 10. The last sample's high byte, 0xDE,
    // is at offset 6, so decoding that stopped after 4 bytes would miss it.
    packedRow.be16(10).append({0x04, 0x12, 0x34, 0x56, 0x78, 0x9A}).append({0x02, 0xBC, 0xDE, 0xF0});
    for (uint32_t compression : {0u, 1u}) {
        f.compression = compression;
        Image image(1, 1, 8);
        ASSERT_EQ(readPsdBytes(image, makePsd(f, compression ? packedRow.bytes : row)), pictureRead);
        EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{0x12, 0x12, 0x12})) << compression;
        EXPECT_EQ(pixelAt(image, 3, 0), (std::vector<uint8_t>{0xDE, 0xDE, 0xDE})) << compression;
    }
}

// Nine 1-bit samples need (9 + 7) / 8 = 2 bytes a row. The packed form holds two counts of 3, then
// for each row a control byte and its two literals. Pixel (8, 1) is the ninth of the top line, the
// only one there taken from the second byte.
TEST(PhotoshopReader, BitmapDocumentsLoadBlack) {
    PsdFields f = document(0, 1, 9, 2, 1);
    for (uint32_t compression : {0u, 1u}) {
        f.compression = compression;
        const std::vector<uint8_t> data = compression ? std::vector<uint8_t>{0, 3, 0, 3, 0x01, 0xFF, 0x80, 0x01, 0xFF, 0x80}
                                                      : std::vector<uint8_t>{0xFF, 0x80, 0xFF, 0x80};
        Image image(1, 1, 8);
        ASSERT_EQ(readPsdBytes(image, makePsd(f, data)), pictureRead) << compression;
        EXPECT_EQ(image.width(), 9);
        EXPECT_EQ(image.height(), 2);
        EXPECT_EQ(pixelAt(image, 8, 1), (std::vector<uint8_t>{0, 0, 0}));
    }
}

TEST(PhotoshopReader, RefusesHeadersItCannotShow) {
    struct Case { const char* what; uint32_t channels, height, width, depth, mode; int32_t expected; };
    // Each row lists height before width, the other way round from the arguments of document().
    const Case cases[] = {
        {"CMYK", 4, 2, 2, 8, 4, pictureUnreadable},
        {"Lab", 3, 2, 2, 8, 9, pictureUnreadable},
        {"9000 high", 3, 9000, 2, 8, 3, pictureTooLarge},
        {"9000 wide", 3, 2, 9000, 8, 3, pictureTooLarge},
        {"2^32-1 wide", 3, 2, 0xFFFFFFFF, 8, 3, pictureTooLarge},
        {"no channels", 0, 2, 2, 8, 3, pictureUnreadable},
        {"width 0", 3, 2, 0, 8, 3, pictureUnreadable},
        {"height 0", 3, 0, 2, 8, 3, pictureUnreadable},
        {"0-bit samples", 3, 2, 2, 0, 3, pictureUnreadable},
        {"17-bit samples", 3, 2, 2, 17, 3, pictureUnreadable},
        {"64-bit samples", 3, 2, 2, 64, 3, pictureUnreadable},
    };
    for (const Case& c : cases) {
        Image image(1, 1, 8);
        const PsdFields f = document(c.mode, c.channels, c.width, c.height, c.depth);
        // The data always fit a 2x2 document only, so the 9000 cases also show that size is judged
        // before the amount of data: otherwise they would be reported as unreadable.
        EXPECT_EQ(readPsdBytes(image, makePsd(f, rawRgb)), c.expected) << c.what;
    }
    Image empty;
    EXPECT_EQ(readPsdBytes(empty, makePsd({}, rawRgb)), pictureNoHeader);
}

TEST(PhotoshopReader, RefusesVersionsSampleSizesAndMethodsItDoesNotRead) {
    struct Case { const char* what; uint32_t version, depth, compression; int32_t expected; };
    // pictureCompressed answers for version 2, for 32-bit samples and for any compression above 1,
    // while other wrong versions are unreadable. In the 32-bit run-length case the filler reads as
    // byte counts of 0x4040 = 16448, far beyond the data, so the depth has to be checked before
    // the counts.
    const Case cases[] = {
        {"large-document version 2", 2, 8, 0, pictureCompressed},
        {"version 7", 7, 8, 0, pictureUnreadable},
        {"version 0", 0, 8, 0, pictureUnreadable},
        {"version 0xBEEF", 0xBEEF, 8, 1, pictureUnreadable},
        {"32-bit samples", 1, 32, 0, pictureCompressed},
        {"32-bit samples, run-length", 1, 32, 1, pictureCompressed},
        {"compression 2 (zip)", 1, 8, 2, pictureCompressed},
        {"compression 3 (zip with prediction)", 1, 8, 3, pictureCompressed},
        {"compression 0xBEEF", 1, 8, 0xBEEF, pictureCompressed},
    };
    for (const Case& c : cases) {
        PsdFields f = document(3, 3, 2, 2, c.depth);
        f.version = c.version;
        f.compression = c.compression;
        // Data enough for every case: 2x2 of three 32-bit channels, or byte counts.
        const std::vector<uint8_t> data(2 * 2 * 3 * 4, 0x40);
        Image image(1, 1, 8);
        EXPECT_EQ(readPsdBytes(image, makePsd(f, data)), c.expected) << c.what;
    }
}

TEST(PhotoshopReader, RefusesSectionsAndDataTheFileDoesNotHold) {
    // With empty colour data and resources, the section lengths are at offsets 26, 30 and 34, the
    // compression field is at 42 and the samples run from 44 to the end at 56. The patches and
    // cuts below count on these positions.
    const std::vector<uint8_t> good = makePsd({}, rawRgb);
    // Overwrites bytes in a copy without changing its length, so a patched section length claims
    // more than the 56 bytes present.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    PsdFields packed;
    packed.compression = 1;
    PsdFields manyChannels = packed;
    // Two rows for each of 48879 channels would need 97758 counts, or 195516 bytes, where the
    // document supplies four.
    manyChannels.channels = 48879;
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    // The cuts at 29 and 43 bytes fall inside a field, the colour data length and the compression
    // field, so part of it is present. In the last case the first count claims 0x7FFF = 32767
    // bytes with three left after the table.
    const Case cases[] = {
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 29)},
        {"colour data longer than the file", patched(26, {0x7F, 0xFF, 0xFF, 0xFF})},
        {"resources longer than the file", patched(30, {0x00, 0x01, 0x00, 0x00})},
        {"layers longer than the file", patched(34, {0x00, 0x00, 0x10, 0x00})},
        {"no compression field", std::vector<uint8_t>(good.begin(), good.begin() + 43)},
        {"raw data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"byte counts for 48879 channels", makePsd(manyChannels, {0, 1, 0, 1})},
        {"byte counts beyond the data", makePsd(packed, {0x7F, 0xFF, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 1, 0, 0})},
    };
    for (const Case& c : cases) {
        Image image(1, 1, 8);
        EXPECT_EQ(readPsdBytes(image, c.bytes), pictureUnreadable) << c.what;
    }
}

// Such packets are cut to the row and the document still loads. The first row keeps 9 and 8, the
// second fills both pixels with 4, and neither spills into the other.
TEST(PhotoshopReader, HostilePackedRowsStayInsideTheRow) {
    // A 2-pixel row whose packets claim 128 literal bytes and a run of 128.
    PsdFields f = document(1, 1, 2, 2);
    f.compression = 1;
    ByteWriter data;
    data.be16(3).be16(2).append({0x7F, 9, 8}).append({0x81, 4});
    Image image(1, 1, 8);
    ASSERT_EQ(readPsdBytes(image, makePsd(f, data.bytes)), pictureRead);
    EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{8, 8, 8}));
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{4, 4, 4}));
}

TEST(UnpackBits, DecodesPacketsWithinSourceAndLimit) {
    struct Case { const char* what; std::vector<uint8_t> source; int32_t limit; std::vector<uint8_t> expected; };
    // A control byte n up to 127 takes n + 1 literals, and one from 129 up repeats the next byte
    // 257 - n times: 0xFE gives 3 copies, 0x81 gives 128, here cut to the limit of 5. A packet
    // that the source cuts short yields what is there, and a run without its value yields nothing.
    const Case cases[] = {
        {"run", {0xFE, 0xAA}, 8, {0xAA, 0xAA, 0xAA}},
        {"literal", {0x02, 1, 2, 3}, 8, {1, 2, 3}},
        {"0x80 is skipped", {0x80, 0x00, 5}, 8, {5}},
        {"packets follow each other", {0x00, 7, 0xFF, 8}, 8, {7, 8, 8}},
        {"literal longer than the source", {0x05, 1, 2}, 8, {1, 2}},
        {"run without its byte", {0x00, 4, 0xFD}, 8, {4}},
        {"run beyond the limit", {0x81, 6}, 5, {6, 6, 6, 6, 6}},
        {"literal beyond the limit", {0x03, 1, 2, 3, 4}, 2, {1, 2}},
        {"nothing after the limit", {0x00, 1, 0x00, 2}, 1, {1}},
    };
    for (const Case& c : cases) {
        // The buffer must stay larger than the largest limit, now 8, because the byte just past
        // the limit is read afterwards to see that its 0xEE filler is intact.
        uint8_t target[16];
        std::fill(std::begin(target), std::end(target), 0xEE);
        const int32_t written = unpackBits(target, c.source.data(), static_cast<int32_t>(c.source.size()), c.limit);
        // Building the vector from the returned length checks the count and the contents together.
        EXPECT_EQ(std::vector<uint8_t>(target, target + written), c.expected) << c.what;
        EXPECT_EQ(target[c.limit], 0xEE) << c.what << ": beyond the limit";
    }
}

}  // namespace
