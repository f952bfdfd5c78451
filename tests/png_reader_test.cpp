// The PNG reader: every picture of the PNG suite in the public corpus against digests
// that both targets must give, the header checks shared by both decoders, the sample
// conversion the Windows decoder uses, and the PNG writer read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "pictures/picture_readers.h"
#include "pictures/png_format.h"
#include "pictures/png_samples.h"
#include "pictures/png_writer.h"
#include "picture_test_files.h"

namespace {

const std::string corpus = TRUNDLEWICK_CORPUS;
const std::string digestFile = std::string(TRUNDLEWICK_FIXTURES) + "/png_digests.tsv";

// 64-bit FNV-1a over the picture's size and every pixel's four bytes, row by row.
std::string pictureDigest(const Image& image) {
    uint64_t digest = 0xCBF29CE484222325ull;
    auto mix = [&digest](uint8_t byte) { digest = (digest ^ byte) * 0x100000001B3ull; };
    for (int32_t value : {image.width(), image.height(), image.depth()})
        for (int32_t shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(value >> shift));
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width() * image.depth() / 8; ++x) mix(image.rowPointer(y)[x]);
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

// The png/ files of the manifest, in its order.
std::vector<std::string> corpusPngFiles() {
    std::vector<std::string> files;
    std::ifstream manifest(corpus + "/MANIFEST.tsv");
    for (std::string line; std::getline(manifest, line);)
        if (line.rfind("png/", 0) == 0) files.push_back(line.substr(0, line.find('\t')));
    return files;
}

// path -> digest, or "refused" for a file that must not be read, as `listFile` holds them.
std::map<std::string, std::string> expectedDigests(const std::string& listFile) {
    std::map<std::string, std::string> expected;
    std::ifstream list(listFile);
    for (std::string line; std::getline(list, line);) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        expected[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return expected;
}

// Each file's result on this target: its digest, or "refused".
std::string resultOf(const std::string& path) {
    Image image(1, 1, 24);
    const int32_t result = readPictureFile(image, path, readPictureOperation);
    if (result != pictureRead) return "refused";
    if (image.depth() != 32) return "depth " + std::to_string(image.depth());
    return pictureDigest(image);
}

// Every file (named relative to `folder`) gives the result `listFile` holds for it.
// The environment variable `renew`=path writes this target's list there instead, to
// renew the fixture. `damaged` tells which files must be refused.
void expectListedResults(const std::string& folder, const std::vector<std::string>& files, const std::string& listFile,
                         const char* renew, bool (*damaged)(const std::string&)) {
    const std::map<std::string, std::string> expected = expectedDigests(listFile);
    EXPECT_FALSE(expected.empty()) << listFile << " is missing";
    std::ofstream written;
    if (const char* out = std::getenv(renew)) written.open(out);
    for (const std::string& path : files) {
        const std::string got = resultOf(folder + "/" + path);
        if (written) written << path << '\t' << got << '\n';
        if (damaged) {
            EXPECT_EQ(got == "refused", damaged(path)) << path << ": " << got;
        }
        const auto it = expected.find(path);
        if (it != expected.end()) EXPECT_EQ(got, it->second) << path;
        else if (!expected.empty()) ADD_FAILURE() << path << " has no result in " << listFile;
    }
}

TEST(PngReader, EveryCorpusPictureGivesTheSameBytesOnEveryTarget) {
    const std::vector<std::string> files = corpusPngFiles();
    if (files.empty()) GTEST_SKIP() << "no PNG pictures in " << corpus;
    // The suite's corrupt files are the ones whose names begin with x.
    expectListedResults(corpus, files, digestFile, "TRUNDLEWICK_PNG_DIGESTS",
                        [](const std::string& path) { return path.rfind("png/x", 0) == 0; });
}

TEST(PngReader, DamagedFilesGiveTheSameResultOnEveryTarget) {
    // Files the fuzzer made from PNG pictures, damaged past the header (image data,
    // palettes, chunk names): both decoders refuse the same ones and read the others
    // to the same bytes.
    const std::string folder = std::string(TRUNDLEWICK_FIXTURES) + "/png_damaged";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no files in " << folder;
    expectListedResults(folder, files, folder + "/results.tsv", "TRUNDLEWICK_PNG_DAMAGED_RESULTS", nullptr);
}

// A PNG built chunk by chunk: a correct header for the given fields, then the chunks.
struct PngBuilder {
    ByteWriter w;
    explicit PngBuilder(uint32_t width, uint32_t height, uint32_t depth, uint32_t colourType, uint32_t interlace = 0) {
        for (uint8_t b : pngSignature) w.u8(b);
        ByteWriter fields;
        fields.be32(width).be32(height).u8(depth).u8(colourType).u8(0).u8(0).u8(interlace);
        chunk("IHDR", fields.bytes);
    }
    PngBuilder& chunk(const char* name, const std::vector<uint8_t>& data) {
        w.be32(static_cast<uint32_t>(data.size()));
        ByteWriter body;
        body.text(name).append(data);
        w.append(body.bytes).be32(pngCrc(0, body.bytes.data(), body.bytes.size()));
        return *this;
    }
    // Rows (each with its filter byte) as one zlib stream of a single stored block.
    PngBuilder& storedData(const std::vector<uint8_t>& raw) {
        ByteWriter z;
        z.u8(0x78).u8(0x01).u8(1).le16(static_cast<uint32_t>(raw.size())).le16(~static_cast<uint32_t>(raw.size()) & 0xFFFF);
        z.append(raw);
        uint32_t a = 1, b = 0;
        for (uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
        z.be32(b << 16 | a);
        return chunk("IDAT", z.bytes);
    }
    std::vector<uint8_t> end() { return chunk("IEND", {}).w.bytes; }
};

// Through readPicture, under a Targa's name: the signature, not the name, picks the reader.
int32_t readPngBytes(Image& image, const std::vector<uint8_t>& bytes) {
    return readBytesAs(image, "reader.tga", bytes, readPictureOperation);
}

TEST(PngReader, ReadsStoredSamplesIntoAThirtyTwoBitPicture) {
    // Two rows of an RGBA picture, top first: the top line ends in the Image's last row.
    const std::vector<uint8_t> raw = {0, 10, 20, 30, 40, 50, 60, 70, 80, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    Image image(1, 1, 24);
    ASSERT_EQ(readPngBytes(image, PngBuilder(2, 2, 8, pngRgbAlpha).storedData(raw).end()), pictureRead);
    ASSERT_EQ(image.depth(), 32);
    EXPECT_EQ(pixelAt(image, 0, 1), (std::vector<uint8_t>{30, 20, 10, 40}));
    EXPECT_EQ(pixelAt(image, 1, 1), (std::vector<uint8_t>{70, 60, 50, 80}));
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<uint8_t>{7, 6, 5, 8}));

    // A palette with transparency: entry 1 is half transparent, entries past the
    // tRNS list are opaque.
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
    Image indexed(1, 1, 24);
    ASSERT_EQ(readPngBytes(indexed, PngBuilder(2, 1, 8, pngIndexed).chunk("PLTE", palette).chunk("tRNS", {128})
                                        .storedData({0, 1, 0}).end()),
              pictureRead);
    EXPECT_EQ(pixelAt(indexed, 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(indexed, 1, 0), (std::vector<uint8_t>{0, 0, 255, 128}));

    // The signature is looked at before the name: a PNG named as a JPEG is a PNG.
    Image named(1, 1, 24);
    ASSERT_EQ(readBytesAs(named, "reader-still.jpg", PngBuilder(2, 2, 8, pngRgbAlpha).storedData(raw).end(),
                          readPictureOperation),
              pictureRead);
    EXPECT_EQ(pixelAt(named, 0, 1), (std::vector<uint8_t>{30, 20, 10, 40}));
}

TEST(PngReader, RefusesDamagedHeadersAndData) {
    const std::vector<uint8_t> good = PngBuilder(1, 1, 8, pngGrey).storedData({0, 7}).end();
    struct Case { const char* what; std::vector<uint8_t> bytes; int32_t expected; };
    std::vector<Case> cases;
    cases.push_back({"9000 wide", PngBuilder(9000, 1, 8, pngGrey).storedData({0, 7}).end(), pictureTooLarge});
    cases.push_back({"8193 high", PngBuilder(1, 8193, 8, pngGrey).end(), pictureTooLarge});
    cases.push_back({"width 0", PngBuilder(0, 1, 8, pngGrey).end(), pictureUnreadable});
    cases.push_back({"colour type 1", PngBuilder(1, 1, 8, 1).end(), pictureUnreadable});
    cases.push_back({"RGB of 4 bits", PngBuilder(1, 1, 4, pngRgb).end(), pictureUnreadable});
    cases.push_back({"palette of 16 bits", PngBuilder(1, 1, 16, pngIndexed).end(), pictureUnreadable});
    cases.push_back({"interlace method 2", PngBuilder(1, 1, 8, pngGrey, 2).end(), pictureUnreadable});
    std::vector<uint8_t> headerCrc = good;
    headerCrc[29] ^= 1;
    cases.push_back({"header CRC", headerCrc, pictureUnreadable});
    std::vector<uint8_t> dataCrc = good;
    dataCrc[good.size() - 12 - 1] ^= 1;  // the IDAT chunk's CRC, before IEND's 12 bytes
    cases.push_back({"image data CRC", dataCrc, pictureUnreadable});
    cases.push_back({"no image data", PngBuilder(1, 1, 8, pngGrey).end(), pictureUnreadable});
    cases.push_back({"cut after the header", std::vector<uint8_t>(good.begin(), good.begin() + 33), pictureUnreadable});
    cases.push_back({"cut inside the image data", std::vector<uint8_t>(good.begin(), good.begin() + 45), pictureUnreadable});
    cases.push_back({"no end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12), pictureUnreadable});
    std::vector<uint8_t> longChunk = PngBuilder(1, 1, 8, pngGrey).storedData({0, 7}).w.bytes;
    longChunk.insert(longChunk.end(), {0, 0, 0x10, 0, 't', 'E', 'X', 't', 1, 2, 3});
    cases.push_back({"a chunk longer than the file", longChunk, pictureUnreadable});
    // A text chunk whose CRC is wrong is passed over, as decoders do.
    PngBuilder text(1, 1, 8, pngGrey);
    text.chunk("tEXt", {'a', 0, 'b'});
    text.w.bytes.back() ^= 1;
    cases.push_back({"an ancillary chunk's CRC", text.storedData({0, 7}).end(), pictureRead});
    for (const Case& c : cases) {
        Image image(1, 1, 24);
        EXPECT_EQ(readPngBytes(image, c.bytes), c.expected) << c.what;
    }
    Image image(1, 1, 24);
    EXPECT_EQ(readPngBytes(image, good), pictureRead);
    Image empty;
    EXPECT_EQ(readBytesAs(empty, "empty.png", good, readPng), pictureNoHeader);
}

TEST(PngSamples, EveryLayoutBecomesBlueGreenRedAlpha) {
    const uint8_t palette[] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        PngRowLayout layout;
        std::vector<uint8_t> row;
        std::vector<uint8_t> pixels;  // two pixels
    };
    auto layout = [&](PngSampleOrder order, int32_t bits, bool little = false) {
        PngRowLayout l;
        l.order = order, l.bits = bits, l.littleEndian16 = little, l.palette = palette, l.paletteEntries = 2;
        return l;
    };
    const Case cases[] = {
        {"grey 1-bit", layout(PngSampleOrder::grey, 1), {0x40}, {0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 2-bit", layout(PngSampleOrder::grey, 2), {0x6C}, {85, 85, 85, 255, 170, 170, 170, 255}},
        {"grey 4-bit", layout(PngSampleOrder::grey, 4), {0x1F}, {17, 17, 17, 255, 255, 255, 255, 255}},
        {"grey 16-bit, high byte first", layout(PngSampleOrder::grey, 16), {0x12, 0xFF, 0x34, 0x00}, {0x12, 0x12, 0x12, 255, 0x34, 0x34, 0x34, 255}},
        {"grey 16-bit, low byte first", layout(PngSampleOrder::grey, 16, true), {0xFF, 0x12, 0x00, 0x34}, {0x12, 0x12, 0x12, 255, 0x34, 0x34, 0x34, 255}},
        {"grey and alpha", layout(PngSampleOrder::greyAlpha, 8), {9, 99, 8, 88}, {9, 9, 9, 99, 8, 8, 8, 88}},
        {"RGB", layout(PngSampleOrder::rgb, 8), {1, 2, 3, 4, 5, 6}, {3, 2, 1, 255, 6, 5, 4, 255}},
        {"BGR", layout(PngSampleOrder::bgr, 8), {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"RGBA 16-bit, low byte first", layout(PngSampleOrder::rgba, 16, true),
         {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"BGRA", layout(PngSampleOrder::bgra, 8), {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"indexed 4-bit, the second beyond the palette", layout(PngSampleOrder::indexed, 4), {0x12}, {5, 6, 7, 8, 0, 0, 0, 255}},
        {"indexed 8-bit", layout(PngSampleOrder::indexed, 8), {0, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pngRowBytes(c.layout, 2), static_cast<int64_t>(c.row.size())) << c.what;
        std::vector<uint8_t> out(8, 0xEE);
        convertPngRow(c.layout, c.row.data(), out.data(), 2);
        EXPECT_EQ(out, c.pixels) << c.what;
    }
}

TEST(PngWriter, WritesWhatTheReaderReadsBack) {
    struct Case { int32_t depth; bool alpha; };
    for (const Case c : {Case{32, true}, Case{24, false}, Case{8, false}}) {
        // Wide enough that the image data take several stored blocks.
        Image image(150, 120, c.depth);
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width() * c.depth / 8; ++x)
                image.rowPointer(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
        const std::string path = ::testing::TempDir() + "written.png";
        DataFile file;
        ASSERT_TRUE(openFile(file, fileRefFor(path.c_str()), openWrite));
        ASSERT_TRUE(writePng(image, file)) << c.depth;
        closeFile(file);
        Image back(1, 1, 24);
        ASSERT_EQ(readPictureFile(back, path, readPictureOperation), pictureRead) << c.depth;
        ASSERT_EQ(back.width(), 150);
        ASSERT_EQ(back.height(), 120);
        Image expected(150, 120, 32);
        image.scaleInto(&expected, 0, 0);
        for (int32_t y = 0; y < 120; ++y)
            for (int32_t x = 0; x < 150; ++x) {
                std::vector<uint8_t> want = pixelAt(expected, x, y);
                if (!c.alpha) want[3] = 255;
                ASSERT_EQ(pixelAt(back, x, y), want) << c.depth << " at " << x << "," << y;
            }
    }
    Image none;
    DataFile file;
    EXPECT_FALSE(writePng(none, file));
}

}  // namespace
