// A second, independent reading of the rendering rules: ease-word boundaries and
// curve limiter cases for the interpolation, and the compositor compared byte for
// byte with a plain, unoptimised statement of its rules for every effect and line mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/compositor.h"
#include "engine/exact_trig.h"
#include "engine/image.h"
#include "engine/interpolation.h"
#include "tests/test_keys.h"

namespace {

// ---------------------------------------------------------------- interpolation

// One key whose word x carries the value; every other word is zero.
KeyFrame keyAt(int32_t frame, float x, float ease = 0) {
    KeyFrame k{};
    k.frame = frame, k.x = x, k.ease = ease;
    return k;
}

double xAt(const std::vector<KeyFrame>& keys, int32_t frame, bool half = false) {
    return interpolateTrack(int32_t(keys.size()), keys.data(), wordX, frame, half, modeCurve);
}

TEST(RenderReviewInterpolation, EaseWordKindChangesAtNineHundred) {
    // Frame 5 of keys 0: 100 and 30: 200 with the ease word on the first key, read as
    // the whole number S. The kind is trunc((S - 900) x 0.001), so each thousand's last
    // hundred already selects the next kind with a speed of 900 or more; an odd S
    // draws a straight line.
    const struct {
        float ease;
        double expected;
    } cases[] = {
        {1, 106.7264492254258},      // In & Out, speed 1, straight
        {899, 141.45977123800805},   // In & Out, speed 899, straight
        {1899, 141.45977123800805},  // still In & Out
        {1900, 175.08983718908155},  // In, speed 900, curve
        {2899, 178.64942809502003},  // In, speed 899, straight
        {2900, 100.35623515300885},  // Out, speed 900, curve
        {3899, 104.27011438099599},  // Out, speed 899, straight
        {3900, 105.0925925925926},   // None: the plain cubic at t = 1/6
        {4900, 105.0925925925926},   // no known kind: also uniform
    };
    for (const auto& c : cases) {
        const std::vector<KeyFrame> keys{keyAt(0, 100, c.ease), keyAt(30, 200)};
        EXPECT_NEAR(xAt(keys, 5), c.expected, 1e-9) << "ease word " << c.ease;
    }
}

TEST(RenderReviewInterpolation, EaseWordBelowOneKeepsTheDefaults) {
    // On the first of three keys the default is "In"; a word of 0.75 counts as 0 and
    // keeps it, where "In & Out" at speed 0 would ease both ends of the interval.
    const float words[] = {0, 0.75f, 1000};
    double values[3];
    for (int i = 0; i < 3; ++i) {
        const std::vector<KeyFrame> keys{keyAt(0, 100, words[i]), keyAt(30, 200), keyAt(60, 150)};
        values[i] = xAt(keys, 25);
    }
    EXPECT_EQ(values[1], values[0]);
    EXPECT_NE(values[2], values[0]);
}

TEST(RenderReviewInterpolation, LimiterAndCarriedSlopes) {
    // A first interval without change measures 0 (not 1): its end tangent vanishes
    // and it stays flat, while the next interval starts from that zero slope.
    const std::vector<KeyFrame> flatStart{keyAt(0, 100), keyAt(10, 100), keyAt(20, 200)};
    // Five keys with uneven changes: the limiter cuts the tangents at keys 1 and 3,
    // each middle interval starts with the slope the previous one ended with.
    const std::vector<KeyFrame> uneven{keyAt(0, 0), keyAt(10, 100), keyAt(20, 110), keyAt(40, 400), keyAt(50, 390)};
    const struct {
        const char* name;
        const std::vector<KeyFrame>* keys;
        int32_t frame;
        bool half;
        double expected;
    } cases[] = {
        {"flat first interval", &flatStart, 5, false, 100.0},
        {"after a flat interval", &flatStart, 15, false, 164.64013663790774},
        {"uneven, first", &uneven, 5, false, 19.713832988627544},
        {"uneven, second", &uneven, 15, false, 105.1228448275862},
        {"uneven, third", &uneven, 30, false, 255.1293103448276},
        {"uneven, last", &uneven, 45, false, 394.41467495949917},
        {"uneven, last, half frame", &uneven, 44, true, 395.4600498674595},
    };
    for (const auto& c : cases) EXPECT_NEAR(xAt(*c.keys, c.frame, c.half), c.expected, 1e-9) << c.name;
}

// ---------------------------------------------------------------- compositor

uint8_t* pixelFromTop(const Image& image, int32_t column, int32_t row) {
    return image.pixels + static_cast<size_t>(image.height() - 1 - row) * image.rowBytes() + 4 * column;
}

void fillTexture(Image& image, int32_t width, int32_t height, int32_t seed) {
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c) {
            uint8_t* p = pixelFromTop(image, c, r);
            p[0] = uint8_t(c * 41 + r * 7 + seed);
            p[1] = uint8_t(c * 3 + r * 53 + 2 * seed);
            p[2] = uint8_t((c ^ r) * 19 + seed);
            p[3] = uint8_t(c * 23 + r * 31 + 3 * seed);
        }
}

std::vector<uint8_t> allBytes(const Image& image) {
    return std::vector<uint8_t>(image.pixels, image.pixels + static_cast<size_t>(image.rowBytes()) * image.height());
}

// The compositor's rules written out the slow way for pictures shown with their
// image's proportions: every source position computed afresh from the line's start
// and the column's distance to the first one, every block average summed anew.
// Only the accumulation of the source position along a line is kept as the rules
// ask (a running sum, not a product), since that rounding is part of the output.
void plainComposite(const Image& src, Image& dst, const KeyFrame& s, int32_t effect, uint32_t tint,
                    int32_t lineMode, int32_t stageW, int32_t stageH) {
    const int32_t srcW = src.width(), srcH = src.height(), dstW = dst.width(), dstH = dst.height();
    // Exact in double: a float times a float constant plus one half.
    const int32_t amountByte = int32_t(double(s.amount) * double(2.55f) + 0.5);
    const int32_t rowFactor = lineMode / 100 + 1;
    const bool field = (lineMode / 10) % 10 == 1;
    const double sx = double(dstW) / stageW, sy = double(dstH * rowFactor) / stageH;
    const double theta = s.rotation * 0.0174532, cs = exactCos(theta), sn = exactSin(theta);
    const double x = s.x, y = s.y, w = s.width, h = s.height;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (double dx : {-w / 2, w / 2})
        for (double dy : {-h / 2, h / 2}) {
            minX = std::fmin(minX, x + cs * dx - sn * dy);
            maxX = std::fmax(maxX, x + cs * dx - sn * dy);
            minY = std::fmin(minY, y + sn * dx + cs * dy);
            maxY = std::fmax(maxY, y + sn * dx + cs * dy);
        }
    minX *= sx, maxX *= sx, minY *= sy, maxY *= sy;
    const double W = w * sx, H = h * sy, L = x * sx - W / 2, T = y * sy - H / 2;
    const double su = srcW / W, sv = srcH / H, du = su * cs, dv = -su * sn;
    const int32_t firstCol = minX < 0 ? 0 : int32_t(minX);
    const double colEnd = std::fmin(maxX + sx, double(dstW));
    const int32_t firstLine = minY < 0 ? 0 : int32_t(minY);
    const double lineLimit = std::fmin(maxY + sy, double(dstH * rowFactor));
    const int32_t lineEnd = int32_t(lineLimit);
    const double phi = 1 - std::fabs(minX - std::trunc(minX));
    const double Xa = su * phi - srcW / 2.0 + std::trunc(std::trunc(minX - L) * su);
    const double P1 = srcW / 2.0 + cs * Xa, P2 = srcH / 2.0 - sn * Xa;
    const double Q = std::trunc(std::trunc(minY - T) * sv);
    const double R0 = 1 - (minY - std::trunc(minY)) + (minY < 0 ? sv * -minY : 0.0);
    const int32_t stepX = std::fabs(su) < 1 ? 1 : int32_t(std::fabs(su));
    const int32_t stepY = std::fabs(0.5 * sv) < 1 ? 1 : int32_t(std::fabs(0.5 * sv));
    const int32_t R = amountByte / 16, cell = 3 * R / 2;
    const int32_t right = int32_t(colEnd), bottom = int32_t(lineLimit / rowFactor);
    const int32_t tints[3] = {int32_t(tint >> 16 & 255), int32_t(tint >> 8 & 255), int32_t(tint & 255)};

    auto sourceAt = [&](int32_t column, int32_t row, int k) {
        column = column > srcW - 1 ? srcW - 1 : column;
        row = row < 0 ? 0 : (row > srcH - 1 ? srcH - 1 : row);
        return int32_t(pixelFromTop(src, column, row)[k]);
    };
    auto sample = [&](double u, double v, int k) {
        const int32_t i = int32_t(u), j = srcH - 1 - int32_t(srcH - v);
        const double fx = u - int32_t(u), fy = v - int32_t(v);
        const double top = sourceAt(i, j, k) + (sourceAt(i + stepX, j, k) - sourceAt(i, j, k)) * fx;
        const double low = sourceAt(i, j + stepY, k) + (sourceAt(i + stepX, j + stepY, k) - sourceAt(i, j + stepY, k)) * fx;
        return int32_t(top + (low - top) * fy) & 255;
    };
    auto lum = [](const uint8_t* p) {
        return int32_t(double(0.11f) * p[0] + double(0.59f) * p[1] + double(0.3f) * p[2]) & 255;
    };

    for (int32_t r = firstLine; r < lineEnd; ++r) {
        if (field && (r & 1) == lineMode % 10) continue;
        const double Y = R0 + sv * (r - firstLine) - srcH / 2.0 + Q;
        double u = sn * Y + P1, v = cs * Y + P2;
        if (minX < 0) u += du * -minX, v += dv * -minX;
        for (int32_t c = firstCol; c < colEnd; ++c, u += du, v += dv) {
            if (!(u >= 0 && u <= srcW - stepX && v >= 0 && v <= srcH - stepY)) continue;
            const int32_t row = r / rowFactor;
            uint8_t* D = pixelFromTop(dst, c, row);
            const int32_t a = sample(u, v, 3);
            auto blendTo = [&](const int32_t* target, int32_t weight) {
                for (int k = 0; k < 3; ++k) D[k] = uint8_t((target[k] * weight + D[k] * (255 - weight)) >> 8);
            };
            int32_t target[3] = {D[0], D[1], D[2]};
            if (effect < 1000) {
                const int32_t A = (a * (255 - amountByte)) >> 8;
                const int32_t S[3] = {sample(u, v, 0), sample(u, v, 1), sample(u, v, 2)};
                blendTo(S, A);
                D[3] = 255;
            } else if (effect < 2000) {
                int32_t x0 = c - R, y0 = row - R;
                const int32_t x1 = c + R < right ? c + R : right, y1 = row + R < bottom ? row + R : bottom;
                x0 = x0 < 0 ? 0 : x0, y0 = y0 < 0 ? 0 : y0;
                if ((x1 - x0) * (y1 - y0) > 0) {
                    int32_t sum[3] = {0, 0, 0};
                    for (int32_t yy = y0; yy < y1; ++yy)
                        for (int32_t xx = x0; xx < x1; ++xx)
                            for (int k = 0; k < 3; ++k) sum[k] += pixelFromTop(dst, xx, yy)[k];
                    for (int k = 0; k < 3; ++k) target[k] = sum[k] / ((x1 - x0) * (y1 - y0));
                }
                blendTo(target, a);
            } else if (effect < 3000) {
                if (cell == 0) continue;
                const uint8_t* o = pixelFromTop(dst, c - c % cell, (r - r % cell) / rowFactor);
                for (int k = 0; k < 3; ++k) target[k] = o[k];
                blendTo(target, a);
            } else if (effect < 4000) {
                const int32_t f = 255 - ((a * amountByte) >> 8);
                for (int k = 0; k < 3; ++k) D[k] = uint8_t((D[k] * f) >> 8);
            } else if (effect < 5000) {
                for (int k = 0; k < 3; ++k) target[k] = D[k] + amountByte < 232 ? D[k] + amountByte : 232;
                blendTo(target, a);
            } else if (effect < 6000) {
                const int32_t g = lum(D);
                for (int k = 0; k < 3; ++k) target[k] = (g * tints[k]) >> 8;
                blendTo(target, (a * amountByte) >> 8);
            } else if (effect < 7000) {
                const int32_t g = lum(D);
                for (int k = 0; k < 3; ++k) target[k] = g;
                blendTo(target, (a * amountByte) >> 8);
            }
        }
    }
}

KeyFrame stateOf(float x, float y, float w, float h, float rotation, float amount) {
    return testKey(0, x, y, w, h, rotation, amount);
}

TEST(RenderReviewCompositor, MatchesAPlainReadingOfTheRules) {
    // Every source is 18 x 12 and every picture is shown at 3 : 2, so rotating before
    // or after scaling gives the same mapping.
    const struct {
        const char* name;
        KeyFrame state;
    } states[] = {
        {"unrotated, fractional place and size", stateOf(30.3f, 21.7f, 27, 18, 0, 0)},
        // Every other line samples a whole v, which reads the display row above it.
        {"unrotated, whole source rows", stateOf(32, 24, 36, 24, 0, 20)},
        {"enlarged, turned", stateOf(33.6f, 23.1f, 45, 30, 23.5f, 30)},
        {"shrunken, turned back", stateOf(26.2f, 19.9f, 10.5f, 7, -48, 60)},
        {"squeezed to a quarter: wider footprints", stateOf(20.3f, 30.6f, 4.5f, 3, 33, 10)},
        {"upside down", stateOf(31, 25, 36, 24, 180, 100)},
        {"off the left and top", stateOf(4.4f, 3.3f, 30, 20, 12, 45)},
        {"off the right and bottom", stateOf(60.5f, 44.5f, 24, 16, -100, 80)},
    };
    const int32_t effects[] = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000};
    const int32_t lineModes[] = {0, 110, 111};
    for (const auto& s : states)
        for (int32_t effect : effects)
            for (int32_t lineMode : lineModes) {
                SCOPED_TRACE(testing::Message() << s.name << ", effect " << effect << ", line mode " << lineMode);
                Image picture, expected, actual;
                fillTexture(picture, 18, 12, 5);
                // A destination wider than the stage, one field tall for the field modes.
                const int32_t dstH = lineMode ? 24 : 48;
                fillTexture(expected, 72, dstH, 11);
                fillTexture(actual, 72, dstH, 11);
                plainComposite(picture, expected, s.state, effect, 0x30A0F8, lineMode, 64, 48);
                EXPECT_EQ(compositePicture(picture, actual, s.state, effect, 0x30A0F8, lineMode, 64, 48), 1);
                EXPECT_TRUE(allBytes(expected) == allBytes(actual));
                // Only kind 7000 and pixelate without cells leave the frame as it was.
                Image original;
                fillTexture(original, 72, dstH, 11);
                const bool untouched = effect == 7000 || (effect == 2000 && s.state.amount < 7);
                EXPECT_EQ(allBytes(actual) == allBytes(original), untouched);
            }
}

TEST(RenderReviewCompositor, UnrotatedPictureFollowsTheShortForm) {
    // An 8 x 4 picture shown twice its size with its corner at (4.25, 5.75): without
    // rotation the source position is u = s_u (c - L + 1) and
    // v = s_v (r - floor T) + 1 - (T - floor T), here u = c / 2 - 1.625 and
    // v = r / 2 - 2.25 (all exact in binary). Pixels are drawn where
    // 0 <= u <= 7 and 0 <= v <= 3: columns 4 to 17 and lines 5 to 10.
    Image picture, destination;
    ASSERT_TRUE(picture.allocate(8, 4, 32));
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            uint8_t* p = pixelFromTop(picture, c, r);
            p[0] = uint8_t(20 * c), p[1] = uint8_t(60 * r), p[2] = uint8_t(c * c + 9 * r), p[3] = 255;
        }
    ASSERT_TRUE(destination.allocate(24, 16, 32));
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 24; ++c) std::memcpy(pixelFromTop(destination, c, r), "\x10\x10\x10\x05", 4);
    ASSERT_EQ(compositePicture(picture, destination, stateOf(12.25f, 9.75f, 16, 8, 0, 0), 0, 0, 0, 24, 16), 1);
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 24; ++c) {
            const double u = c / 2.0 - 1.625, v = r / 2.0 - 2.25;
            const uint8_t* got = pixelFromTop(destination, c, r);
            if (!(u >= 0 && u <= 7 && v >= 0 && v <= 3)) {
                EXPECT_EQ(got[3], 5) << "column " << c << " line " << r << " is outside the picture";
                continue;
            }
            // A whole v reads display row v - 1 with weight 0 for row v.
            const int32_t i = int32_t(u), j = int32_t(std::ceil(v)) - 1;
            const double fx = u - i, fy = v - std::floor(v);
            for (int k = 0; k < 3; ++k) {
                auto P = [&](int32_t col, int32_t row) {
                    col = col > 7 ? 7 : col;
                    row = row < 0 ? 0 : (row > 3 ? 3 : row);
                    return double(pixelFromTop(picture, col, row)[k]);
                };
                const double top = P(i, j) + (P(i + 1, j) - P(i, j)) * fx;
                const double low = P(i, j + 1) + (P(i + 1, j + 1) - P(i, j + 1)) * fx;
                const int32_t S = int32_t(top + (low - top) * fy);
                EXPECT_EQ(got[k], (S * 254 + 16) >> 8) << "column " << c << " line " << r << " channel " << k;
            }
            EXPECT_EQ(got[3], 255);
        }
}

TEST(RenderReviewCompositor, GreyLevelUsesSinglePrecisionWeights) {
    // 0.11f x 100 is 10.99999994, so the grey level of blue 100 alone is 10, where
    // double weights would give 11. Amount 100 gives k = (255 x 255) >> 8 = 254.
    const struct {
        const char* name;
        int32_t effect;
        uint32_t tint;
        uint8_t expected[3];  // blue, green, red of (100, 0, 0) under an opaque mask
    } cases[] = {
        {"no colour", 6000, 0, {10, 9, 9}},                // (10 x 254 + D) >> 8
        {"tint, white", 5000, 0xFFFFFF, {9, 8, 8}},       // new = (10 x 255) >> 8 = 9
        {"tint, blue only", 5000, 0xFF0000, {9, 0, 0}},
    };
    for (const auto& c : cases) {
        Image mask, destination;
        ASSERT_TRUE(mask.allocate(4, 4, 32));
        std::memset(mask.pixels, 255, size_t(mask.rowBytes()) * 4);
        ASSERT_TRUE(destination.allocate(4, 4, 32));
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t col = 0; col < 4; ++col) std::memcpy(pixelFromTop(destination, col, r), "\x64\0\0\x21", 4);
        compositePicture(mask, destination, stateOf(2, 2, 4, 4, 0, 100), c.effect, c.tint, 0, 4, 4);
        const uint8_t* p = pixelFromTop(destination, 1, 1);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
                  (std::vector<int>{c.expected[0], c.expected[1], c.expected[2], 0x21}))
            << c.name;
    }
}

TEST(RenderReviewCompositor, MirroredTurnedPictureFillsItsRectangle) {
    // A 20 x 20 picture with a negative width, turned 30 degrees: the pixels it draws
    // are, to within the scan's whole-pixel steps, those the unmirrored picture draws.
    Image picture;
    fillTexture(picture, 16, 16, 3);
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c) pixelFromTop(picture, c, r)[3] = 255;
    bool drawn[2][40][40];
    for (int m = 0; m < 2; ++m) {
        Image destination;
        ASSERT_TRUE(destination.allocate(40, 40, 32));
        compositePicture(picture, destination, stateOf(20, 20, m ? -20.0f : 20.0f, 20, 30, 0), 0, 0, 0, 40, 40);
        for (int32_t r = 0; r < 40; ++r)
            for (int32_t c = 0; c < 40; ++c) drawn[m][r][c] = pixelFromTop(destination, c, r)[3] == 255;
    }
    int32_t plain = 0, differing = 0;
    for (int32_t r = 0; r < 40; ++r)
        for (int32_t c = 0; c < 40; ++c) plain += drawn[0][r][c], differing += drawn[0][r][c] != drawn[1][r][c];
    EXPECT_GT(plain, 300) << differing;
    // About one pixel along part of the border (45 here); turning the mirrored picture
    // the other way inside its rectangle leaves over 100.
    EXPECT_LT(differing, 70) << plain;
}

TEST(RenderReviewCompositor, ReturnsWhetherThereIsAnythingToDrawInto) {
    Image picture, destination, empty, paletted;
    fillTexture(picture, 4, 4, 1);
    fillTexture(destination, 8, 8, 2);
    ASSERT_TRUE(paletted.allocate(8, 8, 8));
    const KeyFrame onFrame = stateOf(4, 4, 4, 4, 0, 0);
    const struct {
        const char* name;
        const Image* source;
        Image* target;
        KeyFrame state;
        int32_t effect;
        int32_t expected;
    } cases[] = {
        {"drawn", &picture, &destination, onFrame, 0, 1},
        {"brush", &picture, &destination, onFrame, 3000, 1},
        {"kind that does nothing", &picture, &destination, onFrame, 7000, 1},
        {"wholly off the frame", &picture, &destination, stateOf(-40, 4, 4, 4, 0, 0), 0, 1},
        {"state without a size", &picture, &destination, stateOf(4, 4, 0, 0, 0, 0), 0, 1},
        {"source without pixels", &empty, &destination, onFrame, 0, 0},
        {"destination without pixels", &picture, &empty, onFrame, 0, 0},
        {"brush into no pixels", &picture, &empty, onFrame, 1000, 0},
        {"destination of another depth", &picture, &paletted, onFrame, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compositePicture(*c.source, *c.target, c.state, c.effect, 0, 0, 8, 8), c.expected) << c.name;
}

}  // namespace
