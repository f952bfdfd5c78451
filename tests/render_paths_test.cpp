// Random shows drawn by the production compositor and by the plain reference kept in
// the tests, compared byte for byte: every effect, rotations, scales, mirrored and
// squeezed pictures, fields and pictures partly off the frame, on each instruction
// set the processor offers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/compositor.h"
#include "engine/pixel_path.h"
#include "engine/editor_state.h"
#include "engine/frame_renderer.h"
#include "engine/show_engine.h"
#include "tests/reference_compositor.h"
#include "tests/seeded_random.h"
#include "tests/test_keys.h"
#include "tests/test_settings_folder.h"

namespace {

using Random = SeededRandom;

// Pictures with smooth areas, hard edges, clear and opaque parts: every blend and
// every brush sees both whole and partial alpha.
void paintRandom(Image& image, int32_t width, int32_t height, Random& random) {
    ASSERT_TRUE(image.allocate(width, height, 32));
    const int32_t style = random.below(4);
    const uint32_t seed = random.next();
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.rowPointer(row);
        for (int32_t c = 0; c < width; ++c, p += 4) {
            const uint32_t noise = (seed ^ static_cast<uint32_t>(c) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u) *
                                   2654435761u;
            p[0] = static_cast<uint8_t>(style == 0 ? noise >> 24 : c * 7 + (seed & 63));
            p[1] = static_cast<uint8_t>(style == 1 ? noise >> 16 : row * 11 + c);
            p[2] = static_cast<uint8_t>((c ^ row) * 13 + (seed >> 8));
            const uint8_t alphas[4] = {255, static_cast<uint8_t>(noise >> 8), static_cast<uint8_t>((c + row) * 9),
                                       static_cast<uint8_t>((c * 3 < width) ? 0 : 255)};
            p[3] = alphas[style];
        }
    }
}

int32_t randomEffect(Random& random) {
    const int32_t kinds[] = {effectNormal, effectNormal, 500, effectBlur, effectPixelate, effectDarken,
                             effectLighten, effectTint, effectNoColour, 7000};
    const int32_t kind = kinds[random.below(10)];
    return kind >= 1000 && kind < 7000 && random.chance(30) ? kind + random.below(1000) : kind;
}

KeyFrame randomState(Random& random, int32_t stageW, int32_t stageH, int32_t srcW, int32_t srcH) {
    // Sizes from a sliver to several times the stage, mostly with the image's
    // proportions; places reaching beyond every edge.
    const float scale = random.chance(15) ? random.between(0.02f, 0.3f) : random.between(0.3f, 3.5f);
    float w = srcW * scale * (stageW / 64.0f), h = srcH * scale * (stageW / 64.0f);
    if (random.chance(25)) h *= random.between(0.4f, 2.5f);
    if (random.chance(8)) w = -w;
    const float turns[] = {0, 0, 90, 180, -90, 270, 360, 45};
    const float rotation = random.chance(50) ? turns[random.below(8)] : random.between(-400, 400);
    const float amounts[] = {0, 100, 50, 6, 7, 130, -20};
    const float amount = random.chance(40) ? amounts[random.below(7)] : random.between(0, 100);
    const float x = random.chance(70) ? std::floor(random.between(-0.3f, 1.3f) * stageW)
                                      : random.between(-0.3f, 1.3f) * stageW;
    const float y = random.chance(70) ? std::floor(random.between(-0.3f, 1.3f) * stageH)
                                      : random.between(-0.3f, 1.3f) * stageH;
    return testKey(0, x, y, w, h, rotation, amount);
}

std::vector<uint8_t> bytesOf(const Image& image) {
    return std::vector<uint8_t>(image.pixels, image.pixels + static_cast<size_t>(image.rowBytes()) * image.height());
}

// The first differing pixel as "column, row from the bottom in memory", for messages.
std::string firstDifference(const Image& a, const Image& b) {
    const std::vector<uint8_t> x = bytesOf(a), y = bytesOf(b);
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) {
            const size_t row = i / static_cast<size_t>(a.rowBytes()), column = (i % a.rowBytes()) / 4;
            return "pixel " + std::to_string(column) + " of memory row " + std::to_string(row) + " byte " +
                   std::to_string(i % 4) + ": " + std::to_string(x[i]) + " against " + std::to_string(y[i]);
        }
    return "none";
}

// One random show drawn both ways; true when every byte agrees.
void drawRandomShow(uint64_t seed, int32_t maxSide) {
    Random random{seed * 0x9E3779B97F4A7C15ull + 1};
    const int32_t lineModes[] = {0, 0, 110, 111};
    const int32_t lineMode = lineModes[random.below(4)];
    const int32_t stageW = 8 + random.below(maxSide), stageH = 6 + random.below(maxSide * 3 / 4);
    // A destination of the stage's size, or larger, or smaller; one field tall in the
    // field modes.
    const float zoom = random.chance(40) ? 1.0f : random.between(0.3f, 2.5f);
    const int32_t dstW = 1 + static_cast<int32_t>(stageW * zoom);
    int32_t dstH = 1 + static_cast<int32_t>(stageH * (random.chance(70) ? zoom : random.between(0.3f, 2.5f)));
    if (lineMode != 0) dstH = dstH / 2 + 1;
    Image produced, expected, picture;
    paintRandom(produced, dstW, dstH, random);
    ASSERT_TRUE(produced.copyTo(&expected, true));
    const int32_t pictures = 1 + random.below(6);
    for (int32_t p = 0; p < pictures; ++p) {
        const int32_t srcW = 1 + random.below(p == 0 ? maxSide : 40), srcH = 1 + random.below(p == 0 ? maxSide : 40);
        paintRandom(picture, srcW, srcH, random);
        const KeyFrame state = randomState(random, stageW, stageH, srcW, srcH);
        const int32_t effect = randomEffect(random);
        const uint32_t tint = random.next() & 0xFFFFFF;
        const int32_t a = compositePicture(picture, produced, state, effect, tint, lineMode, stageW, stageH);
        const int32_t b = referenceComposite(picture, expected, state, effect, tint, lineMode, stageW, stageH);
        ASSERT_EQ(a, b);
        ASSERT_TRUE(bytesOf(produced) == bytesOf(expected))
            << "show " << seed << ", picture " << p << ": " << srcW << "x" << srcH << " effect " << effect
            << " at " << state.x << "," << state.y << " size " << state.width << "x" << state.height << " turned "
            << state.rotation << " amount " << state.amount << ", line mode " << lineMode << ", stage " << stageW
            << "x" << stageH << ", frame " << dstW << "x" << dstH << "; first difference " << firstDifference(produced, expected);
    }
}

// Runs the body once on every pixel path the processor offers.
template <typename Body>
void onEveryPixelPath(Body body) {
    const PixelPath best = bestPixelPath();
    for (int32_t path = 0; path <= static_cast<int32_t>(best); ++path) {
        usePixelPath(static_cast<PixelPath>(path));
        SCOPED_TRACE(testing::Message() << "pixel path " << pixelPathName(static_cast<PixelPath>(path)));
        body();
    }
    usePixelPath(best);
}

TEST(RenderPaths, SmallRandomShowsMatchTheReference) {
    onEveryPixelPath([] {
        for (uint64_t seed = 0; seed < 1500; ++seed) {
            drawRandomShow(seed, 48);
            if (testing::Test::HasFatalFailure()) return;
        }
    });
}

TEST(RenderPaths, LargeRandomShowsMatchTheReference) {
    // Long lines, where the wide loops and their tails do most of the work.
    onEveryPixelPath([] {
        for (uint64_t seed = 100000; seed < 100040; ++seed) {
            drawRandomShow(seed, 400);
            if (testing::Test::HasFatalFailure()) return;
        }
    });
}

// Whole frames of a random show through the frame renderer, against the background
// and the reference compositor applied to the same evaluated states.
TEST(RenderPaths, RandomFramesMatchTheReference) {
    useTemporarySettingsFolder();
    editorState = EditorState{};
    auto owner = std::make_unique<ShowEngine>();  // too large for the stack
    ShowEngine& engine = *owner;
    showEngine = &engine;
    Random random{77};
    ASSERT_TRUE(engine.stageImage.allocate(320, 240, 32));
    paintRandom(engine.backgroundImage, 400, 300, random);
    engine.fastDisplay = true;  // no host: the background stays as painted
    engine.pictureCount = 12;
    for (int32_t i = 0; i < engine.pictureCount; ++i) {
        paintRandom(engine.pictureImages[i], 8 + random.below(90), 8 + random.below(90), random);
        engine.effects[i] = randomEffect(random);
        engine.tintColors[i] = random.next() & 0xFFFFFF;
        for (int32_t k = 0; k < 2; ++k) {
            engine.tracks[i][k] = randomState(random, 320, 240, engine.pictureImages[i].width(),
                                              engine.pictureImages[i].height());
            engine.tracks[i][k].frame = k * 20;
        }
        engine.keyCounts[i] = 2;
    }
    const struct {
        int32_t fieldMode;
        bool flag;
        int32_t width, height, lineMode;
    } frames[] = {{fieldModeFrame, true, 720, 480, 0}, {fieldModeFirst, true, 720, 240, 110},
                  {fieldModeSecond, false, 720, 240, 111}, {fieldModeFrame, true, 333, 200, 0}};
    onEveryPixelPath([&] {
        for (const auto& f : frames)
            for (int32_t frame = 0; frame <= 20; frame += 5) {
                Image rendered(f.width, f.height, 32), expected(f.width, f.height, 32);
                renderFrame(frame, f.fieldMode, f.flag, rendered);
                ASSERT_TRUE(engine.backgroundImage.scaleInto(&expected, 0, 0));
                for (int32_t i = engine.pictureCount - 1; i >= 0; --i) {
                    KeyFrame state;
                    engine.evaluatePicture(state, i, frame, f.fieldMode == fieldModeSecond);
                    referenceComposite(engine.pictureImages[i], expected, state, engine.effects[i],
                                       engine.tintColors[i], f.lineMode, 320, 240);
                }
                ASSERT_TRUE(bytesOf(rendered) == bytesOf(expected))
                    << "frame " << frame << " mode " << f.fieldMode << ": " << firstDifference(rendered, expected);
            }
    });
    showEngine = nullptr;
}

}  // namespace
