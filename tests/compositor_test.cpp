// The picture compositor: exact blended bytes on small fixtures, the scanned region,
// line modes, clipping, the brushes, the rotation mapping and its safety on garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/brushes.h"
#include "engine/compositor.h"
#include "engine/exact_trig.h"
#include "engine/image.h"
#include "tests/test_keys.h"

namespace {

// Draws small synthetic pictures through compositePicture and compares the resulting bytes with
// numbers worked out by hand, with a plain reference version of the mapping, or with stored
// fingerprints. The helpers address pixels by displayed row and turn that into the Image's
// bottom-up storage, so a test can be read from the top down. A typical test fills a source and a
// destination, builds a state with key, composites once and then looks at single pixels, the
// covered area or the whole block. The last group feeds extreme states and refused inputs through
// runEverywhere, which watches the bytes just behind the destination.
struct Pixel {
    // Same order as the bytes in memory. The members are int so that expected values can be
    // written as sums and print as numbers rather than characters.
    int blue, green, red, alpha;
    bool operator==(const Pixel& o) const {
        return blue == o.blue && green == o.green && red == o.red && alpha == o.alpha;
    }
};

// gtest finds this through the argument's namespace and uses it to print both pixels when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.blue << ", " << p.green << ", " << p.red << ", " << p.alpha << ")";
}

// Pixel at a column and a row counted from the top as displayed.
uint8_t* at(const Image& image, int column, int row) {
    // rowPointer(0) is the bottom line, so displayed row 0 of an 8-line Image is rowPointer(7).
    // The step of four bytes makes this valid for 32-bit Images only, and nothing checks the
    // range.
    return image.rowPointer(image.height() - 1 - row) + 4 * column;
}

Pixel pixelAt(const Image& image, int column, int row) {
    const uint8_t* p = at(image, column, row);
    return {p[0], p[1], p[2], p[3]};
}

// The casts keep the low eight bits, so values must lie in 0..255 or they wrap.
void setPixel(Image& image, int column, int row, Pixel value) {
    uint8_t* p = at(image, column, row);
    p[0] = static_cast<uint8_t>(value.blue);
    p[1] = static_cast<uint8_t>(value.green);
    p[2] = static_cast<uint8_t>(value.red);
    p[3] = static_cast<uint8_t>(value.alpha);
}

void makeImage(Image& image, int width, int height, Pixel fill) {
    // A failed ASSERT returns from this helper alone; the calling test carries on with an Image
    // that was not filled.
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) setPixel(image, c, r, fill);
}

KeyFrame key(float x, float y, float width, float height, float rotation = 0, float amount = 0) {
    return testKey(0, x, y, width, height, rotation, amount);
}

std::vector<uint8_t> bytesOf(const Image& image) {
    // Counts whole rows including any padding. As it goes by rowBytes it also works for 8-bit
    // Images, unlike pixelAt.
    const size_t size = static_cast<size_t>(image.rowBytes()) * image.height();
    return std::vector<uint8_t>(image.pixels, image.pixels + size);
}

// Every pixel that differs between two same-sized Images, as a count.
int changedPixels(const Image& a, const Image& b) {
    int count = 0;
    // The loops use the size of `a`, so `b` must be at least as large.
    for (int r = 0; r < a.height(); ++r)
        for (int c = 0; c < a.width(); ++c)
            if (!(pixelAt(a, c, r) == pixelAt(b, c, r))) ++count;
    return count;
}

// Alpha 7 marks an untouched pixel: a normal blend writes 255 there, so a drawn pixel differs even
// where its colour happens to match.
const Pixel background{20, 20, 20, 7};

// ---------------------------------------------------------------- normal blend

struct BlendCase {
    const char* name;
    int sourceAlpha;
    float amount;
    Pixel expected;  // for source (200, 200, 200) over background (20, 20, 20)
};

TEST(CompositorBlend, AlphaAndAmountWeightTheSource) {
    // The source weight is A = alpha x (255 - amountByte) >> 8 and the destination gets 255 - A.
    // At alpha 255 and amount 0, A is 254 and (200 x 254 + 20) >> 8 is 198. At amount 100, A is 0
    // and 20 x 255 >> 8 is 19, so even an invisible source darkens the destination by one.
    const BlendCase cases[] = {
        {"opaque, amount 0", 255, 0, {198, 198, 198, 255}},
        {"opaque, amount 50", 255, 50, {109, 109, 109, 255}},
        {"opaque, amount 100 only rounds the destination", 255, 100, {19, 19, 19, 255}},
        {"half alpha, amount 0", 128, 0, {109, 109, 109, 255}},
        {"transparent still sets opaque alpha", 0, 0, {19, 19, 19, 255}},
    };
    for (const BlendCase& t : cases) {
        SCOPED_TRACE(t.name);
        Image source, destination;
        makeImage(source, 4, 4, {200, 200, 200, t.sourceAlpha});
        makeImage(destination, 8, 8, background);
        compositePicture(source, destination, key(4, 4, 4, 4, 0, t.amount), effectNormal, 0, 0, 8, 8);
        EXPECT_EQ(pixelAt(destination, 3, 3), t.expected);
        EXPECT_EQ(pixelAt(destination, 0, 0), background);  // outside the picture
    }
}

TEST(CompositorBlend, ChannelsStayApart) {
    Image source, destination;
    // The channels differ in both Images, so a blend that mixed up two of them could not give the
    // expected bytes.
    makeImage(source, 4, 4, {10, 100, 250, 255});
    makeImage(destination, 8, 8, {240, 30, 0, 0});
    compositePicture(source, destination, key(4, 4, 4, 4), effectNormal, 0, 0, 8, 8);
    // (S x 254 + D) >> 8 per channel
    EXPECT_EQ(pixelAt(destination, 4, 4), (Pixel{10, 99, 248, 255}));
}

// ---------------------------------------------------------------- region and sampling

// Source whose blue is 10 x column and green 20 x row, so output bytes tell which
// source pixel was sampled.
void makeGradient(Image& image, int width, int height) {
    // Plain multiples must fit a byte, which limits a gradient to 26 columns and 13 rows; larger
    // ones would wrap and make source positions ambiguous.
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) setPixel(image, c, r, {10 * c, 20 * r, 0, 255});
}

// Source or destination with every pixel different, alpha included.
void makeTexture(Image& image, int width, int height) {
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            setPixel(image, c, r, {(c * 37 + r * 11) & 0xFF, (c * 5 + r * 71) & 0xFF, (c * c + r) & 0xFF,
                                   (c * 13 + r * 29 + 40) & 0xFF});
}

struct Coverage {
    int left, top, right, bottom;  // inclusive
};

// Checks both directions: pixels inside the box must have changed and pixels outside must not. It
// counts on the drawing changing the alpha, as it does over `background`.
void expectCoverage(const Image& drawn, const Image& original, Coverage box) {
    for (int r = 0; r < drawn.height(); ++r)
        for (int c = 0; c < drawn.width(); ++c) {
            const bool inside = c >= box.left && c <= box.right && r >= box.top && r <= box.bottom;
            EXPECT_EQ(!(pixelAt(drawn, c, r) == pixelAt(original, c, r)), inside) << "column " << c << " line " << r;
        }
}

// The blend of a gradient pixel over the background at amount 0, for probes.
Pixel overBackground(int blue, int green) { return {(blue * 254 + 20) >> 8, (green * 254 + 20) >> 8, 0, 255}; }

TEST(CompositorRegion, DrawnPixelsAndWhatTheySample) {
    struct Probe {
        int column, line, blue, green;  // the source values the pixel shows
    };
    struct Case {
        const char* name;
        int srcW, srcH, frameW, frameH;  // the stage is the frame's size
        KeyFrame state;
        Coverage drawn;
        Probe probes[2];
    };
    const Case cases[] = {
        // Column 10 samples source column 1 and line 5 the top row (v = 1 gives row 0);
        // the last source column is reached at u = 19 and, at a whole v = 9, row 8.
        {"1:1 loses the last column and line", 20, 10, 40, 20, key(20, 10, 20, 10), {10, 5, 28, 13},
         {{10, 5, 10, 0}, {28, 13, 190, 160}}},
        // stepX 3: column 5 samples u = 1.5 between columns 1 and 4 and line 5 v = 0.5
        // between rows 0 and 1; column 8 (u = 10.5) is beyond srcW - stepX.
        {"shrunken picture widens its footprint", 12, 12, 16, 16, key(7.5f, 7.5f, 4, 4), {5, 5, 7, 8},
         {{5, 5, 25, 10}, {7, 8, 85, 190}}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Image source, destination, original;
        makeGradient(source, t.srcW, t.srcH);
        makeImage(destination, t.frameW, t.frameH, background);
        makeImage(original, t.frameW, t.frameH, background);
        compositePicture(source, destination, t.state, effectNormal, 0, 0, t.frameW, t.frameH);
        expectCoverage(destination, original, t.drawn);
        // The coverage check says where something was drawn; the first and last drawn corner then
        // show that the right source pixels arrived there.
        for (const Probe& p : t.probes)
            EXPECT_EQ(pixelAt(destination, p.column, p.line), overBackground(p.blue, p.green))
                << p.column << "," << p.line;
    }
}

TEST(CompositorRegion, PositiveRotationTurnsClockwise) {
    // Blue marks the source's top half and green its left half; a quarter turn
    // clockwise puts the top on the right and the left at the top.
    Image source, destination;
    ASSERT_TRUE(source.allocate(8, 8, 32));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) setPixel(source, c, r, {r < 4 ? 250 : 0, c < 4 ? 250 : 0, 0, 255});
    makeImage(destination, 16, 16, {0, 0, 0, 0});
    compositePicture(source, destination, key(8, 8, 8, 8, 90), effectNormal, 0, 0, 16, 16);
    // The probes stay two or more pixels off the centre and the limits are loose, because pixels
    // near the colour borders are blends of both halves.
    EXPECT_GT(pixelAt(destination, 10, 8).blue, 200);
    EXPECT_LT(pixelAt(destination, 5, 8).blue, 50);
    EXPECT_GT(pixelAt(destination, 8, 5).green, 200);
    EXPECT_LT(pixelAt(destination, 8, 10).green, 50);
}

// ---------------------------------------------------------------- line modes

TEST(CompositorLineModes, FieldModesDrawOnlyTheirLines) {
    struct Case {
        int32_t lineMode;
        int sourceRows[4];  // source row each destination row shows, -1 = untouched
    };
    // Frame line r of an 8 x 8 picture filling the 8 x 8 stage shows source row r
    // (lines 0..6; line 7 falls outside the source).
    const Case cases[] = {
        {111, {0, 2, 4, 6}},
        {110, {1, 3, 5, -1}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.lineMode);
        Image source, destination;
        makeGradient(source, 8, 8);
        // A field destination holds every second frame line, so four rows stand for the eight
        // lines of the stage.
        makeImage(destination, 8, 4, background);
        compositePicture(source, destination, key(4, 4, 8, 8), effectNormal, 0, t.lineMode, 8, 8);
        for (int row = 0; row < 4; ++row) {
            const Pixel expected = t.sourceRows[row] < 0 ? background : overBackground(20, 20 * t.sourceRows[row]);
            EXPECT_EQ(pixelAt(destination, 1, row), expected) << "row " << row;
        }
    }
}

TEST(CompositorLineModes, OneLineDestination) {
    for (int32_t lineMode : {110, 111}) {
        Image source, destination;
        makeImage(source, 4, 4, {200, 200, 200, 255});
        // The smallest field destination: one row for a two-line stage.
        makeImage(destination, 4, 1, background);
        compositePicture(source, destination, key(2, 1, 4, 2), effectNormal, 0, lineMode, 4, 2);
        // 111 draws frame line 0 (v = 1, inside the source), 110 line 1 (v = 3, inside).
        EXPECT_EQ(pixelAt(destination, 1, 0), (Pixel{198, 198, 198, 255})) << lineMode;
    }
}

// ---------------------------------------------------------------- clipping

TEST(CompositorClipping, PartlyOffTheFrameMatchesAWindowOfALargerFrame) {
    // A 40 x 40 frame with the picture wholly inside, and 20 x 20 windows of it in
    // which the picture crosses an edge: the window must show the same bytes.
    struct Window {
        const char* name;
        int left, top;
    };
    // The picture spans 15..24 both ways in the large frame. A window starting at 18 cuts off its
    // first three columns and lines; one starting at 0 ends at 19 and cuts off the last five.
    const Window windows[] = {
        {"off the left and top", 18, 18},
        {"off the right and bottom", 0, 0},
        {"off the left only", 19, 10},
        {"off the bottom only", 10, 2},
    };
    Image source;
    makeGradient(source, 10, 10);
    Image large;
    ASSERT_TRUE(large.allocate(40, 40, 32));
    // The colour encodes the frame position, so the blend depends on where a pixel lies and a
    // shift by one would show.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c) setPixel(large, c, r, {c, r, 99, 3});
    compositePicture(source, large, key(20, 20, 10, 10), effectNormal, 0, 0, 40, 40);
    for (const Window& t : windows) {
        SCOPED_TRACE(t.name);
        Image small;
        ASSERT_TRUE(small.allocate(20, 20, 32));
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c) setPixel(small, c, r, {c + t.left, r + t.top, 99, 3});
        // Moving the centre by the window's origin keeps the picture at the same frame position.
        // The stage equals the window, so the scale stays 1 as in the large frame.
        compositePicture(source, small, key(20.0f - t.left, 20.0f - t.top, 10, 10), effectNormal, 0, 0, 20, 20);
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c)
                ASSERT_EQ(pixelAt(small, c, r), pixelAt(large, c + t.left, r + t.top)) << c << "," << r;
    }
}

TEST(CompositorClipping, WhollyOffTheFrameDrawsNothing) {
    const KeyFrame states[] = {key(-50, 10, 20, 20), key(150, 10, 20, 20), key(10, -50, 20, 20),
                               key(10, 150, 20, 20), key(-50, -50, 20, 20, 45)};
    for (const KeyFrame& state : states) {
        Image source, destination, original;
        makeImage(source, 8, 8, {200, 200, 200, 255});
        makeImage(destination, 32, 32, background);
        makeImage(original, 32, 32, background);
        compositePicture(source, destination, state, effectNormal, 0, 0, 32, 32);
        EXPECT_EQ(changedPixels(destination, original), 0) << state.x << "," << state.y;
    }
}

// ---------------------------------------------------------------- brushes

struct BrushCase {
    const char* name;
    int32_t effect;
    float amount;
    int maskAlpha;
    Pixel expected;  // for (100, 150, 200) inside the mask; the alpha byte is kept
};

TEST(CompositorBrushes, EachBrushOnATinyDestination) {
    const uint32_t tint = 64 | (128 << 8) | (255u << 16);  // red 64, green 128, blue 255
    // The new value and the old one are mixed with weights that add up to 255 but the sum is
    // shifted by 8, so even an unchanged value drops by one: 100 x 255 >> 8 is 99. The rows that
    // do nothing at all keep 100 exactly, which tells them apart from those that only round.
    const BrushCase cases[] = {
        {"darken 30", effectDarken, 30, 255, {70, 105, 140, 77}},
        {"darken through a clear mask only rounds", effectDarken, 30, 0, {99, 149, 199, 77}},
        {"lighten 40 caps at 232", effectLighten, 40, 255, {201, 231, 231, 77}},
        {"lighten through a clear mask only rounds", effectLighten, 40, 0, {99, 149, 199, 77}},
        {"tint 50", effectTint, 50, 255, {128, 114, 119, 77}},
        {"no colour 50", effectNoColour, 50, 255, {128, 153, 179, 77}},
        {"pixelate, amount 6 has no cells", effectPixelate, 6, 255, {100, 150, 200, 77}},
        {"pixelate, one-pixel cells only round", effectPixelate, 7, 255, {99, 149, 199, 77}},
        {"blur, radius 0 only rounds", effectBlur, 6, 255, {99, 149, 199, 77}},
        {"kind 7000 does nothing", 7000, 50, 255, {100, 150, 200, 77}},
        {"kinds above 7000 do nothing", 123456, 50, 255, {100, 150, 200, 77}},
    };
    for (const BrushCase& t : cases) {
        SCOPED_TRACE(t.name);
        Image mask, destination;
        makeImage(mask, 4, 4, {1, 2, 3, t.maskAlpha});
        makeImage(destination, 4, 4, {100, 150, 200, 77});
        compositePicture(mask, destination, key(2, 2, 4, 4, 0, t.amount), t.effect, tint, 0, 4, 4);
        // Brushes change the three colours and leave the alpha at 77, unlike a normal blend, which
        // sets 255.
        EXPECT_EQ(pixelAt(destination, 1, 1), t.expected);
        EXPECT_EQ(pixelAt(destination, 3, 3), (Pixel{100, 150, 200, 77}));  // beyond the last source column
    }
}

TEST(CompositorBrushes, BlurAveragesInPlace) {
    // Radius 1 (amount 7): the block is the pixel and its left and upper neighbours,
    // already blurred ones included.
    Image mask, destination;
    makeImage(mask, 4, 2, {0, 0, 0, 255});
    makeImage(destination, 4, 2, {200, 200, 200, 5});
    const int blues[] = {10, 50, 90, 130};
    for (int c = 0; c < 4; ++c) setPixel(destination, c, 0, {blues[c], 0, 0, 5});
    compositePicture(mask, destination, key(2, 1, 4, 2, 0, 7), effectBlur, 0, 0, 4, 2);
    // After averaging, the mix with weight 255 takes off one more: (9 + 50) / 2 is 29 and 29 x 255
    // >> 8 is 28. That 28 then feeds the next pixel, so the scan must run from left to right.
    EXPECT_EQ(pixelAt(destination, 0, 0).blue, 9);   // its own block: 10
    EXPECT_EQ(pixelAt(destination, 1, 0).blue, 28);  // (9 + 50) / 2
    EXPECT_EQ(pixelAt(destination, 2, 0).blue, 58);  // (28 + 90) / 2
    EXPECT_EQ(pixelAt(destination, 3, 0).blue, 130);
    EXPECT_EQ(pixelAt(destination, 2, 1), (Pixel{200, 200, 200, 5}));
}

TEST(CompositorBrushes, BlurKeepsTheBytesOfBlockAverages) {
    // The blur brush keeps column sums and slides them along a line; the reference
    // averages each block afresh with averageBlock. The scan has gaps, one pixel per
    // call, and field rows in the second half.
    const struct {
        int radius, rowFactor;
    } cases[] = {{1, 1}, {2, 1}, {7, 1}, {15, 1}, {1, 2}, {6, 2}, {15, 2}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << t.radius << " rows " << t.rowFactor);
        Image brushed, reference;
        makeTexture(brushed, 40, 24);
        makeTexture(reference, 40, 24);
        // Four sums for each of the 40 columns. Sixteen bits are enough here: radius 15 covers at
        // most 30 lines, and 30 x 255 is 7650.
        std::vector<uint16_t> columnSums(4 * 40);
        BrushPass pass;
        pass.sums.columns = columnSums.data();
        pass.sums.last = 40;
        pass.rows = brushed.pixels;
        pass.rowBytes = brushed.rowBytes();
        pass.width = 40;
        pass.height = 24;
        pass.rowFactor = t.rowFactor;
        pass.radius = t.radius;
        // right and bottom are exclusive and match the 37 and 23 that cap the reference blocks
        // below; if they differed, the two would average different areas near the edges.
        pass.right = 37;
        pass.bottom = 23;
        const BrushFunction blur = brushFor(effectBlur);
        ASSERT_NE(blur, nullptr);
        for (int line = 1; line < 23 * t.rowFactor; ++line) {
            if (t.rowFactor == 2 && (line & 1) == 0) continue;
            const int row = line / t.rowFactor;
            for (int column = 2; column < 38; ++column) {
                // Leaves holes in the line, so the brush cannot count on the previous column
                // having been the last one it handled.
                if ((column * 7 + line * 3) % 11 == 0) continue;
                const uint8_t alpha = static_cast<uint8_t>((column * 31 + line * 17) & 0xFF);
                // One pixel per call with its own mask alpha. Brush and reference have to advance
                // in the same order, because each changed pixel enters the blocks of later ones.
                blur(pass, at(brushed, column, row), column, line, &alpha, 1);
                uint8_t* d = at(reference, column, row);
                // averageBlock leaves its outputs alone when a block is empty, so they start from
                // the pixel's own colour.
                int32_t average[3] = {d[0], d[1], d[2]};
                averageBlock(reference, column - t.radius, row - t.radius, std::min(column + t.radius, 37),
                             std::min(row + t.radius, 23), average[0], average[1], average[2]);
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((average[k] * alpha + d[k] * (255 - alpha)) >> 8);
            }
        }
        // Compared as a bool, so a mismatch does not print two blocks of 3840 bytes.
        EXPECT_TRUE(bytesOf(brushed) == bytesOf(reference));
    }
}

TEST(CompositorBrushes, PixelateCellsAlignToTheFrameAndChangeInPlace) {
    // Amount 13: amountByte 33, radius 2, cells of 3. Each cell's first pixel is
    // processed first, so the rest of its cell takes its already rounded value.
    Image mask, destination;
    makeImage(mask, 6, 6, {0, 0, 0, 255});
    makeImage(destination, 6, 6, {7, 7, 7, 1});
    // Three of the four cells start with a value of their own in the top left corner; the fourth,
    // at 3, 3, starts with the general 7.
    setPixel(destination, 0, 0, {100, 100, 100, 1});
    setPixel(destination, 3, 0, {200, 200, 200, 1});
    setPixel(destination, 0, 3, {50, 50, 50, 1});
    compositePicture(mask, destination, key(3, 3, 6, 6, 0, 13), effectPixelate, 0, 0, 6, 6);
    // The first pixel turns 100 into 99; the others in its cell then take 99 and round again to
    // 98. Column 5 lies beyond the last source column and keeps 7.
    const struct {
        int column, line, blue;
    } expected[] = {{0, 0, 99}, {1, 0, 98}, {2, 2, 98}, {3, 0, 199}, {4, 1, 198},
                    {0, 3, 49}, {1, 4, 48}, {3, 3, 6},  {4, 4, 5},   {5, 2, 7}};
    for (const auto& e : expected)
        EXPECT_EQ(pixelAt(destination, e.column, e.line).blue, e.blue) << e.column << "," << e.line;
}

TEST(CompositorBrushes, AverageBlock) {
    // Top row blues 10 20 30, bottom row 40 50 61.
    Image image;
    ASSERT_TRUE(image.allocate(3, 2, 32));
    // Green is twice the blue and red is a constant 1, so the average of red must be 1 for any
    // block that holds pixels.
    const int blues[2][3] = {{10, 20, 30}, {40, 50, 61}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) setPixel(image, c, r, {blues[r][c], 2 * blues[r][c], 1, 0});
    // x1 and y1 are exclusive and rows count from the top. Averages are cut, not rounded: (50 +
    // 61) / 2 gives 55.
    const struct {
        int x0, y0, x1, y1, blue;  // -1: outputs left unchanged
    } cases[] = {
        {0, 0, 2, 1, 15},    // top row, first two columns
        {1, 1, 3, 2, 55},    // bottom row, last two
        {-5, -5, 3, 2, 35},  // clamped to the whole picture: 211 / 6
        {0, 0, 1, 2, 25},
        {2, 0, 2, 2, -1},    // no columns
        {0, 5, 3, 9, -1},    // below the picture
    };
    for (const auto& t : cases) {
        // -1 cannot be an average of bytes, so finding it afterwards proves that the call wrote
        // nothing.
        int32_t blue = -1, green = -1, red = -1;
        averageBlock(image, t.x0, t.y0, t.x1, t.y1, blue, green, red);
        EXPECT_EQ(blue, t.blue) << t.x0 << "," << t.y0 << "," << t.x1 << "," << t.y1;
        if (t.blue >= 0) {
            EXPECT_EQ(red, 1);
        }
    }
    int32_t blue = -1, green = -1, red = -1;
    // An Image without pixels counts like an empty block and leaves the outputs unchanged.
    Image empty;
    averageBlock(empty, 0, 0, 1, 1, blue, green, red);
    EXPECT_EQ(blue, -1);
}

// ---------------------------------------------------------------- rotation mapping

// The mapping that scales destination offsets per axis into the source before
// rotating them, written out plainly; normal pictures and line mode 0 only.
void drawScaledThenRotated(const Image& picture, Image& destination, const KeyFrame& state, int32_t stageW,
                           int32_t stageH) {
    const int srcW = picture.width(), srcH = picture.height();
    const int dstW = destination.width(), dstH = destination.height();
    // 2.55f is slightly below 2.55, so amount 50 gives 127.99 and is cut to 127. With a double
    // 2.55 it could become 128 and change the blended bytes.
    const int amountByte = static_cast<int>(state.amount * static_cast<double>(2.55f) + 0.5);
    // Stage units to destination pixels, per axis: a 72-pixel row for a 64-unit stage gives 1.125.
    const double sx = static_cast<double>(dstW) / stageW, sy = static_cast<double>(dstH) / stageH;
    // A shortened pi / 180. More digits would move sample positions slightly and could change
    // bytes, so the constant has to stay as it is.
    const double theta = state.rotation * 0.0174532;
    const double cosT = exactCos(theta), sinT = exactSin(theta);
    const double w = state.width, h = state.height;
    double xs[4], ys[4];
    // Corner offsets from the centre, in order round the rectangle. Turning them gives the extent
    // of the rotated picture, which limits the scan.
    const double dxs[4] = {-w / 2, w / 2, w / 2, -w / 2}, dys[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int i = 0; i < 4; ++i) {
        xs[i] = state.x + cosT * dxs[i] - sinT * dys[i];
        ys[i] = state.y + sinT * dxs[i] + cosT * dys[i];
    }
    const double minX = std::fmin(std::fmin(xs[0], xs[1]), std::fmin(xs[2], xs[3])) * sx;
    const double maxX = std::fmax(std::fmax(xs[0], xs[1]), std::fmax(xs[2], xs[3])) * sx;
    const double minY = std::fmin(std::fmin(ys[0], ys[1]), std::fmin(ys[2], ys[3])) * sy;
    const double maxY = std::fmax(std::fmax(ys[0], ys[1]), std::fmax(ys[2], ys[3])) * sy;
    // W and H are the unrotated picture's size in destination pixels, L and T its left and top
    // edge.
    const double W = w * sx, H = h * sy, L = state.x * sx - W / 2, T = state.y * sy - H / 2;
    // su and sv are source pixels per destination pixel. One column to the right moves the sample
    // by du and dv; scaling before turning is what distorts a picture whose proportions differ
    // from its source.
    const double su = srcW / W, sv = srcH / H, du = su * cosT, dv = -su * sinT;
    const int firstCol = minX < 0 ? 0 : static_cast<int>(minX);
    // One stage unit is added past the right edge and the result capped at the destination's
    // width, so pixels on the border are visited; the sample test below drops those that miss the
    // source.
    const double colEnd = std::fmin(maxX + sx, dstW);
    const int firstLine = minY < 0 ? 0 : static_cast<int>(minY);
    const int lineEnd = static_cast<int>(std::fmin(maxY + sy, dstH));
    // The share of the first column that lies inside the picture. At a whole minX this is 1, not
    // 0, which is why the first column samples u = 1.
    const double phiX = 1 - std::fabs(minX - std::trunc(minX));
    const double Xa = su * phiX - srcW / 2.0 + std::trunc(std::trunc(minX - L) * su);
    // Turns about the middle of the source: Xa is the first column's distance from it, and P1 and
    // P2 are that column's share of u and v.
    const double P1 = srcW / 2.0 + cosT * Xa, P2 = srcH / 2.0 - sinT * Xa;
    const double Q = std::trunc(std::trunc(minY - T) * sv);
    double R0 = 1 - (minY - std::trunc(minY));
    // Lines above the frame are skipped, not drawn, so the source position is moved on by their
    // number times sv.
    if (minY < 0) R0 += sv * -minY;
    // The distance to the second sample across and down. Shrinking by 3 gives 3 across but 1 down,
    // since the vertical step uses half the ratio; neither falls below 1.
    const int stepX = std::max(1, static_cast<int>(std::fabs(su)));
    const int stepY = std::max(1, static_cast<int>(std::fabs(0.5 * sv)));
    for (int r = firstLine; r < lineEnd; ++r) {
        const double Y = R0 + sv * (r - firstLine) - srcH / 2.0 + Q;
        double u = sinT * Y + P1, v = cosT * Y + P2;
        // Makes up for the columns left of the frame: with minX = -2.5 the sample starts 2.5 steps
        // further along the row.
        if (minX < 0) {
            u += du * -minX;
            v += dv * -minX;
        }
        for (int c = firstCol; c < colEnd; ++c, u += du, v += dv) {
            // Skipped pixels still advance u and v through the loop header. The upper limits leave
            // room for the second sample.
            if (!(u >= 0 && u <= srcW - stepX && v >= 0 && v <= srcH - stepY)) continue;
            // j is counted from the bottom, so a whole v picks the row above: with srcH 10, v = 1
            // gives row 0 and v = 1.5 gives row 1. At v = 0 it would be -1, which j1 lifts to 0.
            const int i = static_cast<int>(u), j = srcH - 1 - static_cast<int>(srcH - v);
            const int i2 = std::min(i + stepX, srcW - 1), j1 = std::max(j, 0), j2 = std::min(j + stepY, srcH - 1);
            const double fx = u - i, fy = v - static_cast<int>(v);
            int value[4];
            for (int k = 0; k < 4; ++k) {
                // Blends across on both rows by fx, then between the rows by fy. The alpha goes
                // through the same steps, so soft source edges stay soft.
                const double top = at(picture, i, j1)[k] + (at(picture, i2, j1)[k] - at(picture, i, j1)[k]) * fx;
                const double bottom = at(picture, i, j2)[k] + (at(picture, i2, j2)[k] - at(picture, i, j2)[k]) * fx;
                value[k] = static_cast<int>(top + (bottom - top) * fy) & 0xFF;
            }
            const int A = (value[3] * (255 - amountByte)) >> 8;
            uint8_t* d = at(destination, c, r);
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((value[k] * A + d[k] * (255 - A)) >> 8);
            d[3] = 255;
        }
    }
}


TEST(CompositorRotation, ProportionalPicturesKeepTheirBytes) {
    struct Case {
        int srcW, srcH, dstW, dstH, stageW, stageH;
        KeyFrame state;
    };
    // The shown sizes keep the source's own proportions, as 16 x 8 shown at 32 x 16, so scaling
    // before or after the turn is meant to give the same bytes.
    const Case cases[] = {
        {16, 8, 64, 48, 64, 48, key(31.3f, 22.7f, 32, 16, 30, 20)},
        {16, 8, 64, 48, 64, 48, key(31.3f, 22.7f, 12, 6, -117.5f, 0)},
        {10, 10, 72, 48, 64, 48, key(20, 20, 30, 30, 45, 50)},          // destination wider than the stage
        {12, 20, 40, 60, 64, 48, key(5.5f, 40.25f, 24, 40, 200, 0)},    // partly off the left and bottom
        {8, 8, 32, 32, 32, 32, key(3.4f, 2.1f, 20, 20, 10, 0)},         // off the left and top
        {9, 7, 50, 50, 50, 50, key(25, 25, 90, 70, 3, 0)},              // larger than the frame
        {6, 6, 30, 30, 30, 30, key(15, 15, 3, 3, 63, 0)},               // shrunken
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.srcW << "x" << t.srcH << " rotation " << t.state.rotation);
        Image picture, original, expected, actual;
        makeTexture(picture, t.srcW, t.srcH);
        // Original, expected and actual start from the same texture, so remaining differences come
        // from the drawing alone.
        makeTexture(original, t.dstW, t.dstH);
        makeTexture(expected, t.dstW, t.dstH);
        makeTexture(actual, t.dstW, t.dstH);
        drawScaledThenRotated(picture, expected, t.state, t.stageW, t.stageH);
        compositePicture(picture, actual, t.state, effectNormal, 0, 0, t.stageW, t.stageH);
        // Guards against an empty agreement in which neither version drew a pixel.
        EXPECT_GT(changedPixels(expected, original), 0);
        EXPECT_TRUE(bytesOf(expected) == bytesOf(actual));
    }
}

// Pixels drawn outside the rotated rectangle or left alone well inside it, allowing
// two pixels at the borders for the scan's whole-pixel steps.
int misplacedPixels(const Image& drawn, const Image& original, double cx, double cy, double w, double h,
                    double degrees) {
    const double theta = degrees * 0.0174532, c = exactCos(theta), s = exactSin(theta);
    int wrong = 0;
    for (int r = 0; r < drawn.height(); ++r)
        for (int col = 0; col < drawn.width(); ++col) {
            // Measures from the pixel's middle, hence the added half. Turning back by the same
            // angle makes the rectangle upright, so its sides can be tested separately.
            const double dx = col + 0.5 - cx, dy = r + 0.5 - cy;
            const double lx = c * dx + s * dy, ly = -s * dx + c * dy;  // back into the picture's axes
            const bool changed = !(pixelAt(drawn, col, r) == pixelAt(original, col, r));
            // Negative means inside that pair of sides, positive outside; a pixel counts as inside
            // when both are negative.
            const double mx = std::fabs(lx) - w / 2, my = std::fabs(ly) - h / 2;
            if ((mx < -2 && my < -2 && !changed) || ((mx > 2 || my > 2) && changed)) ++wrong;
        }
    return wrong;
}

TEST(CompositorRotation, OtherProportionsStayATrueRotatedRectangle) {
    // A 60 x 24 image shown as a 20 x 20 square, turned 30 degrees. The scan puts a
    // picture about one pixel up and left of its centre.
    Image picture, original, drawn, sheared;
    makeImage(picture, 60, 24, {250, 250, 250, 255});
    makeImage(original, 40, 40, {0, 0, 0, 0});
    makeImage(drawn, 40, 40, {0, 0, 0, 0});
    makeImage(sheared, 40, 40, {0, 0, 0, 0});
    const KeyFrame state = key(20, 20, 20, 20, 30);
    compositePicture(picture, drawn, state, effectNormal, 0, 0, 40, 40);
    // The centre given is 19, 19 although the state says 20, 20, to match the one-pixel shift of
    // the scan.
    EXPECT_EQ(misplacedPixels(drawn, original, 19, 19, 20, 20, 30), 0);
    // The fixture does show the fault: scaling first shears the square.
    drawScaledThenRotated(picture, sheared, state, 40, 40);
    // Proves that the measure can tell a distorted square from a true one; without it a zero above
    // might just mean that the measure is blind.
    EXPECT_GT(misplacedPixels(sheared, original, 19, 19, 20, 20, 30), 40);
}

uint32_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint32_t hash = 2166136261u;
    // The order of bytes matters to the result, so moved pixels show as well as changed ones. The
    // unsigned product wraps at 32 bits, which the hash relies on.
    for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
    return hash;
}

TEST(CompositorRotation, BothTargetsRenderTheSameBytes) {
    // Rotated, scaled and fractional states through every kind; the fingerprints are
    // those of the Linux build, and the Windows build must give the same ones.
    struct Case {
        int32_t effect, lineMode;
        KeyFrame state;
        uint32_t fingerprint;
    };
    const Case cases[] = {
        {effectNormal, 0, key(30.7f, 21.2f, 37.3f, 25.1f, 33.3f, 17), 3441435453u},
        {effectNormal, 110, key(28.1f, 24.9f, 51, 13.5f, -71.9f, 0), 2143494841u},
        {effectBlur, 0, key(33.3f, 22.2f, 30, 30, 12.5f, 100), 1555251390u},
        {effectPixelate, 111, key(33.3f, 22.2f, 30, 30, 12.5f, 80), 3203873272u},
        {effectDarken, 0, key(20.5f, 20.5f, 44, 18, 200, 60), 1371865328u},
        {effectLighten, 0, key(40, 10, 44, 18, 95, 60), 2292687982u},
        {effectTint, 0, key(32, 24, 64, 48, 1.5f, 100), 4006132944u},
        {effectNoColour, 0, key(10.25f, 30.75f, 25, 40, -15, 45), 185128031u},
    };
    for (const Case& t : cases) {
        Image picture, destination, original;
        makeTexture(picture, 19, 13);
        // Field modes get 24 rows for the 48-line stage. The width of 72 against a stage of 64
        // adds a fractional horizontal scale.
        makeTexture(destination, 72, t.lineMode ? 24 : 48);
        makeTexture(original, 72, t.lineMode ? 24 : 48);
        compositePicture(picture, destination, t.state, t.effect, 0x40C0F0, t.lineMode, 64, 48);
        SCOPED_TRACE(testing::Message() << "effect " << t.effect << " rotation " << t.state.rotation);
        // Makes sure the fingerprint below stands for a real drawing and not for an untouched
        // texture.
        EXPECT_GT(changedPixels(destination, original), 100);
        EXPECT_EQ(fnv1a(bytesOf(destination)), t.fingerprint);
    }
}

// ---------------------------------------------------------------- safety

constexpr float inf = std::numeric_limits<float>::infinity();
// Comparisons with NaN are false, so a check written as "refuse if too large" would let it
// through.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// Close to the largest float: doubling it overflows to infinity.
constexpr float huge = 3.0e38f;
// Below the smallest normal float, but not zero: it passes a test for zero, yet dividing by it
// overflows a float.
constexpr float tiny = 1.0e-44f;

// Runs every effect over a destination whose spare bytes beyond the last row hold a
// sentinel; the sanitizer build catches reads and writes outside the blocks.
void runEverywhere(const Image& picture, Image& destination, const KeyFrame& state, int32_t lineMode,
                   int32_t stageW, int32_t stageH, bool mustNotDraw) {
    // Includes the values -5 and 7000, which are no named effects, to cover the selection of a
    // brush as well. The destination is not reset, so later effects work on what earlier ones
    // drew.
    const int32_t effects[] = {effectNormal, -5, effectBlur, effectPixelate, effectDarken,
                               effectLighten, effectTint, effectNoColour, 7000};
    for (int32_t effect : effects) {
        std::vector<uint8_t> before;
        uint8_t* spare = nullptr;
        if (destination.pixels) {
            before = bytesOf(destination);
            spare = destination.pixels + before.size();
            // Writes behind rowBytes x height, so the Image's block must hold at least four bytes
            // more than its rows.
            std::memset(spare, 0xA5, 4);
        }
        compositePicture(picture, destination, state, effect, 0x123456, lineMode, stageW, stageH);
        // Without pixels there is nothing to compare; the call merely has to return.
        if (!spare) continue;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(spare[k], 0xA5) << "effect " << effect;
        if (mustNotDraw) {
            EXPECT_TRUE(before == bytesOf(destination)) << "effect " << effect;
        }
    }
}

TEST(CompositorSafety, GarbageStatesDrawNothing) {
    const KeyFrame states[] = {
        key(nan, 8, 8, 8),        key(8, nan, 8, 8),  key(8, 8, nan, 8),     key(8, 8, 8, nan),
        key(8, 8, 8, 8, nan),     key(8, 8, 8, 8, 0, nan), key(inf, 8, 8, 8), key(8, -inf, 8, 8),
        key(8, 8, inf, 8),        key(8, 8, 8, -inf), key(8, 8, 8, 8, inf), key(8, 8, 8, 8, 0, -inf),
        key(8, 8, 0, 8),          key(8, 8, 8, 0),    key(8, 8, 0, 0, 45),   key(huge, huge, 8, 8),
        key(-huge, 8, 8, 8),      key(8, 8, tiny, tiny), key(8, 8, -tiny, 8, 30),
    };
    for (const KeyFrame& state : states) {
        SCOPED_TRACE(testing::Message() << state.x << " " << state.y << " " << state.width << " " << state.height
                                        << " " << state.rotation << " " << state.amount);
        Image picture, destination;
        makeTexture(picture, 5, 3);
        // 17 x 9 against a stage of 16 x 8 gives uneven scales on both axes.
        makeTexture(destination, 17, 9);
        runEverywhere(picture, destination, state, 0, 16, 8, true);
    }
}

TEST(CompositorSafety, ExtremeStatesStayInBounds) {
    // These are finite and nonzero in size, so drawing is allowed and the results are not
    // compared; what counts is that the bytes behind the block stay intact.
    const KeyFrame states[] = {
        key(8, 4, huge, huge),        key(8, 4, -huge, huge, 33),  key(8, 4, huge, tiny),
        key(8, 4, 16, 8, huge),       key(8, 4, 16, 8, -huge),     key(8, 4, 16, 8, 1e9f),
        key(8, 4, 16, 8, 45, 1e30f),  key(8, 4, 16, 8, 45, -1e30f), key(8, 4, -16, -8, 200, 50),
        key(-3, -2, 40, 30, 77, 100), key(15.9f, 7.9f, 2, 2, 13, 0), key(1e7f, -1e7f, 3e7f, 3e7f, 45),
        key(8, 4, 1e-3f, 1e-3f),      key(8, 4, 0.6f, 0.6f, 300),   key(8, 4, 1e6f, 0.5f, 89.9f),
    };
    struct Frame {
        int srcW, srcH, dstW, dstH, stageW, stageH;
        int32_t lineMode;
    };
    // The row counts do not always suit the line mode: mode 110 meets both nine rows and one for
    // an eight-line stage. A stage of 2000000000 makes the scale almost zero, and one of 1 makes
    // it large.
    const Frame frames[] = {
        {5, 3, 17, 9, 16, 8, 0},   {5, 3, 17, 9, 16, 8, 110}, {5, 3, 17, 4, 16, 8, 111},
        {1, 1, 17, 9, 16, 8, 0},   {5, 3, 1, 1, 16, 8, 0},    {1, 1, 1, 1, 1, 1, 0},
        {5, 3, 7, 1, 16, 8, 110},  {5, 3, 7, 1, 16, 8, 111},  {1, 1, 1, 1, 1, 1, 111},
        {5, 3, 17, 9, 1, 1, 0},    {5, 3, 17, 9, 2000000000, 2000000000, 0}, {5, 3, 17, 9, 16, 8, 999},
        {300, 2, 3, 300, 16, 8, 0},
    };
    // 13 frames with 15 states and 9 effects make 1755 calls.
    for (const Frame& f : frames)
        for (const KeyFrame& state : states) {
            SCOPED_TRACE(testing::Message() << f.srcW << "x" << f.srcH << " into " << f.dstW << "x" << f.dstH
                                            << " mode " << f.lineMode << " state " << state.x << " " << state.y
                                            << " " << state.width << " " << state.height << " "
                                            << state.rotation << " " << state.amount);
            Image picture, destination;
            makeTexture(picture, f.srcW, f.srcH);
            makeTexture(destination, f.dstW, f.dstH);
            runEverywhere(picture, destination, state, f.lineMode, f.stageW, f.stageH, false);
        }
}

TEST(CompositorSafety, RefusedInputsDrawNothing) {
    Image picture, destination, empty, paletted;
    makeTexture(picture, 5, 3);
    makeTexture(destination, 16, 8);
    ASSERT_TRUE(paletted.allocate(16, 8, 8));
    const KeyFrame state = key(8, 4, 16, 8, 10, 20);
    struct Case {
        const char* name;
        int32_t lineMode, stageW, stageH;
    };
    // Modes -1 and 1000 lie just outside the range whose upper end, 999, is used in the frames
    // above. The lowest int is written as a difference because 2147483648 does not fit an int
    // before the minus applies.
    const Case cases[] = {{"negative line mode", -1, 16, 8},      {"line mode 1000", 1000, 16, 8},
                          {"huge line mode", 2147483647, 16, 8},  {"lowest line mode", -2147483647 - 1, 16, 8},
                          {"zero stage width", 0, 0, 8},          {"negative stage height", 0, 16, -8}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        runEverywhere(picture, destination, state, t.lineMode, t.stageW, t.stageH, true);
    }
    // An Image without pixels is refused on either side, and so is an 8-bit source.
    runEverywhere(empty, destination, state, 0, 16, 8, true);
    runEverywhere(picture, empty, state, 0, 16, 8, true);
    runEverywhere(paletted, destination, state, 0, 16, 8, true);
    const std::vector<uint8_t> before = bytesOf(paletted);
    // An 8-bit Image as the target: its rows hold one byte per pixel, so writing four per pixel
    // would run past them.
    compositePicture(picture, paletted, state, effectNormal, 0, 0, 16, 8);
    EXPECT_TRUE(before == bytesOf(paletted));
}

}  // namespace
