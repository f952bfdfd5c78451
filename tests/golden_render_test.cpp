// Golden frames: a small fixed show (seven pictures with several keys, rotation, a
// normal picture at half strength and every brush) rendered as a whole frame and as
// both fields, compared byte for byte with reference frames stored in
// tests/fixtures/golden/. The same references hold on Linux and under Wine, so they
// also prove that both targets render the same bytes.
//
// The references were made by this test and checked by hand once against the
// rendering rules (each picture's place, turn and effect; the field lines) and
// against the compositor's plain reading of the rules in render_review_test.cpp.
// To make them again on purpose, after a deliberate change of the output:
//     TRUNDLEWICK_REGENERATE_GOLDEN=1 build/native/bin/trundlewick_tests --gtest_filter='GoldenRender*'
// then look at the new frames and commit them with the change that explains them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/editor_state.h"
#include "engine/frame_renderer.h"
#include "engine/show_engine.h"
#include "platform/data_file.h"
#include "tests/test_keys.h"
#include "tests/test_settings_folder.h"

namespace {

const std::string goldenFolder = std::string(TRUNDLEWICK_FIXTURES) + "/golden/";

// A picture whose colours and alpha vary over its area, with a transparent corner.
void makePicture(Image& image, int32_t width, int32_t height, int32_t seed) {
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = image.rowPointer(y);
        for (int32_t x = 0; x < width; ++x, p += 4) {
            p[0] = uint8_t(30 + (x * 190) / width);
            p[1] = uint8_t(40 + ((y + seed * 7) * 150) / height);
            p[2] = uint8_t(60 + seed * 25);
            p[3] = x + y < 6 ? 0 : (x < width / 4 ? 128 : 255);
        }
    }
}

void makeBackground(Image& image) {
    ASSERT_TRUE(image.allocate(320, 240, 32));
    for (int32_t y = 0; y < 240; ++y) {
        uint8_t* p = image.rowPointer(y);
        for (int32_t x = 0; x < 320; ++x, p += 4) {
            p[0] = uint8_t((x * 3) & 0xFF);
            p[1] = uint8_t(y);
            p[2] = uint8_t(((x / 16 + y / 16) & 1) ? 200 : 60);
            p[3] = 255;
        }
    }
}

class GoldenRender : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        editorState = EditorState{};
        engine = std::make_unique<ShowEngine>();
        showEngine = engine.get();
        engine->fastDisplay = true;  // the background below stands for the clip's frame
        makeBackground(engine->backgroundImage);
        struct Picture {
            int32_t effect;
            KeyFrame a, b, c;
        } pictures[] = {
            {effectNormal, testKey(0, 120, 110, 160, 120, 0, 50, 0), testKey(10, 200, 150, 200, 150, 30, 20, 1001),
             testKey(30, 320, 200, 120, 90, 90, 0, 0)},
            {effectBlur, testKey(0, 420, 150, 180, 140, 10, 100, 0), testKey(12, 400, 170, 160, 160, -20, 80, 1100),
             testKey(24, 380, 190, 140, 180, -45, 60, 0)},
            {effectPixelate, testKey(0, 540, 120, 150, 150, 0, 60, 0), testKey(20, 520, 140, 170, 130, 15, 100, 2000),
             testKey(40, 500, 160, 190, 110, 30, 100, 0)},
            {effectDarken, testKey(0, 140, 330, 140, 100, 45, 70, 0), testKey(8, 150, 340, 150, 110, 60, 40, 3000),
             testKey(16, 160, 350, 160, 120, 75, 10, 0)},
            {effectLighten, testKey(0, 300, 360, 130, 130, -30, 40, 0), testKey(14, 320, 350, 150, 120, 0, 90, 4001),
             testKey(28, 340, 340, 170, 110, 30, 40, 0)},
            {effectTint, testKey(0, 470, 330, 160, 110, 5, 50, 0), testKey(18, 480, 320, 150, 120, 25, 75, 1050),
             testKey(36, 490, 310, 140, 130, 45, 100, 0)},
            {effectNoColour, testKey(0, 560, 400, 120, 90, -10, 100, 0), testKey(9, 570, 390, 110, 100, -40, 50, 0),
             testKey(27, 580, 380, 100, 110, -70, 25, 0)},
        };
        engine->pictureCount = 7;
        for (int32_t i = 0; i < 7; ++i) {
            makePicture(engine->pictureImages[i], 48 + 8 * i, 40 + 4 * i, i);
            engine->effects[i] = pictures[i].effect;
            engine->tintColors[i] = 0x00FF8040;  // blue 255, green 128, red 64
            engine->tracks[i][0] = pictures[i].a;
            engine->tracks[i][1] = pictures[i].b;
            engine->tracks[i][2] = pictures[i].c;
            engine->keyCounts[i] = 3;
        }
    }
    void TearDown() override {
        showEngine = nullptr;
        editorState = EditorState{};
    }

    // Renders and compares with (or, when asked, writes) the reference frame.
    void checkGolden(const char* name, int32_t frame, int32_t fieldMode, bool flag, int32_t height) {
        Image rendered(320, height, 32);
        ASSERT_EQ(renderFrame(frame, fieldMode, flag, rendered), 1);
        std::string path = goldenFolder + name;
        if (std::getenv("TRUNDLEWICK_REGENERATE_GOLDEN")) {
            ASSERT_TRUE(rendered.savePicture(fileRefFor(path.c_str()), 0)) << path;
            return;
        }
        DataFile file;
        ASSERT_TRUE(openFile(file, fileRefFor(path.c_str()), openRead)) << "missing reference " << path;
        Image reference(16, 16, 8);
        int32_t result = reference.readPicture(file);
        closeFile(file);
        ASSERT_EQ(result, 0) << path;
        ASSERT_EQ(reference.width(), rendered.width());
        ASSERT_EQ(reference.height(), rendered.height());
        ASSERT_EQ(reference.depth(), 32);
        int32_t differing = 0, firstRow = -1, firstColumn = -1;
        for (int32_t row = 0; row < height; ++row)
            for (int32_t x = 0; x < 320; ++x)
                if (std::memcmp(reference.rowPointer(row) + 4 * x, rendered.rowPointer(row) + 4 * x, 4) != 0) {
                    if (differing++ == 0) firstRow = row, firstColumn = x;
                }
        EXPECT_EQ(differing, 0) << name << ": first difference at column " << firstColumn << ", row " << firstRow
                                << " (bottom row 0)";
    }
    std::unique_ptr<ShowEngine> engine;
};

TEST_F(GoldenRender, WholeFrameBetweenKeys) { checkGolden("frame_0013.bmp", 13, 0, true, 240); }

TEST_F(GoldenRender, FirstFieldOddLines) { checkGolden("field1_0013.bmp", 13, 1, true, 120); }

TEST_F(GoldenRender, SecondFieldHalfAFrameLater) {
    engine->fieldSwap = false;
    checkGolden("field2_0013.bmp", 13, 2, false, 120);
}

}  // namespace
