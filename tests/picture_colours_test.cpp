// Pictures of the public test corpus in their true colours: a colour-mapped or palette
// file shows the same picture as its true-colour twin, within what choosing a palette
// costs (shown as grey levels of their indices they are far apart); a white-is-zero
// picture shows as its black-is-zero twin; colours stored multiplied by alpha are
// straight once read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/picture_operations.h"
#include "picture_test_files.h"

namespace {

const std::string corpus = TRUNDLEWICK_CORPUS;

// The picture as the loader turns it into 32 bits; false (with a failure) when unread.
bool readAs32Bits(Image& out, const std::string& path) {
    Image read(1, 1, 24);
    const int32_t result = readPictureFile(read, path, readPictureOperation);
    if (result != pictureRead) {
        ADD_FAILURE() << path << ": result " << result;
        return false;
    }
    if (!out.allocate(read.width(), read.height(), 32)) return false;
    read.scaleInto(&out, 0, 0);
    return true;
}

// The mean difference of red, green and blue over the two pictures.
double meanDifference(const Image& a, const Image& b) {
    double sum = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width() * 4; ++x)
            if (x % 4 != 3) sum += std::abs(a.rowPointer(y)[x] - b.rowPointer(y)[x]);
    return sum / (3.0 * a.width() * a.height());
}

TEST(PictureColours, PaletteFilesMatchTheirTrueColourTwins) {
    if (!std::ifstream(corpus + "/MANIFEST.tsv")) GTEST_SKIP() << "no test pictures at " << corpus;
    struct Pair { const char* palette; const char* trueColour; double limit = 5.0; };
    const Pair pairs[] = {
        {"tga/200x32_p_bl_raw.tga", "tga/200x32_rgb_bl_raw.tga"},
        {"tga/200x32_p_tl_raw.tga", "tga/200x32_rgb_bl_raw.tga"},
        {"tga/200x32_p_bl_raw_origin.tga", "tga/200x32_rgb_bl_raw.tga"},
        {"tga/rgb24_top_left_colormap.tga", "tga/rgb24_top_left.tga"},
        {"tiff/flower-palette-08.tif", "tiff/flower-rgb-contig-08.tif"},
        {"tiff/palette-1c-8b.tiff", "tiff/rgb-3c-8b.tiff"},
        // The same scan in another tone range, stored white-is-zero: about 13 apart
        // the right way round, about 150 when shown inverted.
        {"tiff/jim___dg.tif", "tiff/jim___cg.tif", 20.0},
    };
    for (const Pair& pair : pairs) {
        Image palette, trueColour;
        if (!readAs32Bits(palette, corpus + "/" + pair.palette) || !readAs32Bits(trueColour, corpus + "/" + pair.trueColour))
            continue;
        ASSERT_EQ(palette.width(), trueColour.width()) << pair.palette;
        ASSERT_EQ(palette.height(), trueColour.height()) << pair.palette;
        EXPECT_LT(meanDifference(palette, trueColour), pair.limit) << pair.palette;
    }
}

TEST(PictureColours, PaletteTiffWithoutSampleCountIsOneSample) {
    const std::string path = corpus + "/tiff/multipage-mmap.tiff";
    if (!std::ifstream(path)) GTEST_SKIP() << "no " << path;
    Image image(1, 1, 24);
    ASSERT_EQ(readPictureFile(image, path, readPictureOperation), pictureRead);
    ASSERT_EQ(image.depth(), 8);
    // The file's colour map begins with green, the grey ramp with black.
    const uint8_t* first = image.palette();
    EXPECT_EQ(std::vector<uint8_t>(first, first + 3), (std::vector<uint8_t>{0, 128, 0}));
}

// The file's own bytes.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PictureColours, AssociatedAlphaFilesGetStraightColours) {
    // Red, green, blue, alpha in one strip at byte 8, top line first. Associated
    // alpha: each colour read, multiplied by alpha again, is the stored sample (and
    // some colours differ from it, so something was divided). Unassociated: the stored
    // samples as they are.
    struct Case { const char* path; bool associated; };
    const Case cases[] = {
        {"tiff/pil136.tiff", true},
        {"tiff/seq-4c-8b-rgba-50969cda.tiff", true},
        {"tiff/seq-4c-8b-rgba-unassoc-50969cda.tiff", false},
    };
    for (const Case& c : cases) {
        const std::string path = corpus + "/" + c.path;
        if (!std::ifstream(path)) GTEST_SKIP() << "no " << path;
        Image image(1, 1, 24);
        ASSERT_EQ(readPictureFile(image, path, readPictureOperation), pictureRead) << c.path;
        ASSERT_EQ(image.depth(), 32) << c.path;
        const std::vector<uint8_t> bytes = fileBytes(path);
        ASSERT_GE(bytes.size(), 8 + 4u * image.width() * image.height()) << c.path;
        int32_t divided = 0;
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x) {
                const uint8_t* stored = bytes.data() + 8 + 4 * (size_t(y) * image.width() + x);
                const std::vector<uint8_t> read = pixelAt(image, x, image.height() - 1 - y);
                ASSERT_EQ(read[3], stored[3]) << c.path << " alpha at " << x << "," << y;
                for (int32_t k = 0; k < 3; ++k) {
                    const int32_t colour = read[2 - k];
                    if (colour != stored[k]) ++divided;
                    if (!c.associated) {
                        ASSERT_EQ(colour, stored[k]) << c.path << " at " << x << "," << y;
                        continue;
                    }
                    const int32_t again = (colour * stored[3] + 127) / 255;
                    ASSERT_LE(std::abs(again - stored[k]), 1) << c.path << " at " << x << "," << y << ": " << colour;
                }
            }
        if (c.associated) {
            EXPECT_GT(divided, 0) << c.path;
        }
    }
}

}  // namespace
