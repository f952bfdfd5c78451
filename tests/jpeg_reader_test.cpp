// JPEG reading through the run-time library: libKestoJpeg.so (libjpeg-turbo) natively,
// KestoJpeg.dll (the Windows Imaging Component) under Windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.h"
#include "kestojpeg/kesto_jpeg.h"
#include "pictures/jpeg_library.h"
#include "pictures/picture_readers.h"
#include "platform/data_file.h"
#include "tests/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Checks JPEG reading from the run-time library up to finished Image pixels. Small pictures are
// written into a temporary folder, opened as a DataFile and passed to readJpeg, and the result
// code, size and pixels are compared. Two tests call the library's own steps directly, to see
// which bytes it writes and which outputs it refuses. The corpus tests compare real pictures with
// reference pixels and a manifest, and are skipped when the corpus is absent. The library name is
// shared by the whole process, so a test that changes it has to put it back.
const std::string& folder() {
    // Made on the first call and kept for the rest of the run, so all fixtures land in one folder.
    static const std::string made = fixtures::temporaryFolder("trundlewick-jpeg-test");
    return made;
}

std::string writeFixture(const char* name, const Bytes& bytes) {
    // The name is joined on with no separator, so folder() has to end in one. Two fixtures of the
    // same name would share a path.
    const std::string path = folder() + name;
    fixtures::writeFile(path, bytes);
    return path;
}

int32_t readJpegFile(Image& image, const std::string& path) {
    DataFile file;
    // -100 means that the file didn't open and readJpeg never ran, which points to the fixture or
    // corpus path instead of the decoder.
    if (!openFile(file, fileRefFor(path.c_str()), openRead)) return -100;
    const int32_t result = readJpeg(image, file);
    closeFile(file);
    return result;
}

// Pixel (x, y) with y counted from the top line of the picture.
const uint8_t* pixelAt(const Image& image, int32_t x, int32_t y) {
    // Rows are stored bottom line first, so in a picture 10 high the top line, y 0, is row 9. The
    // step of 3 bytes holds only for 24-bit images; check the depth or a successful JPEG read
    // first.
    return image.rowPointer(image.height() - 1 - y) + x * 3;
}

std::string corpusFolder() { return std::string(TRUNDLEWICK_CORPUS) + "/"; }

// The manifest stands for the whole corpus: if it opens, the pictures are expected to be there
// too, and a missing one is then a failure, not a skip.
bool corpusPresent() { return std::ifstream(corpusFolder() + "MANIFEST.tsv").good(); }

TEST(JpegLibrary, IsFoundBesideTheProgram) { EXPECT_TRUE(jpegLibraryAvailable()); }

TEST(JpegLibrary, MissingLibraryFailsOnlyJpegPictures) {
    const std::string jpeg = writeFixture("grey.jpg", fixtures::flatGreyJpeg(8, 8));
    const std::string bmp = writeFixture("still-readable.bmp", fixtures::solidBmp(3, 2, {1, 2, 3, 0}));
    // This name stays in force for later tests in the same process until the nullptr below brings
    // back the default.
    setJpegLibraryName("libNoSuchJpegLibrary.so.9");
    EXPECT_FALSE(jpegLibraryAvailable());
    // The starting size and depth differ from both fixtures, so a width of 16 after the failed
    // read shows that the image was left as it was.
    Image image(16, 16, 8);
    EXPECT_EQ(readJpegFile(image, jpeg), pictureUnreadable);
    EXPECT_EQ(image.width(), 16);  // untouched
    DataFile file;
    ASSERT_TRUE(openFile(file, fileRefFor(bmp.c_str()), openRead));
    // The same image then takes a bitmap while the library is still missing: only JPEG pictures
    // depend on it.
    EXPECT_EQ(image.readPicture(file), pictureRead);
    closeFile(file);
    EXPECT_EQ(image.width(), 3);
    setJpegLibraryName(nullptr);
    EXPECT_TRUE(jpegLibraryAvailable());
}

TEST(JpegReader, GreyPictureFillsAllThreeBytesTopLineLast) {
    // 13 pixels of 3 bytes leave one padding byte per row.
    const std::string path = writeFixture("flat.jpg", fixtures::flatGreyJpeg(13, 10));
    Image image(16, 16, 8);
    ASSERT_EQ(readJpegFile(image, path), pictureRead);
    // The size and depth checks stop the test on failure, because pixelAt would otherwise reach
    // outside the rows.
    ASSERT_EQ(image.width(), 13);
    ASSERT_EQ(image.height(), 10);
    ASSERT_EQ(image.depth(), 24);
    // A plain assertion inside the loops ends the test at the first wrong byte instead of printing
    // up to 390 messages.
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 13; x++)
            for (int32_t c = 0; c < 3; c++) ASSERT_EQ(pixelAt(image, x, y)[c], 128) << x << "," << y << "," << c;
}

TEST(JpegReader, RefusesFilesItCannotRead) {
    const struct {
        const char* name;
        Bytes bytes;
        int32_t expected;
    } cases[] = {
        {"empty.jpg", {}, pictureUnreadable},
        {"text.jpg", Bytes(200, 'x'), pictureUnreadable},
        {"no-scan.jpg", fixtures::flatGreyJpeg(8, 8, false), pictureUnreadable},
        {"bitmap.jpg", fixtures::solidBmp(4, 4, {9, 9, 9, 0}), pictureUnreadable},
        {"tall.jpg", fixtures::flatGreyJpeg(8, 8193), pictureTooLarge},
        {"wide.jpg", fixtures::flatGreyJpeg(8193, 8), pictureTooLarge},
    };
    for (const auto& c : cases) {
        // A new image for each case keeps one file's outcome from hiding the next one's; a JPEG
        // that was read would have left it 24 bits deep.
        Image image(16, 16, 8);
        EXPECT_EQ(readJpegFile(image, writeFixture(c.name, c.bytes)), c.expected) << c.name;
        // Refused before any pixel memory is taken.
        EXPECT_EQ(image.width(), 16) << c.name;
        EXPECT_EQ(image.depth(), 8) << c.name;
    }
}

TEST(JpegReader, FileCutInsideItsPictureDataIsRefused) {
    Bytes whole = fixtures::flatGreyJpeg(256, 256);
    Image image(16, 16, 8);
    // Reading the whole file first proves the fixture good, so the refusal below can only come
    // from the cut.
    ASSERT_EQ(readJpegFile(image, writeFixture("whole.jpg", whole)), pictureRead);
    // Keep the headers and a little of the scan: the rest of the picture is missing.
    Bytes cut(whole.begin(), whole.end() - static_cast<long>(whole.size() / 3));
    // The image already has the size of the whole picture from the first read, so only the result
    // code can tell the two reads apart.
    EXPECT_EQ(readJpegFile(image, writeFixture("cut.jpg", cut)), pictureUnreadable);
}

TEST(JpegReader, LibraryKeepsToTheRowsItIsGiven) {
    // A 16 x 16 file into a 5 x 3 output with 2 padding bytes per row, inside a
    // guarded buffer: only the 15 pixels of each row may change.
    const std::string path = writeFixture("bigger.jpg", fixtures::flatGreyJpeg(16, 16));
    const int32_t stride = 5 * 3 + 2, guard = 64;
    // Rows are 17 bytes apart, so the buffer is 64 + 3 * 17 + 64 = 179 bytes. The filler 0xAA
    // differs from the grey value 128, so a stray write shows up.
    std::vector<uint8_t> buffer(static_cast<size_t>(guard * 2 + stride * 3), 0xAA);
    // The structure is cleared first, then the order is initialise, read the header, describe the
    // output, read the pixels, release.
    JPEG_CORE_PROPERTIES properties;
    std::memset(&properties, 0, sizeof properties);
    ASSERT_EQ(jpegInitialise(properties), IJL_OK);
    // Only a pointer is stored here, so path has to outlive the reads.
    properties.JPGFile = path.c_str();
    ASSERT_EQ(jpegRead(properties, IJL_JFILE_READPARAMS), IJL_OK);
    EXPECT_EQ(properties.JPGWidth, 16);
    EXPECT_EQ(properties.JPGHeight, 16);
    EXPECT_EQ(properties.JPGChannels, 1);
    properties.DIBBytes = buffer.data() + guard;
    // The output is smaller than the picture on purpose: the surplus columns and rows must be
    // dropped, and the read still succeeds.
    properties.DIBWidth = 5;
    properties.DIBHeight = 3;
    properties.DIBPadBytes = 2;
    properties.DIBChannels = 3;
    properties.DIBColor = IJL_BGR;
    properties.JPGColor = IJL_G;
    EXPECT_EQ(jpegRead(properties, IJL_JFILE_READWHOLEIMAGE), IJL_OK);
    EXPECT_EQ(jpegRelease(properties), IJL_OK);
    for (size_t i = 0; i < buffer.size(); i++) {
        // Bytes 64 to 114 are the three rows. Byte 79 is offset 15 of the first row, hence
        // padding, and byte 81 starts the second row. The lower bound is tested first because i -
        // guard is unsigned and would wrap for the bytes in front.
        const bool inside = i >= static_cast<size_t>(guard) && i < static_cast<size_t>(guard + stride * 3) &&
                            (i - guard) % stride < 15;
        ASSERT_EQ(buffer[i], inside ? 128 : 0xAA) << "byte " << i;
    }
    // Without a loaded library every step reports -1.
    EXPECT_EQ(jpegRead(properties, IJL_JFILE_READPARAMS), -1);
    EXPECT_EQ(jpegRelease(properties), -1);
}

TEST(JpegReader, LibraryRefusesAnOutputItCannotWrite) {
    const std::string path = writeFixture("refused-output.jpg", fixtures::flatGreyJpeg(8, 8));
    uint8_t pixels[8 * 8 * 3];
    // An output of 8 by 8, no padding, three channels and IJL_BGR fits the buffer exactly. Each
    // case spoils one of these values, so the refusal can be put down to that value.
    const struct {
        const char* what;
        int32_t width, height, pad, channels, colour;
    } cases[] = {
        {"no width", 0, 8, 0, 3, IJL_BGR},
        {"negative height", 8, -8, 0, 3, IJL_BGR},
        {"negative padding", 8, 8, -1, 3, IJL_BGR},
        {"four channels", 8, 8, 0, 4, IJL_BGR},
        {"not BGR", 8, 8, 0, 3, IJL_YCBCR},
    };
    for (const auto& c : cases) {
        JPEG_CORE_PROPERTIES properties;
        std::memset(&properties, 0, sizeof properties);
        ASSERT_EQ(jpegInitialise(properties), IJL_OK);
        properties.JPGFile = path.c_str();
        properties.DIBBytes = pixels;
        properties.DIBWidth = c.width;
        properties.DIBHeight = c.height;
        properties.DIBPadBytes = c.pad;
        properties.DIBChannels = c.channels;
        properties.DIBColor = c.colour;
        // Any code but IJL_OK will do. The check doesn't end the test, so the library is released
        // after a refused read too.
        EXPECT_NE(jpegRead(properties, IJL_JFILE_READWHOLEIMAGE), IJL_OK) << c.what;
        jpegRelease(properties);
    }
}

// Pixels decoded by libjpeg-turbo at a few places, red, green, blue; other decoders
// round and upsample a little differently.
struct ReferencePoint {
    int32_t x, y, red, green, blue;
};
// Size and points are in picture coordinates with y counted from the top. The points lie far
// apart, so a flipped or shifted picture is noticed.
struct ReferencePicture {
    const char* name;
    int32_t width, height;
    ReferencePoint points[4];
};
// Grey pictures list the same number three times, as their single channel has to fill all three
// bytes. Narrow and odd widths such as 1, 17 and 227 also exercise the row padding: 227 * 3 = 681
// bytes need 3 more.
const ReferencePicture referencePictures[] = {
    {"hopper.jpg", 128, 128, {{0, 0, 20, 21, 67}, {64, 64, 173, 70, 55}, {127, 127, 134, 160, 209}, {32, 96, 14, 12, 15}}},
    {"hopper_gray.jpg", 128, 128, {{0, 0, 26, 26, 26}, {64, 64, 99, 99, 99}, {127, 127, 158, 158, 158}, {32, 96, 13, 13, 13}}},
    {"testorig.jpg", 227, 149, {{0, 0, 48, 47, 45}, {113, 74, 244, 45, 52}, {226, 148, 39, 46, 38}, {56, 111, 198, 63, 69}}},
    {"cat.jpg", 320, 240, {{0, 0, 142, 152, 115}, {160, 120, 213, 220, 230}, {319, 239, 106, 111, 107}, {80, 180, 149, 150, 154}}},
    {"jpg-size-17x17.jpg", 17, 17, {{0, 0, 250, 249, 8}, {8, 8, 126, 127, 8}, {12, 12, 66, 67, 124}, {4, 12, 188, 65, 8}}},
    {"jpeg-decoder_rgb.jpg", 500, 333, {{0, 0, 203, 232, 255}, {250, 166, 165, 219, 116}, {499, 332, 40, 61, 15}, {125, 249, 19, 53, 9}}},
    {"grayscale_long.jpg", 1, 1000, {{0, 0, 135, 135, 135}, {0, 500, 151, 151, 151}, {0, 999, 117, 117, 117}, {0, 750, 23, 23, 23}}},
    {"sampling_factors.jpg", 400, 225, {{0, 0, 134, 137, 128}, {200, 112, 179, 138, 108}, {399, 224, 195, 192, 185}, {100, 168, 135, 141, 131}}},
};

TEST(JpegCorpus, PixelsMatchTheReferenceDecoder) {
    if (!corpusPresent()) GTEST_SKIP() << "no picture corpus at " << TRUNDLEWICK_CORPUS;
    // Wide enough for rounding differences, yet too narrow for swapped channels: the first point
    // of hopper.jpg has red 20 and blue 67.
    const int tolerance = 10;
    for (const ReferencePicture& picture : referencePictures) {
        Image image(16, 16, 8);
        ASSERT_EQ(readJpegFile(image, corpusFolder() + "jpeg/" + picture.name), pictureRead) << picture.name;
        // A wrong size ends the test here, before the points are used to address pixels.
        ASSERT_EQ(image.width(), picture.width) << picture.name;
        ASSERT_EQ(image.height(), picture.height) << picture.name;
        for (const ReferencePoint& point : picture.points) {
            const uint8_t* bgr = pixelAt(image, point.x, point.y);
            // The bytes are stored blue, green, red, so red is at index 2.
            EXPECT_NEAR(bgr[2], point.red, tolerance) << picture.name << " at " << point.x << "," << point.y;
            EXPECT_NEAR(bgr[1], point.green, tolerance) << picture.name << " at " << point.x << "," << point.y;
            EXPECT_NEAR(bgr[0], point.blue, tolerance) << picture.name << " at " << point.x << "," << point.y;
        }
    }
}

// The "<width>x<height> sampling" of a manifest description.
bool statedSize(const std::string& description, int32_t& width, int32_t& height) {
    const size_t end = description.find(" sampling");
    if (end == std::string::npos) return false;
    // Searches backwards from the character before " sampling" for the blank in front of the size.
    // In "baseline 227x149 sampling" the end is 16 and the blank is at 8, so scanning starts at
    // "227x149". A size at the very start of the text has no blank before it and gives false.
    const size_t start = description.rfind(' ', end - 1);
    if (start == std::string::npos) return false;
    return std::sscanf(description.c_str() + start + 1, "%dx%d", &width, &height) == 2;
}

// Every JPEG of the corpus: those to accept read with their size; the rest must not
// crash, and those whose header is unreadable or too large must be refused.
TEST(JpegCorpus, ManifestFilesReadOrFailCleanly) {
    if (!corpusPresent()) GTEST_SKIP() << "no picture corpus at " << TRUNDLEWICK_CORPUS;
    std::ifstream manifest(corpusFolder() + "MANIFEST.tsv");
    // Refused files whose header already fails: no frame, no image, impossible sizes.
    const char* headerFailures[] = {"empty.jpg", "jpg-size-6x6.jpg", "max_size.jpg", "missing-frame-image-1410.jpg",
                                    "missing-sof.jpg", "null_height.jpg", "invalid-dimensions.jpg"};
    std::string line;
    int accepted = 0;
    while (std::getline(manifest, line)) {
        std::vector<std::string> columns;
        std::stringstream fields(line);
        // Splits at tabs: column 0 is the path, 1 the format, 2 the description and 3 the verdict.
        for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
        // The column count is tested first, so an empty line never reaches columns[1] or line[0].
        if (columns.size() < 4 || columns[1] != "jpeg" || line[0] == '#') continue;
        // "jpeg/cat.jpg" becomes "cat.jpg". Without a slash, find gives npos, and npos + 1 wraps
        // to 0, which keeps the whole name.
        const std::string name = columns[0].substr(columns[0].find('/') + 1);
        Image image(16, 16, 8);
        // Every JPEG listed is read, whatever its verdict. A file neither accepted nor named in
        // headerFailures only has to return, with either result.
        const int32_t result = readJpegFile(image, corpusFolder() + columns[0]);
        if (columns[3] == "accept") {
            int32_t width = 0, height = 0;
            // Without a stated size the comparisons below would be against 0, so an unreadable
            // description ends the test.
            ASSERT_TRUE(statedSize(columns[2], width, height)) << name;
            EXPECT_EQ(result, pictureRead) << name;
            EXPECT_EQ(image.width(), width) << name;
            EXPECT_EQ(image.height(), height) << name;
            accepted++;
        }
        for (const char* failure : headerFailures) {
            if (name == failure) {
                EXPECT_NE(result, pictureRead) << name;
            }
        }
    }
    // Keeps the test from passing without checking anything, for instance when a changed manifest
    // layout makes every line be skipped.
    EXPECT_GT(accepted, 0) << "the manifest lists no JPEG to accept";
}

}  // namespace
