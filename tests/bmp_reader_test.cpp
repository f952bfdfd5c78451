// The BMP reader: accepted layouts, refusals with their codes, and files whose size
// fields do not match what the file really holds.
#include <gtest/gtest.h>

#include "pictures/picture_readers.h"
#include "picture_test_files.h"

namespace {

// Builds small BMP files in memory, passes them to the reader and checks the result code, then the
// pixels. The defaults describe a valid 2 x 2, 24-bit file, so a test changes just the fields it
// is about. makeBmp turns them into 54 header bytes without checking that they agree, which is how
// contradictory files arise. The bytes after the headers come from the test and must suit the
// depth and row padding it claims. Tests that expect a picture start from a 1 x 1 Image, because a
// default Image has no header and is refused.
struct BmpFields {
    // Tables fill these by position, as in {2, 2, 8, 1} for width, height, bits and compression,
    // so a reordered member would silently change the cases.
    int32_t width = 2;
    int32_t height = 2;
    int32_t bits = 24;
    uint32_t compression = 0;
    // Just the number written: makeBmp still emits 40 bytes, so a test that claims 124 has to
    // supply the other 84 in `extra`.
    uint32_t infoSize = 40;
    // Signed 64-bit, so that -1 stays distinct from the offset 0xFFFFFFFF that one test writes.
    int64_t pixelOffset = -1;  // -1: straight after the headers (and palette)
    int64_t sizeField = -1;    // -1: the real file size
    const char* signature = "BM";
    uint32_t colourCount = 0;
};

// A BMP with the given fields; `extra` (palette, pixels) follows the headers.
std::vector<uint8_t> makeBmp(const BmpFields& f, const std::vector<uint8_t>& extra) {
    // An 8-bit file defaults to 54 + 1024 = 1078, which leaves room for 256 palette entries of
    // four bytes.
    const uint32_t offset = f.pixelOffset >= 0 ? static_cast<uint32_t>(f.pixelOffset)
                                                : 54 + (f.bits == 8 ? 1024 : 0);
    const uint32_t total = static_cast<uint32_t>(54 + extra.size());
    ByteWriter w;
    w.text(f.signature).le32(f.sizeField >= 0 ? static_cast<uint32_t>(f.sizeField) : total).le32(0).le32(offset);
    // The casts keep the bit pattern: height -3 is stored as 0xFFFFFFFD and reads back as -3,
    // which in a BMP marks rows stored top line first.
    w.le32(f.infoSize).le32(static_cast<uint32_t>(f.width)).le32(static_cast<uint32_t>(f.height)).le16(1).le16(f.bits);
    w.le32(f.compression).le32(0).le32(2835).le32(2835).le32(f.colourCount).le32(0);
    return w.append(extra).bytes;
}

int32_t readBmpBytes(Image& image, const std::vector<uint8_t>& bytes) {
    return readBytesAs(image, "reader.bmp", bytes, readBmp);
}

// Two rows of a 2-pixel 24-bit picture, padded to 8 bytes, bottom line first.
const std::vector<uint8_t> twoByTwo = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};

// The pixel data stays at 16 bytes whatever the fields claim. A file with too few pixel bytes is
// still read, with the missing rows black, so these refusals have to come from the header fields.
TEST(BmpReader, RefusesWhatItCannotShow) {
    struct Case { const char* what; BmpFields fields; int32_t expected; };
    // The extremes sit where plain 32-bit arithmetic breaks: INT32_MIN has no positive counterpart
    // to negate into, and INT32_MAX x 8 bits overflows.
    const Case cases[] = {
        {"run-length compression", {2, 2, 8, 1}, pictureCompressed},
        {"bit-field masks", {2, 2, 32, 3}, pictureCompressed},
        {"4 bits per pixel", {2, 2, 4}, pictureTooFewBits},
        {"1 bit per pixel", {2, 2, 1}, pictureTooFewBits},
        {"8193 wide", {8193, 2, 24}, pictureTooLarge},
        {"8193 high", {2, 8193, 24}, pictureTooLarge},
        {"8193 high, top-down", {2, -8193, 24}, pictureTooLarge},
        {"height -2^31", {2, INT32_MIN, 24}, pictureTooLarge},
        {"width 2^31-1", {INT32_MAX, 6, 8}, pictureTooLarge},
        {"width 0", {0, 2, 24}, pictureUnreadable},
        {"negative width", {-2, 2, 24}, pictureUnreadable},
        {"height 0", {2, 0, 24}, pictureUnreadable},
        {"64 bits per pixel", {2, 2, 64}, pictureUnreadable},
        {"12 bits per pixel", {2, 2, 12}, pictureUnreadable},
        {"30000 bits per pixel", {2, 2, 30000}, pictureUnreadable},
    };
    for (const Case& c : cases) {
        Image image(1, 1, 24);
        EXPECT_EQ(readBmpBytes(image, makeBmp(c.fields, twoByTwo)), c.expected) << c.what;
    }
}

TEST(BmpReader, RefusesFilesWithoutHeadersOrImage) {
    Image image(1, 1, 24);
    const std::vector<uint8_t> whole = makeBmp({}, twoByTwo);
    // 53 bytes is one short of the two headers together.
    EXPECT_EQ(readBmpBytes(image, std::vector<uint8_t>(whole.begin(), whole.begin() + 53)), pictureUnreadable);
    EXPECT_EQ(readBmpBytes(image, {'B', 'M'}), pictureUnreadable);
    // The complete file fails here because of the target, not its own content, so the code differs
    // from the two above.
    Image empty;
    EXPECT_EQ(readBmpBytes(empty, whole), pictureNoHeader);
}

TEST(BmpReader, ReadsBottomUpRowsAsStored) {
    Image image(1, 1, 24);
    ASSERT_EQ(readBmpBytes(image, makeBmp({}, twoByTwo)), pictureRead);
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.depth(), 24);
    // Row 0 is the first row in the file. Pixel (1, 1) starts at byte 8 + 3 = 11, since the 6
    // bytes of a row are padded to 8.
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{10, 11, 12}));
}

TEST(BmpReader, TurnsTopDownFilesTheRightWayUp) {
    // One-pixel rows stored top line first: 10, 20, 30 (24-bit rows padded to 4 bytes).
    struct Case { int32_t bits; std::vector<uint8_t> rows; };
    const Case cases[] = {
        {24, {10, 10, 10, 0, 20, 20, 20, 0, 30, 30, 30, 0}},
        {32, {10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        BmpFields f;
        f.width = 1;
        f.height = -3;
        f.bits = c.bits;
        Image image(1, 1, 24);
        ASSERT_EQ(readBmpBytes(image, makeBmp(f, c.rows)), pictureRead) << c.bits;
        EXPECT_EQ(image.height(), 3);
        EXPECT_GT(image.header->height, 0) << "the Image keeps its bottom line first";
        // The last row in the file, 30, must land in row 0, the bottom line; a reader that kept
        // the file order would give 10 here.
        EXPECT_EQ(image.rowPointer(0)[0], 30) << c.bits;
        EXPECT_EQ(image.rowPointer(1)[0], 20) << c.bits;
        EXPECT_EQ(image.rowPointer(2)[0], 10) << c.bits;
    }
}

TEST(BmpReader, MbSignatureReadsLikeBm) {
    BmpFields f;
    f.signature = "MB";
    Image image(1, 1, 24);
    // Goes through readPictureOperation rather than readBmp, so the swapped signature has to pass
    // that entry as well.
    ASSERT_EQ(readBytesAs(image, "swapped.bmp", makeBmp(f, twoByTwo), readPictureOperation), pictureRead);
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{4, 5, 6}));
}

TEST(BmpReader, EightBitPictureKeepsItsPalette) {
    // A 2x1 picture with indices 1 and 255 after a full palette, pixels at 1078.
    ByteWriter palette;
    // Entry i holds i, 255 - i and 7, so entry 255 reads 255, 0, 7 and a swapped channel or a
    // shifted start would show.
    for (int i = 0; i < 256; ++i) palette.u8(i).u8(255 - i).u8(7).u8(0);
    BmpFields f;
    f.height = 1;
    f.bits = 8;
    Image image(1, 1, 24);
    ASSERT_EQ(readBmpBytes(image, makeBmp(f, palette.append({1, 255, 0, 0}).bytes)), pictureRead);
    ASSERT_EQ(image.depth(), 8);
    EXPECT_EQ(image.rowPointer(0)[0], 1);
    EXPECT_EQ(image.rowPointer(0)[1], 255);
    const uint8_t* entry = image.palette() + 4 * 255;
    EXPECT_EQ(entry[0], 255);
    EXPECT_EQ(entry[1], 0);
    EXPECT_EQ(entry[2], 7);
}

TEST(BmpReader, ColourCountsAboveWhatTheDepthHoldsAreRefused) {
    // An 8-bit file names at most 256 colours; all 256 entries are read whatever the
    // count. Other depths have no palette to count.
    ByteWriter palette;
    for (int i = 0; i < 256; ++i) palette.u8(i).u8(i).u8(i).u8(0);
    const std::vector<uint8_t> eightBit = palette.append({3, 4, 0, 0, 5, 6, 0, 0}).bytes;
    struct Case { int32_t bits; uint32_t count; int32_t expected; };
    // 0xFF000006 is negative when taken as a signed 32-bit number, so a signed comparison with 256
    // would let it through.
    const Case cases[] = {
        {8, 0, pictureRead},      {8, 16, pictureRead},           {8, 256, pictureRead},
        {8, 257, pictureUnreadable}, {8, 0xFF000006, pictureUnreadable}, {24, 100000, pictureRead},
    };
    for (const Case& c : cases) {
        BmpFields f;
        f.bits = c.bits;
        f.colourCount = c.count;
        Image image(1, 1, 24);
        EXPECT_EQ(readBmpBytes(image, makeBmp(f, c.bits == 8 ? eightBit : twoByTwo)), c.expected)
            << c.bits << " bits, " << c.count << " colours";
    }
}

TEST(BmpReader, PaletteFollowsALargerInformationHeader) {
    // A 124-byte information header: the palette starts at byte 138, not 54.
    ByteWriter rest;
    // These 84 filler bytes lie where a palette read from byte 54 would begin, so a reader that
    // ignores the header size picks up 0xEE.
    rest.fill(124 - 40, 0xEE);
    for (int i = 0; i < 256; ++i) rest.u8(i).u8(i).u8(200).u8(0);
    rest.append({3, 0, 0, 0});
    BmpFields f;
    f.width = 1;
    f.height = 1;
    f.bits = 8;
    f.infoSize = 124;
    f.pixelOffset = 14 + 124 + 1024;
    Image image(1, 1, 24);
    ASSERT_EQ(readBmpBytes(image, makeBmp(f, rest.bytes)), pictureRead);
    EXPECT_EQ(image.palette()[4 * 3 + 0], 3);
    EXPECT_EQ(image.palette()[4 * 3 + 2], 200);
    EXPECT_EQ(image.rowPointer(0)[0], 3);
}

TEST(BmpReader, SizeFieldBeyondTheFileReadsWhatIsThere) {
    // One full row of three, the size field claims far more: the rest stays black.
    BmpFields f;
    f.width = 1;
    f.height = 3;
    f.sizeField = 0x7FFFFFF0;
    Image image(1, 1, 24);
    // The file is 58 bytes long and its four pixel bytes cover one padded row; the two rows above
    // it must come out as zeros, not as leftover memory.
    ASSERT_EQ(readBmpBytes(image, makeBmp(f, {9, 9, 9, 9})), pictureRead);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(pixelAt(image, 0, 2), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(BmpReader, NeverWritesBeyondThePixelBlock) {
    // The file holds 200 bytes more than the 1x1 picture needs and says so.
    BmpFields f;
    f.width = 1;
    f.height = 1;
    Image image(1, 1, 24);
    // A 1 x 1 row takes 4 bytes with padding, so 200 of the 204 are surplus and must be ignored.
    ASSERT_EQ(readBmpBytes(image, makeBmp(f, std::vector<uint8_t>(204, 0x55))), pictureRead);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{0x55, 0x55, 0x55}));
}

TEST(BmpReader, PixelOffsetsOutsideTheFileGiveABlackPicture) {
    struct Case { const char* what; int64_t offset; int64_t sizeField; };
    // In the last case the offset is right but the size field gives 20 - 54 = -34 pixel bytes,
    // which has to count as none rather than wrap to a huge length.
    const Case cases[] = {
        {"offset beyond the file", 5000, -1},
        {"offset 2^32-1", 0xFFFFFFFF, -1},
        {"size field below the offset", 54, 20},
    };
    for (const Case& c : cases) {
        BmpFields f;
        f.pixelOffset = c.offset;
        f.sizeField = c.sizeField;
        Image image(1, 1, 24);
        ASSERT_EQ(readBmpBytes(image, makeBmp(f, twoByTwo)), pictureRead) << c.what;
        EXPECT_EQ(image.width(), 2);
        EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<uint8_t>{0, 0, 0})) << c.what;
        EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{0, 0, 0})) << c.what;
    }
}

}  // namespace
