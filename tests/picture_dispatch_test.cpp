// readPicture: which reader a file goes to, by its first bytes and its path, and the
// public test pictures run through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "pictures/picture_formats.h"
#include "pictures/picture_readers.h"
#include "picture_test_files.h"

namespace {

// A 1x1 24-bit BMP with the given signature.
std::vector<uint8_t> tinyBmp(const char* signature, uint32_t compression = 0) {
    ByteWriter w;
    w.text(signature).le32(58).le32(0).le32(54);
    w.le32(40).le32(1).le32(1).le16(1).le16(24).le32(compression).fill(20, 0);
    return w.append({1, 2, 3, 0}).bytes;
}

// A 5x1 greyscale Targa.
std::vector<uint8_t> tinyTarga() {
    ByteWriter w;
    w.u8(0).u8(0).u8(3).fill(9, 0).le16(5).le16(1).u8(8).u8(0);
    return w.fill(5, 9).bytes;
}

// A 3x1 one-sample TIFF in either byte order.
std::vector<uint8_t> tinyTiff(bool big) {
    ByteWriter w;
    auto u16 = [&](uint32_t v) -> ByteWriter& { return big ? w.be16(v) : w.le16(v); };
    auto u32 = [&](uint32_t v) -> ByteWriter& { return big ? w.be32(v) : w.le32(v); };
    w.text(big ? "MM" : "II");
    u16(42);
    u32(8);
    u16(4);
    for (uint32_t tag : {256u, 257u, 273u, 277u}) {
        const uint32_t value = tag == 256 ? 3 : tag == 273 ? 62 : 1;
        u16(tag);
        u16(4);
        u32(1);
        u32(value);
    }
    u32(0);
    return w.fill(3, 4).bytes;
}

// A 4x1 greyscale Photoshop document with the given signature.
std::vector<uint8_t> tinyPsd(const char* signature) {
    ByteWriter w;
    w.text(signature).be16(1).fill(6, 0).be16(1).be32(1).be32(4).be16(8).be16(1);
    w.be32(0).be32(0).be32(0).be16(0);
    return w.fill(4, 6).bytes;
}

// A greyscale Targa that Targa reading accepts although bytes 6 to 9 are "JFIF": its
// colour map (0x4A00 entries of 70 bits) is there to be skipped.
std::vector<uint8_t> targaWithJfifMark() {
    ByteWriter w;
    w.u8(0).u8(1).u8(3).le16(0).u8(0).text("JFIF").le16(0).le16(2).le16(1).u8(8).u8(0);
    return w.fill(0x4A00 * 9, 0).fill(2, 9).bytes;  // 70-bit map entries take 9 bytes each
}

TEST(PictureDispatch, PicksTheReaderByFirstBytesAndPath) {
    const std::string folder = ::testing::TempDir() + "shots.JPG/";
    std::filesystem::create_directories(folder);
    struct Case { const char* what; std::vector<uint8_t> bytes; std::string path; int32_t width; };
    const Case cases[] = {
        {"8BPS", tinyPsd("8BPS"), "a.psd", 4},
        {"SPB8", tinyPsd("SPB8"), "a.psd", 4},
        {"II", tinyTiff(false), "a.tif", 3},
        {"MM", tinyTiff(true), "a.tif", 3},
        {"BM", tinyBmp("BM"), "a.bmp", 1},
        {"MB", tinyBmp("MB"), "a.bmp", 1},
        {"no signature: Targa", tinyTarga(), "a.tga", 5},
        {"the path test is case-sensitive", tinyTarga(), "a.Jpg.tga", 5},
        {"a signature wins over the path", tinyBmp("BM"), "a.jpg", 1},
    };
    for (const Case& c : cases) {
        Image image(1, 1, 24);
        EXPECT_EQ(readBytesAs(image, c.path, c.bytes, readPictureOperation), pictureRead) << c.what;
        EXPECT_EQ(image.width(), c.width) << c.what;
    }
    // The same Targa bytes fail in the JPEG reader when the path says ".jp" or ".JP".
    for (const std::string& path : {std::string("a.jpg"), std::string("b.jpeg.tga"), std::string("shots.JPG/c.tga")}) {
        Image image(1, 1, 24);
        EXPECT_NE(readBytesAs(image, path, tinyTarga(), readPictureOperation), pictureRead) << path;
    }
    Image image(1, 1, 24);
    EXPECT_EQ(readBytesAs(image, "mark.tga", targaWithJfifMark(), readTarga), pictureRead);
    EXPECT_NE(readBytesAs(image, "mark.tga", targaWithJfifMark(), readPictureOperation), pictureRead)
        << "JFIF at byte 6 goes to the JPEG reader";
}

TEST(PictureDispatch, ReturnsTheReadersResultUnchanged) {
    Image image(1, 1, 24);
    EXPECT_EQ(readBytesAs(image, "packed.bmp", tinyBmp("BM", 1), readPictureOperation), pictureCompressed);
    Image empty;
    EXPECT_EQ(readBytesAs(empty, "a.bmp", tinyBmp("BM"), readPictureOperation), pictureNoHeader);
    EXPECT_EQ(readBytesAs(empty, "a.tga", tinyTarga(), readPictureOperation), pictureNoHeader);
    EXPECT_EQ(readBytesAs(image, "empty.bin", {}, readPictureOperation), pictureUnreadable);
}

TEST(PictureDispatch, AnImageOfTheSameSizeStartsBlackAndGrey) {
    // Files that hold no pixels, read into an Image that already has their size and
    // depth: no trace of the earlier picture or palette may remain.
    std::vector<uint8_t> bmp = tinyBmp("BM");
    bmp[10] = bmp[11] = 0xFF;  // pixels beyond the file
    std::vector<uint8_t> targa = tinyTarga();
    targa.resize(18);
    std::vector<uint8_t> tiff = tinyTiff(false);
    tiff.resize(62);
    ByteWriter bitmapPsd;
    bitmapPsd.text("8BPS").be16(1).fill(6, 0).be16(1).be32(1).be32(4).be16(1).be16(0);
    bitmapPsd.be32(0).be32(0).be32(0).be16(0).fill(1, 0xFF);
    struct Case { const char* what; std::vector<uint8_t> bytes; int32_t width; int32_t depth; };
    const Case cases[] = {
        {"BMP", bmp, 1, 24},
        {"Targa", targa, 5, 8},
        {"TIFF", tiff, 3, 8},
        {"Photoshop bitmap", bitmapPsd.bytes, 4, 24},
    };
    for (const Case& c : cases) {
        Image image(c.width, 1, c.depth);
        std::fill(image.pixels, image.pixels + image.rowBytes(), 0x77);
        if (image.palette() != nullptr) std::fill(image.palette(), image.palette() + 1024, 0x77);
        ASSERT_EQ(readBytesAs(image, "again.bin", c.bytes, readPictureOperation), pictureRead) << c.what;
        ASSERT_EQ(image.width(), c.width) << c.what;
        for (int32_t i = 0; i < c.width * c.depth / 8; ++i) EXPECT_EQ(image.pixels[i], 0) << c.what << " byte " << i;
        if (image.palette() != nullptr) {
            EXPECT_EQ(pixelAt(image, 0, 0), std::vector<uint8_t>{0}) << c.what;
            EXPECT_EQ(image.palette()[4 * 9 + 1], 9) << c.what << ": grey palette";
        }
    }
}

// The public test pictures: MANIFEST.tsv lists each file with the format, what it
// exercises and whether a reader should accept it, refuse it or may do either.
struct ManifestEntry { std::string path; std::string format; std::string expected; };

std::vector<ManifestEntry> readManifest(const std::string& corpus) {
    std::vector<ManifestEntry> entries;
    std::ifstream manifest(corpus + "/MANIFEST.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> columns;
        std::stringstream fields(line);
        for (std::string column; std::getline(fields, column, '\t');) columns.push_back(column);
        if (columns.size() >= 4) entries.push_back({columns[0], columns[1], columns[3]});
    }
    return entries;
}

// Files whose verdict the readers knowingly do not give, with the reason; kept in the
// fixtures so that the list stays in step with the readers. The list may be empty,
// but the file must be there: `found` says whether it was.
std::map<std::string, std::string> knownDisagreements(bool& found) {
    std::map<std::string, std::string> known;
    std::ifstream list(std::string(TRUNDLEWICK_FIXTURES) + "/picture_corpus_disagreements.tsv");
    found = list.good();
    std::string line;
    while (std::getline(list, line)) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        known[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return known;
}

TEST(PictureDispatch, PublicTestPictures) {
    const std::string corpus = TRUNDLEWICK_CORPUS;
    const std::vector<ManifestEntry> entries = readManifest(corpus);
    if (entries.empty()) GTEST_SKIP() << "no test pictures at " << corpus;
    bool listFound = false;
    const std::map<std::string, std::string> known = knownDisagreements(listFound);
    ASSERT_TRUE(listFound) << "the list of known disagreements is missing";
    int32_t checked = 0;
    for (const ManifestEntry& e : entries) {
        if (e.format != "bmp" && e.format != "tga" && e.format != "tiff" && e.format != "psd" && e.format != "png") continue;
        Image image(1, 1, 24);
        const int32_t result = readPictureFile(image, corpus + "/" + e.path, readPictureOperation);
        ++checked;
        if (e.expected == "either") continue;
        const bool agrees = (result == pictureRead) == (e.expected == "accept");
        const auto listed = known.find(e.path);
        if (listed == known.end()) {
            EXPECT_TRUE(agrees) << e.path << " should " << e.expected << ", result " << result;
        } else {
            EXPECT_FALSE(agrees) << e.path << " now gives its verdict: take it off the list (" << listed->second << ")";
        }
    }
    EXPECT_GT(checked, 0) << "the manifest names no BMP, Targa, TIFF, Photoshop or PNG files";
}

TEST(PictureFormats, EndingsOfferedForPictureFiles) {
    struct Case { const char* name; bool jpegReadable; bool offered; };
    const Case cases[] = {
        {"still.png", false, true}, {"STILL.PNG", false, true}, {"a.bmp", false, true}, {"a.tga", false, true},
        {"a.tif", false, true},     {"a.Tiff", false, true},    {"a.psd", false, true}, {"a.jpg", true, true},
        {"a.jpeg", true, true},     {"a.jpg", false, false},    {"a.gif", true, false}, {"png", true, false},
        {"a.tga.bak", true, false}, {"", true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasPictureExtension(c.name, c.jpegReadable), c.offered) << c.name;
    EXPECT_STREQ(pictureExtensions[0].ending, ".png") << "the format most pictures come in";
}

}  // namespace
