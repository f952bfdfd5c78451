// The stage's arithmetic: handles under the pointer, Shift-click picking, what move,
// size and rotate drags and the arrow and page keys do to a working state, the gauge,
// the key dots, the frame's place in the view, the TV-safe frames, the view's place
// over the editor, the motion path's sample frames, and the frame a typed timecode
// gives.
#include "views/stage_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/host_entry.h"
#include "test_keys.h"

namespace {

// Picture at stage (200, 200), 100 x 100 unless a case says otherwise.
KeyFrame square(float rotation = 0) { return testKey(0, 200, 200, 100, 100, rotation); }

TEST(StageGeometryTest, HandlesUnderThePointer) {
    struct Case {
        const char* what;
        KeyFrame state;
        float scale;
        int32_t fx, fy;
        StageHandle handle;
    };
    const Case cases[] = {
        // Turning a point rounds half up, so corners left of or above the centre lie one
        // pixel nearer to it: the first corner is at (151, 151).
        {"first corner rotates", square(), 1.0f, 150, 150, handleRotate},
        {"its square reaches 8 out (half width / 6)", square(), 1.0f, 159, 143, handleRotate},
        {"and no further", square(), 1.0f, 151, 142, handleNone},
        {"top right sizes", square(), 1.0f, 250, 150, handleSize},
        {"bottom right sizes", square(), 1.0f, 250, 250, handleSize},
        {"bottom left sizes", square(), 1.0f, 150, 250, handleSize},
        {"a corner's square wins over the body", square(), 1.0f, 157, 157, handleRotate},
        {"the body", square(), 1.0f, 200, 200, handleMove},
        {"the body's edge counts", square(), 1.0f, 200, 250, handleMove},
        {"outside", square(), 1.0f, 260, 200, handleNone},
        {"corner square just missed", square(), 1.0f, 141, 150, handleNone},
        // Turned clockwise by 90 degrees the first corner lies top right.
        {"rotated first corner", square(90), 1.0f, 250, 150, handleRotate},
        {"rotated: top left now sizes", square(90), 1.0f, 150, 150, handleSize},
        // The body square has the half-height on both axes and does not turn.
        {"wide picture beside its body", testKey(0, 200, 200, 200, 100), 1.0f, 270, 200, handleNone},
        {"wide picture's body", testKey(0, 200, 200, 200, 100), 1.0f, 249, 200, handleMove},
        {"wide picture's corner square is 16", testKey(0, 200, 200, 200, 100), 1.0f, 116, 150, handleRotate},
        // Small pictures keep a corner square of at least 4.
        {"small picture's corner", testKey(0, 200, 200, 10, 10), 1.0f, 192, 192, handleRotate},
        // At zoom 2 the shown picture is twice the size.
        {"zoom 2 corner", testKey(0, 100, 100, 50, 50), 2.0f, 150, 150, handleRotate},
        {"zoom 0.75 truncates the centre", testKey(0, 101, 101, 40, 40), 0.75f, 75 + 15, 75 + 15, handleSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hitTestHandles(c.state, true, c.scale, c.fx, c.fy), c.handle);
    }
    // A locked picture, or no picture at all, has no handles.
    EXPECT_EQ(hitTestHandles(square(), false, 1.0f, 200, 200), handleNone);
    EXPECT_EQ(hitTestHandles(square(), false, 1.0f, 150, 150), handleNone);
}

TEST(StageGeometryTest, HostileStatesStayInsideThePixelRange) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    KeyFrame wild = testKey(0, nan, inf, -inf, 1e30f, nan);
    const ShownPicture p = shownPicture(wild, 2.0f);
    EXPECT_EQ(p.centreX, 0);
    EXPECT_GT(p.centreY, 0);
    EXPECT_LT(p.halfWidth, 0);
    // The corners and squares of such a state are summed without overflow.
    hitTestHandles(wild, true, 2.0f, 0, 0);
    StageDrag drag = beginDrag(wild, handleRotate, 2.0f, 10, 10);
    dragTo(wild, drag, 2.0f, 20, 20, false, 0.75);
    EXPECT_EQ(wild.rotation, 5.0f);
}

TEST(StageGeometryTest, ShiftClickPicksTheFirstUnlockedPictureUnderThePointer) {
    KeyFrame states[8];
    uint8_t locked[8] = {};
    for (int i = 0; i < 8; ++i) states[i] = testKey(0, 50.0f + 100 * i, 50, 40, 40);
    states[2] = testKey(0, 300, 300, 100, 100);  // central area 275..325
    states[5] = testKey(0, 310, 310, 100, 100);  // central area 285..335
    states[6] = testKey(0, 600, 600, 100, 100, 45);
    struct Case {
        const char* what;
        int32_t fx, fy, current, picked;
    };
    const Case cases[] = {
        {"both cover it: the lower index", 300, 300, 0, 2},
        {"only 5 covers it", 330, 330, 0, 5},
        {"edges count", 275, 275, 1, 2},
        {"just outside the central area", 274, 300, 1, 1},
        {"rotation is not taken into account", 625, 625, 3, 6},
        {"nothing there keeps the current picture", 900, 900, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pickPicture(states, locked, 8, c.current, 1.0f, c.fx, c.fy), c.picked);
    }
    locked[2] = 1;
    EXPECT_EQ(pickPicture(states, locked, 8, 0, 1.0f, 300, 300), 5) << "a locked picture is passed over";
    locked[5] = 1;
    EXPECT_EQ(pickPicture(states, locked, 8, 4, 1.0f, 300, 300), 4) << "only locked pictures there";
    EXPECT_EQ(pickPicture(states, locked, 0, 0, 1.0f, 300, 300), 0) << "no pictures";
    // Pictures beyond the count are not looked at.
    locked[2] = locked[5] = 0;
    EXPECT_EQ(pickPicture(states, locked, 2, 1, 1.0f, 300, 300), 1);
    // At zoom 0.5 the same picture is shown at half the place.
    EXPECT_EQ(pickPicture(states, locked, 8, 0, 0.5f, 150, 150), 2);
}

TEST(StageGeometryTest, MoveDragsFollowThePointerAndShiftKeepsOneAxis) {
    struct Case {
        const char* what;
        float scale;
        int32_t pressX, pressY, toX, toY;
        bool shift;
        float x, y;
    };
    const Case cases[] = {
        {"grab offset kept", 1.0f, 210, 205, 260, 215, false, 250, 210},
        {"shift, mostly sideways: y stays", 1.0f, 210, 205, 260, 215, true, 250, 200},
        {"shift, mostly down: x stays", 1.0f, 210, 205, 215, 265, true, 200, 260},
        {"shift, equal travel counts as vertical", 1.0f, 200, 200, 230, 230, true, 200, 230},
        {"zoom 2: stage pixels are half the pointer's", 2.0f, 400, 400, 420, 390, false, 210, 195},
        {"zoom 0.75", 0.75f, 150, 150, 165, 150, false, 220, 200},
        {"off the frame's left edge", 1.0f, 200, 200, -20, 200, false, -20, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyFrame w = square();
        const StageDrag drag = beginDrag(w, handleMove, c.scale, c.pressX, c.pressY);
        dragTo(w, drag, c.scale, c.toX, c.toY, c.shift, 1.0);
        EXPECT_FLOAT_EQ(w.x, c.x);
        EXPECT_FLOAT_EQ(w.y, c.y);
        EXPECT_EQ(w.width, 100.0f);
        EXPECT_EQ(w.rotation, 0.0f);
    }
}

TEST(StageGeometryTest, RotateDragsTurnHalfADegreeAPixel) {
    struct Case {
        const char* what;
        float start;
        int32_t pressX, toX;
        bool shift;
        float rotation;
    };
    const Case cases[] = {
        {"90 pixels right from 10 degrees", 10, 150, 240, false, 55},
        {"back left past zero", 10, 150, 100, false, -15},
        {"no travel keeps whole half degrees", 10, 150, 150, false, 10},
        {"a fraction below half a degree is lost", 10.3f, 150, 150, false, 10},
        {"shift sets 0", 33, 150, 240, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyFrame w = square(c.start);
        const StageDrag drag = beginDrag(w, handleRotate, 1.0f, c.pressX, 150);
        dragTo(w, drag, 1.0f, c.toX, 170, c.shift, 1.0);
        EXPECT_FLOAT_EQ(w.rotation, c.rotation);
        EXPECT_EQ(w.x, 200.0f);
        EXPECT_EQ(w.width, 100.0f);
    }
}

TEST(StageGeometryTest, SizeDragsKeepTheImagesProportionsUnlessShifted) {
    struct Case {
        const char* what;
        float rotation, scale;
        int32_t toX, toY;
        bool shift;
        double ratio;
        float width, height;
    };
    const Case cases[] = {
        {"400 x 300 image to 200 wide", 0, 1.0f, 300, 260, false, 0.75, 200, 150},
        {"shift: the height follows the pointer", 0, 1.0f, 300, 260, true, 0.75, 200, 120},
        // Left of and above the centre the turn's rounding loses a pixel.
        {"left of the centre", 0, 1.0f, 100, 140, true, 0.75, 198, 118},
        {"the pointer in the picture's turned frame", 90, 1.0f, 200, 300, false, 0.5, 200, 100},
        {"turned, shift", 90, 1.0f, 140, 300, true, 0.5, 200, 120},
        {"zoom 0.5", 0, 0.5f, 150, 100, false, 1.0, 200, 200},
        {"never below 4 wide", 0, 1.0f, 201, 201, true, 1.0, 4, 4},
        {"never below 4 high", 0, 1.0f, 300, 200, false, 0.01, 200, 4},
        // No image to take proportions from: the state keeps its own.
        {"no image", 0, 1.0f, 300, 260, false, 0.0, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyFrame w = square(c.rotation);
        const StageDrag drag = beginDrag(w, handleSize, c.scale, 250, 250);
        dragTo(w, drag, c.scale, c.toX, c.toY, c.shift, c.ratio);
        EXPECT_NEAR(w.width, c.width, 1e-3);
        EXPECT_NEAR(w.height, c.height, 1e-3);
        EXPECT_EQ(w.rotation, c.rotation);
    }
    // The press grabs nothing: nothing changes.
    KeyFrame w = square();
    dragTo(w, beginDrag(w, handleNone, 1.0f, 0, 0), 1.0f, 300, 300, false, 1.0);
    EXPECT_EQ(w.x, 200.0f);
    EXPECT_EQ(w.width, 100.0f);
}

TEST(StageGeometryTest, ArrowAndPageKeys) {
    struct Case {
        int32_t code;
        float width, x, y, newWidth;
        bool acts;
    };
    const Case cases[] = {
        {37, 100, 199, 200, 100, true},  // Left, and the per cent sign
        {39, 100, 201, 200, 100, true},  // Right, apostrophe
        {38, 100, 200, 199, 100, true},  // Up, ampersand
        {40, 100, 200, 201, 100, true},  // Down, opening parenthesis
        {33, 100, 200, 200, 101, true},  // Page Up, exclamation mark: no upper limit
        {33, 1e6f, 200, 200, 1e6f + 1, true},
        {34, 100, 200, 200, 99, true},   // Page Down, double quote
        {34, 4.5f, 200, 200, 4, true},
        {34, 4, 200, 200, 4, true},
        {36, 100, 200, 200, 100, false},  // Home is not the stage's
        {16, 100, 200, 200, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KeyFrame w = testKey(0, 200, 200, c.width, c.width);
        EXPECT_EQ(applyStageKey(w, c.code), c.acts);
        EXPECT_EQ(w.x, c.x);
        EXPECT_EQ(w.y, c.y);
        EXPECT_EQ(w.width, c.newWidth);
        EXPECT_EQ(w.height, c.newWidth);
    }
}

TEST(StageGeometryTest, GaugeReadingAndZone) {
    // The factor is the single-precision 1.3, just below 1.3, and the product is truncated.
    const int32_t readings[][2] = {{0, 0}, {10, 12}, {50, 64}, {76, 98}, {77, 100}, {99, 100}, {-5, 0}, {1000, 100}};
    for (const auto& r : readings) EXPECT_EQ(gaugeAmount(r[0]), r[1]) << "at " << r[0];

    const Rect frame = {30, 20, 670, 500};
    struct Case {
        int32_t fx, cy;
        bool in;
    };
    const Case zone[] = {{1, 510, true},    {99, 510, true},  {0, 510, false},  {100, 510, false},
                         {50, 500, false},  {50, 501, true},  {50, 519, true},  {50, 520, false}};
    for (const Case& c : zone) EXPECT_EQ(inGaugeZone(c.fx, c.cy, frame), c.in) << c.fx << ", " << c.cy;
}

TEST(StageGeometryTest, TheGaugesLabelByEffect) {
    struct Case {
        int32_t effect;
        const char* label;
    };
    const Case cases[] = {
        {effectBlur, "Blurriness"},   {effectPixelate, "Pixelate"},     {effectDarken, "Darkness"},
        {effectLighten, "Lightness"}, {effectNormal, "Transparency"},   {effectTint, "Transparency"},
        {effectNoColour, "Transparency"}, {1001, "Transparency"},       {-1000, "Transparency"},
    };
    for (const Case& c : cases) EXPECT_STREQ(gaugeLabel(c.effect), c.label) << c.effect;
}

TEST(StageGeometryTest, KeyDotsUnderThePointer) {
    const KeyFrame keys[] = {testKey(0, 100, 100, 10, 10), testKey(10, 104, 104, 10, 10), testKey(20, 300, 50, 10, 10)};
    struct Case {
        float scale;
        int32_t fx, fy, key;
    };
    const Case cases[] = {
        {1.0f, 100, 100, 0}, {1.0f, 107, 107, 0},  // the first in key order wins
        {1.0f, 108, 100, 1}, {1.0f, 111, 111, 1},  {1.0f, 112, 112, -1},
        {1.0f, 293, 57, 2},  {1.0f, 292, 50, -1},  {2.0f, 600, 100, 2}, {2.0f, 300, 50, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(keyDotUnder(keys, 3, c.scale, c.fx, c.fy), c.key) << c.fx << ", " << c.fy;
    EXPECT_EQ(keyDotUnder(keys, 0, 1.0f, 100, 100), -1);
}

TEST(StageGeometryTest, FramePlacementAndSafeFrames) {
    struct Case {
        int32_t clientWidth, clientHeight, stageWidth;
        float scale;
        Rect frame;
    };
    const Case cases[] = {
        {700, 520, 640, 1.0f, {30, 20, 670, 500}},
        {700, 520, 640, 2.0f, {0, 0, 1280, 960}},  // does not fit: top left, the view scrolls
        {700, 520, 640, 0.75f, {110, 80, 590, 440}},
        {701, 521, 853, 0.5f, {137, 140, 563, 380}},
        {100, 100, 0, 1.0f, {50, 0, 50, 480}},  // no stage width: an empty frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stageWidth << " at " << c.scale);
        const Rect r = placeFrame(c.clientWidth, c.clientHeight, c.stageWidth, 480, c.scale);
        EXPECT_EQ(r.left, c.frame.left);
        EXPECT_EQ(r.top, c.frame.top);
        EXPECT_EQ(r.right, c.frame.right);
        EXPECT_EQ(r.bottom, c.frame.bottom);
    }

    Rect action, title;
    int32_t corner = 0;
    tvSafeFrames({30, 20, 670, 500}, action, title, corner);
    EXPECT_EQ(action.left, 60);
    EXPECT_EQ(action.top, 43);
    EXPECT_EQ(action.right, 640);
    EXPECT_EQ(action.bottom, 477);
    EXPECT_EQ(title.left, 91);
    EXPECT_EQ(title.top, 66);
    EXPECT_EQ(title.right, 609);
    EXPECT_EQ(title.bottom, 454);
    EXPECT_EQ(corner, 64);
}

TEST(StageGeometryTest, TheViewLiesOverTheEditorAboveTheTimeline) {
    const Rect editor = {0, 0, 1280, 1024};
    struct Case {
        bool expanded;
        int32_t pictures, bottom;
    };
    const Case cases[] = {
        {false, 3, 1008 - 84},
        {true, 3, 1008 - 45 - 54},
        {true, 0, 1008 - 15 - 54},    // at least one row
        {true, 12, 1008 - 120 - 54},  // at most eight
    };
    for (const Case& c : cases) {
        const Rect r = stageLayout(editor, 16, 40, c.expanded, c.pictures);
        EXPECT_EQ(r.left, 16);
        EXPECT_EQ(r.top, 56);
        EXPECT_EQ(r.right, 1264);
        EXPECT_EQ(r.bottom, c.bottom) << c.expanded << " " << c.pictures;
    }
}

TEST(StageGeometryTest, MotionPathSamples) {
    // Keys 32 frames apart: 16 segments of 2 frames.
    for (int j = 0; j <= 16; ++j) EXPECT_EQ(pathSampleFrame(0, 32, j), 2 * j);
    // Keys 8 frames apart: every other segment has no length.
    const int32_t short8[17] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8};
    for (int j = 0; j <= 16; ++j) EXPECT_EQ(pathSampleFrame(0, 8, j), short8[j]) << j;
    EXPECT_EQ(pathSampleFrame(100, 116, 16), 116);
    EXPECT_EQ(pathSampleFrame(100, 116, 3), 103);
}

TEST(StageGeometryTest, ATypedTimecodeStaysOnTheShowsFrames) {
    const int32_t keptRate = frameRate100;
    frameRate100 = 3000;
    struct Case {
        int32_t current;
        const char* text;
        int32_t length, frame;
    };
    const Case cases[] = {
        {0, "+0:10", 150, 10},        // ten frames on
        {40, "-1:00", 150, 10},       // one second back
        {0, "00:00:04:29", 150, 149}, // the last frame itself
        {0, "00:00:05:00", 150, 149}, // the frame after the end is not the show's
        {100, "+10:00", 150, 149},    // far beyond the end: the last frame
        {10, "-1:00", 150, 0},        // before the start: the first frame
        {0, "+0:10", 0, 0},           // a show of no length has only frame 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedTimecodeFrame(c.current, c.text, c.length), c.frame) << c.current << " " << c.text;
    frameRate100 = keptRate;
}

}  // namespace
