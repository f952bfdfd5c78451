// The compositor's inner loops on single lines, turned and level, against the plain
// double-precision formula written out here: walks whose steps are simple fractions
// plus a small drift, so that a large share of the samples land exactly on, or within
// a hair of, a whole number, where a quicker arithmetic that rounds differently would
// truncate to another byte. Flat patches, ramps of one step and noise meet there.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/compositor_spans.h"
#include "engine/image.h"
#include "engine/pixel_path.h"
#include "tests/seeded_random.h"

namespace {

using Random = SeededRandom;

// Quarters of flat colour, one-step ramps, two-level steps and noise; alpha likewise.
void paintPatches(Image& image, Random& random, int32_t width = 48, int32_t height = 40) {
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int32_t row = 0; row < image.height(); ++row) {
        uint8_t* p = image.pixels + static_cast<size_t>(row) * image.rowBytes();
        for (int32_t c = 0; c < image.width(); ++c, p += 4) {
            const int32_t patch = (c / 12 + row / 10) % 4;
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t values[4] = {200, c + row + 10 * k, ((c + row) & 1) * 64 + 60, random.below(256)};
                p[k] = static_cast<uint8_t>(values[(patch + k) % 4]);
            }
        }
    }
}

// The plain formula for one pixel: rows from the bottom in memory, neighbours clamped
// into the picture, each channel truncated, then the normal blend.
void plainPixel(const SourceView& s, double u, double v, uint8_t* pixel, int32_t amountByte) {
    const int32_t t = static_cast<int32_t>(s.height - v);
    const uint8_t* top = s.rows + static_cast<size_t>(t < s.height - 1 ? t : s.height - 1) * s.rowBytes;
    const uint8_t* bottom = s.rows + static_cast<size_t>(t - s.stepY > 0 ? t - s.stepY : 0) * s.rowBytes;
    const int32_t i = static_cast<int32_t>(u), i2 = i + s.stepX < s.width ? i + s.stepX : s.width - 1;
    const double fx = u - i, fy = v - static_cast<int32_t>(v);
    int32_t sample[4];
    for (int32_t k = 0; k < 4; ++k) {
        const double upper = top[4 * i + k] + (static_cast<double>(top[4 * i2 + k]) - top[4 * i + k]) * fx;
        const double lower = bottom[4 * i + k] + (static_cast<double>(bottom[4 * i2 + k]) - bottom[4 * i + k]) * fx;
        sample[k] = static_cast<int32_t>(upper + (lower - upper) * fy);
    }
    const int32_t weight = (sample[3] * (255 - amountByte)) >> 8;
    for (int32_t k = 0; k < 3; ++k)
        pixel[k] = static_cast<uint8_t>((sample[k] * weight + pixel[k] * (255 - weight)) >> 8);
    pixel[3] = 255;
}

TEST(RenderSpans, LinesBesideWholeNumbersMatchThePlainFormula) {
    Random random{2024};
    Image picture;
    paintPatches(picture, random);
    const double fractions[] = {0.0, 0.125, 0.25, 0.5, 0.75, 1.0 / 3, 0.875};
    const double drifts[] = {0.0, 1e-15, -1e-15, 1e-12, -1e-12, 1e-9, -1e-9, 3e-6, -3e-6};
    const PixelPath best = bestPixelPath();
    for (int32_t path = 0; path <= static_cast<int32_t>(best); ++path) {
        usePixelPath(static_cast<PixelPath>(path));
        SCOPED_TRACE(testing::Message() << "pixel path " << pixelPathName(static_cast<PixelPath>(path)));
        for (int32_t line = 0; line < 4000; ++line) {
            const int32_t step = 1 + (line % 5 == 0);  // neighbours one or two pixels away
            const SourceView source{picture.pixels, picture.rowBytes(), picture.width(), picture.height(), step, step};
            auto pick = [&](double whole, double limit) {
                const double value = random.below(static_cast<int32_t>(whole)) + fractions[random.below(7)] +
                                     drifts[random.below(9)];
                return value < 0 ? 0.0 : (value > limit ? limit : value);
            };
            const double uMax = picture.width() - step, vMax = picture.height() - step;
            auto stepOf = [&](int32_t whole) {
                return (random.below(2) ? 1 : -1) *
                       (random.below(whole) + fractions[random.below(7)] + drifts[random.below(9)]);
            };
            const double du = stepOf(3);
            double dv = stepOf(2);
            if (line % 4 == 3) dv = 0;  // a level line: one pair of rows, fx = 0 at whole steps
            else if (dv == 0) dv = 0.125;  // a turned line
            LineWalk walk{pick(uMax, uMax), pick(vMax, vMax), du, dv, uMax, vMax};
            const int32_t amountByte = (line % 3) * 60;
            std::vector<uint8_t> produced(4 * 64), expected(4 * 64);
            for (size_t b = 0; b < produced.size(); ++b)
                produced[b] = expected[b] = static_cast<uint8_t>(random.next());
            // The plain walk: every position accumulated one after the other.
            int32_t inside = 0;
            double u = walk.u, v = walk.v;
            for (; inside < 64 && u >= 0 && u <= uMax && v >= 0 && v <= vMax; ++inside, u += du, v += dv)
                plainPixel(source, u, v, &expected[4 * inside], amountByte);
            const int32_t blended = blendRun(source, walk, produced.data(), 64, amountByte);
            ASSERT_EQ(blended, inside) << "line " << line;
            ASSERT_EQ(walk.u, u) << "line " << line;
            ASSERT_EQ(walk.v, v) << "line " << line;
            auto bytes = [](const std::vector<uint8_t>& pixels, int32_t n) {
                return testing::PrintToString(std::vector<int>(pixels.begin() + 4 * n, pixels.begin() + 4 * n + 4));
            };
            for (int32_t n = 0; n < 64; ++n)
                ASSERT_EQ(0, std::memcmp(&produced[4 * n], &expected[4 * n], 4))
                    << "line " << line << " pixel " << n << ": " << bytes(produced, n) << " against "
                    << bytes(expected, n);
        }
    }
    usePixelPath(best);
}

// Long runs whose straight line meets an edge exactly, or a hair either side of it,
// after any number of pixels: the loops may skip their tests while a run is far from
// the edges, and must still stop at the very pixel the plain walk stops at.
TEST(RenderSpans, LongRunsStopWhereThePlainWalkLeavesThePicture) {
    Random random{77};
    Image picture;
    paintPatches(picture, random, 300, 200);
    const SourceView source{picture.pixels, picture.rowBytes(), picture.width(), picture.height(), 1, 1};
    const double uMax = picture.width() - 1, vMax = picture.height() - 1;
    // Steps across and down; which coordinate meets its edge.
    const struct {
        double du, dv;
        bool acrossEnds;
    } lines[] = {{0.5, 0.25, true}, {-0.75, 0.5, true}, {1.0 / 3, -0.125, true}, {0.25, 0, true},
                 {0.125, 0.875, false}, {-0.5, -1.0 / 3, false}, {0.8660254037844386, -0.5, true}};
    const double hairs[] = {0.0, 1e-12, -1e-12, 3e-6, -3e-6};
    const PixelPath best = bestPixelPath();
    for (int32_t path = 0; path <= static_cast<int32_t>(best); ++path) {
        usePixelPath(static_cast<PixelPath>(path));
        for (const auto& line : lines)
            for (int32_t k = 5; k < 90; ++k)
                for (double hair : hairs) {
                    SCOPED_TRACE(testing::Message() << pixelPathName(static_cast<PixelPath>(path)) << " du " << line.du
                                                    << " dv " << line.dv << " edge after " << k << " hair " << hair);
                    // The ending coordinate starts k steps before its edge; the other one
                    // in the middle, where it stays.
                    double u = uMax / 2, v = vMax / 2;
                    const double d = line.acrossEnds ? line.du : line.dv, limit = line.acrossEnds ? uMax : vMax;
                    const double start = (d > 0 ? limit : 0.0) - k * d + hair;
                    (line.acrossEnds ? u : v) = start < 0 ? 0 : (start > limit ? limit : start);
                    LineWalk walk{u, v, line.du, line.dv, uMax, vMax};
                    std::vector<uint8_t> produced(4 * 200, 90), expected(4 * 200, 90);
                    int32_t inside = 0;
                    for (; inside < 200 && u >= 0 && u <= uMax && v >= 0 && v <= vMax;
                         ++inside, u += line.du, v += line.dv)
                        plainPixel(source, u, v, &expected[4 * inside], 0);
                    ASSERT_EQ(blendRun(source, walk, produced.data(), 200, 0), inside);
                    ASSERT_EQ(walk.u, u);
                    ASSERT_EQ(walk.v, v);
                    ASSERT_EQ(produced, expected);
                }
    }
    usePixelPath(best);
}

}  // namespace

// Lines coming into the picture from outside, their straight line meeting an edge
// exactly or a hair either side after any number of steps: the positions a scan may
// step past untested all lie outside, and the count falls short of the first inside
// one by at most three.
TEST(RenderSpans, PositionsSaidToLieOutsideDo) {
    const double uMax = 299, vMax = 199;
    const struct {
        double du, dv;
        bool acrossEnters;
    } lines[] = {{0.5, 0.25, true}, {-0.75, 0.5, true}, {1.0 / 3, -0.125, true}, {0.25, 0, true},
                 {0.125, 0.875, false}, {-0.5, -1.0 / 3, false}, {0.8660254037844386, -0.5, true}};
    const double hairs[] = {0.0, 1e-12, -1e-12, 3e-6, -3e-6, 0.001, -0.001};
    for (const auto& line : lines)
        for (int32_t k = 0; k < 90; ++k)
            for (double hair : hairs) {
                SCOPED_TRACE(testing::Message() << "du " << line.du << " dv " << line.dv << " edge after " << k
                                                << " hair " << hair);
                // The entering coordinate starts k steps outside its edge; the other
                // one in the middle, where it stays.
                double u = uMax / 2, v = vMax / 2;
                const double d = line.acrossEnters ? line.du : line.dv, limit = line.acrossEnters ? uMax : vMax;
                (line.acrossEnters ? u : v) = (d > 0 ? 0.0 : limit) - k * d + hair;
                const LineWalk walk{u, v, line.du, line.dv, uMax, vMax};
                int32_t first = 0;  // the plain walk's first position inside
                for (LineWalk w = walk; first < 400 && !w.inside(); ++first) w.step();
                const int32_t outside = walk.surelyOutside(400);
                EXPECT_LE(outside, first);
                EXPECT_GE(outside, first - 3);
            }
    // Moving away, or along an edge beyond it: outside up to the limit.
    EXPECT_EQ((LineWalk{-1, 5, -0.5, 0, 10, 10}.surelyOutside(37)), 37);
    EXPECT_EQ((LineWalk{5, 10.5, 1, 0, 10, 10}.surelyOutside(37)), 37);
    EXPECT_EQ((LineWalk{5, 5, 1, 0, 10, 10}.surelyOutside(37)), 0) << "inside already";
}
