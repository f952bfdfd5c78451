// Pictures of the public test corpus in their true colours: a colour-mapped or palette
// file shows the same picture as its true-colour twin, within what choosing a palette
// costs (shown as grey levels of their indices they are far apart).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
    struct Pair { const char* palette; const char* trueColour; };
    const Pair pairs[] = {
        {"tga/200x32_p_bl_raw.tga", "tga/200x32_rgb_bl_raw.tga"},
        {"tga/200x32_p_tl_raw.tga", "tga/200x32_rgb_bl_raw.tga"},
        {"tga/200x32_p_bl_raw_origin.tga", "tga/200x32_rgb_bl_raw.tga"},
        {"tga/rgb24_top_left_colormap.tga", "tga/rgb24_top_left.tga"},
        {"tiff/flower-palette-08.tif", "tiff/flower-rgb-contig-08.tif"},
        {"tiff/palette-1c-8b.tiff", "tiff/rgb-3c-8b.tiff"},
    };
    for (const Pair& pair : pairs) {
        Image palette, trueColour;
        if (!readAs32Bits(palette, corpus + "/" + pair.palette) || !readAs32Bits(trueColour, corpus + "/" + pair.trueColour))
            continue;
        ASSERT_EQ(palette.width(), trueColour.width()) << pair.palette;
        ASSERT_EQ(palette.height(), trueColour.height()) << pair.palette;
        EXPECT_LT(meanDifference(palette, trueColour), 5.0) << pair.palette;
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

}  // namespace
