// savePicture and writePicture: the bytes of the BMP and Targa files they write, and
// pictures that come back unchanged through the readers.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture_readers.h"
#include "platform/services.h"
#include "picture_test_files.h"

namespace {

// A picture whose every byte differs from its neighbours, padding left zero.
void paint(Image& image) {
    // The bytes of a row that hold pixels, without its padding: 3 pixels at 24 bits give 9. The
    // largest image painted here, 3 by 2 at 32 bits, ends on 31 + 11 * 7 + 1 = 109, so no value
    // wraps past 255.
    const int32_t lineBytes = image.width() * image.depth() / 8;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t i = 0; i < lineBytes; ++i) image.rowPointer(y)[i] = static_cast<uint8_t>(y * 31 + i * 7 + 1);
}

// Writes the image in the given format and returns the file's bytes. The file is closed before it
// is read back, and stays in the temporary folder so that a test can open it again under the same
// name.
std::vector<uint8_t> written(Image& image, const std::string& name, int32_t format) {
    DataFile file;
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(openFile(file, fileRefFor(path.c_str()), openWrite));
    EXPECT_TRUE(image.writePicture(file, format));
    closeFile(file);
    return readWholeFile(path);
}

// Builds a little-endian number from its highest byte down: 36 04 00 00 gives 0x436, which is
// 1078. The index is unchecked, so callers assert the file's size first.
uint32_t little(const std::vector<uint8_t>& b, size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

TEST(PictureWriter, TargaHeaderAndUnpaddedRows) {
    struct Case { int32_t depth; uint8_t descriptor; };
    // The descriptor's low bits give the number of alpha bits per pixel, so only the 32-bit
    // picture has 8.
    for (const Case& c : {Case{32, 8}, Case{24, 0}, Case{16, 0}}) {
        Image image(3, 2, c.depth);
        paint(image);
        const std::vector<uint8_t> bytes = written(image, "written.tga", 1);
        // Targa rows carry no padding, so at 24 bits the file is 18 + 2 * 9 = 36 bytes.
        const size_t lineBytes = static_cast<size_t>(3 * c.depth / 8);
        ASSERT_EQ(bytes.size(), 18 + 2 * lineBytes) << c.depth;
        EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
        EXPECT_EQ(little(bytes, 12, 2), 3u);
        EXPECT_EQ(little(bytes, 14, 2), 2u);
        EXPECT_EQ(bytes[16], c.depth);
        EXPECT_EQ(bytes[17], c.descriptor) << c.depth;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 18 + static_cast<long>(lineBytes)),
                  std::vector<uint8_t>(image.rowPointer(0), image.rowPointer(0) + lineBytes)) << "first row in memory first";

        // Starts with another size and depth, so the reader has to replace both. Rows are compared
        // one by one because their padding never went into the file.
        Image back(1, 1, 8);
        ASSERT_EQ(readPictureFile(back, ::testing::TempDir() + "written.tga", readTarga), pictureRead);
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(std::vector<uint8_t>(back.rowPointer(y), back.rowPointer(y) + lineBytes),
                      std::vector<uint8_t>(image.rowPointer(y), image.rowPointer(y) + lineBytes)) << c.depth;
    }
}

TEST(PictureWriter, BmpPutsThePixelsAfterHeaderAndPalette) {
    // 54 is the 14-byte file header plus the 40-byte picture header; at 8 bits a palette of 256
    // four-byte entries brings it to 1078.
    struct Case { int32_t depth; uint32_t pixelOffset; };
    for (const Case& c : {Case{8, 1078}, Case{24, 54}, Case{32, 54}, Case{16, 54}}) {
        Image image(3, 2, c.depth);
        paint(image);
        const std::vector<uint8_t> bytes = written(image, "written.bmp", 0);
        // Unlike the Targa rows, these keep their padding, so the pixels can be compared as one
        // block.
        const uint32_t pixelBytes = static_cast<uint32_t>(2 * image.rowBytes());
        ASSERT_EQ(bytes.size(), c.pixelOffset + pixelBytes) << c.depth;
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(little(bytes, 2, 4), c.pixelOffset + pixelBytes) << "file size";
        EXPECT_EQ(little(bytes, 6, 4), 0u);
        EXPECT_EQ(little(bytes, 10, 4), c.pixelOffset) << c.depth;
        const uint8_t* header = reinterpret_cast<const uint8_t*>(image.header);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 14, bytes.begin() + 54), std::vector<uint8_t>(header, header + 40));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + c.pixelOffset, bytes.end()),
                  std::vector<uint8_t>(image.pixels, image.pixels + pixelBytes)) << c.depth;

        Image back(1, 1, 24);
        ASSERT_EQ(readPictureFile(back, ::testing::TempDir() + "written.bmp", readPictureOperation), pictureRead);
        EXPECT_EQ(back.depth(), c.depth);
        EXPECT_EQ(std::vector<uint8_t>(back.pixels, back.pixels + pixelBytes),
                  std::vector<uint8_t>(image.pixels, image.pixels + pixelBytes)) << c.depth;
        if (c.depth == 8) {
            // Entries take four bytes, so entry 200 starts at byte 800; in a grey ramp its value
            // equals its index.
            EXPECT_EQ(back.palette()[4 * 200], 200) << "the grey palette goes along";
        }
    }
}

TEST(PictureWriter, FormatTwoWritesNothing) {
    Image image(2, 2, 24);
    // The helper also expects success, so format 2 counts as done although the file stays empty.
    // An Image without a picture fails instead.
    EXPECT_TRUE(written(image, "nothing.bin", 2).empty());
    Image empty;
    DataFile file;
    const std::string path = ::testing::TempDir() + "nothing.bin";
    ASSERT_TRUE(openFile(file, fileRefFor(path.c_str()), openWrite));
    EXPECT_FALSE(empty.writePicture(file, 0));
    closeFile(file);
}

TEST(PictureWriter, SavePictureChoosesTargaByName) {
    struct Case { const char* name; int32_t format; bool targa; };
    // Format 1 gives Targa whatever the name; with 0 the name decides.
    const Case cases[] = {
        {"saved.tga", 0, true},
        {"SAVED.TGA", 0, true},
        {"saved.Tga", 0, false},  // the test is exact: neither ".TGA" nor ".tga"
        {"saved.bmp", 1, true},
        {"saved.bmp", 7, false},
    };
    for (const Case& c : cases) {
        Image image(2, 1, 24);
        const std::string path = ::testing::TempDir() + c.name;
        ASSERT_TRUE(image.savePicture(fileRefFor(path.c_str()), c.format)) << c.name;
        const std::vector<uint8_t> bytes = readWholeFile(path);
        // Guards the two signature bytes read next.
        ASSERT_GE(bytes.size(), 18u) << c.name;
        EXPECT_EQ(bytes[0] == 'B' && bytes[1] == 'M', !c.targa) << c.name;
        // Two 24-bit pixels take 6 bytes, so the Targa file has exactly 24.
        EXPECT_EQ(bytes.size() == 18 + 6u, c.targa) << c.name;
    }
}

TEST(PictureWriter, SavePictureFailsWithoutHeaderOrFile) {
    Image empty;
    const std::string path = ::testing::TempDir() + "never.bmp";
    // A file left by an earlier run would make the emptiness check below fail.
    std::remove(path.c_str());
    EXPECT_FALSE(empty.savePicture(fileRefFor(path.c_str()), 0));
    EXPECT_TRUE(readWholeFile(path).empty()) << "no file is made";
    Image image(2, 2, 24);
    const std::string missing = ::testing::TempDir() + "no such folder/saved.bmp";
    // Static, so that the lambda can reach it without a capture.
    static std::string message;
    setMessageHook([](const char* text) { message = text; });
    EXPECT_FALSE(image.savePicture(fileRefFor(missing.c_str()), 0));
    setMessageHook(nullptr);
    EXPECT_EQ(message, "Error opening graphics file");
}

}  // namespace
