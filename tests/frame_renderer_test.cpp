// The frame renderer and picture evaluation: which states are drawn, in which order,
// on which lines and at which time.
#include "engine/frame_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>

#include "engine/compositor.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/interpolation.h"
#include "engine/show_engine.h"
#include "test_settings_folder.h"
#include "tests/test_keys.h"

namespace {

// Renders tiny shows through renderFrame and compares the pixels with an expectation put together
// here from scaleInto and compositePicture. The tests therefore check which state, order, lines
// and time are chosen, and not the compositor's own arithmetic, which stands on both sides.
// renderFrame takes no engine: it works on the globals showEngine, editorState and hostCall, so
// these must be set before a call and put back after it. The later tests call evaluatePicture
// directly and check each word of the state it fills.
constexpr int32_t stageW = 16;
constexpr int32_t stageH = 8;

// Every pixel of display line r (counted from the top) gets channels of value(r).
template <typename Value>
void paint(Image& image, int32_t width, int32_t height, uint8_t alpha, Value value) {
    // A fatal assertion returns from paint alone; the calling test carries on, with its failure
    // recorded.
    ASSERT_TRUE(image.allocate(width, height, 32));
    for (int32_t line = 0; line < height; ++line) {
        uint8_t* row = image.rowPointer(height - 1 - line);
        for (int32_t c = 0; c < width; ++c) {
            uint8_t v = uint8_t(value(line));
            row[4 * c] = v;
            // The first three channels differ by one, so exchanged channels show up in a
            // comparison. The cast wraps, so a value above 253 would start again at 0.
            row[4 * c + 1] = uint8_t(v + 1);
            row[4 * c + 2] = uint8_t(v + 2);
            row[4 * c + 3] = alpha;
        }
    }
}

// Undoes the same bottom-up storage as paint. Nothing is checked here, so column and line must lie
// inside a 32-bit image.
const uint8_t* pixel(const Image& image, int32_t column, int32_t line) {
    return image.rowPointer(image.height() - 1 - line) + 4 * column;
}

// Alpha counts as well. The comparison takes four bytes a pixel, so both images must be 32 bits
// deep; equal depths alone would not be enough.
bool samePixels(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.depth() != b.depth()) return false;
    for (int32_t row = 0; row < a.height(); ++row)
        if (std::memcmp(a.rowPointer(row), b.rowPointer(row), size_t(a.width()) * 4) != 0) return false;
    return true;
}

KeyFrame key(int32_t frame, float x, float y, float width, float height) {
    return testKey(frame, x, y, width, height);
}

// The fixture owns the engine and lends its address to the global showEngine for the length of one
// test.
class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        // editorState outlives a test, so it is reset here as well as in TearDown; working states
        // or a stage view left over would change what a negative frame draws.
        editorState = EditorState{};
        engine = std::make_unique<ShowEngine>();
        showEngine = engine.get();
        ASSERT_TRUE(engine->stageImage.allocate(stageW, stageH, 32));
        // The background is one flat colour, 20, 21, 22 with alpha 0, so scaling it to another
        // size must give the same colour everywhere.
        paint(engine->backgroundImage, stageW, stageH, 0, [](int32_t) { return 20; });
    }
    void TearDown() override {
        // Cleared first, because the unique_ptr deletes the engine when the fixture is destroyed,
        // which comes after TearDown.
        showEngine = nullptr;
        editorState = EditorState{};
    }

    // A picture of 8 x 8 pixels whose lines differ in colour, so that the field a
    // line was drawn for shows in the result.
    void addPicture(int32_t index, std::initializer_list<KeyFrame> keys, int32_t shade = 0) {
        // The lines run from 10 at the top to 10 + 30 * 7 = 220 at the bottom. With the third
        // channel at 222, a shade of up to 33 fits before a byte wraps.
        paint(engine->pictureImages[index], 8, 8, 255, [shade](int32_t line) { return 10 + 30 * line + shade; });
        int32_t n = 0;
        // The keys are stored in the order given and without a check against keySlots, so the
        // caller passes a short list in frame order.
        for (const KeyFrame& k : keys) engine->tracks[index][n++] = k;
        engine->keyCounts[index] = n;
        engine->effects[index] = effectNormal;
        // The count grows but does not shrink, so pictures may be added in either order.
        if (engine->pictureCount < index + 1) engine->pictureCount = index + 1;
    }

    // What the renderer must produce: the background, then the given states drawn
    // with the compositor, last picture first.
    void expectDrawn(const Image& rendered, const KeyFrame* states, int32_t count, int32_t lineMode) {
        // The expectation takes the size of the rendered image. For a field of 16 x 4 the
        // background is squeezed to half its height, while the compositor still gets the full
        // stage size of 16 x 8.
        Image expected(rendered.width(), rendered.height(), 32);
        ASSERT_TRUE(engine->backgroundImage.scaleInto(&expected, 0, 0));
        // states[i] belongs to picture i. Counting down puts picture 0 on last, and so on top.
        for (int32_t i = count - 1; i >= 0; --i)
            compositePicture(engine->pictureImages[i], expected, states[i], engine->effects[i],
                             engine->tintColors[i], lineMode, stageW, stageH);
        EXPECT_TRUE(samePixels(rendered, expected));
    }

    std::unique_ptr<ShowEngine> engine;
};

TEST_F(FrameRendererTest, ShowWithoutPicturesIsTheBackgroundAlone) {
    // The stage's own size, twice that size, and the half height of a single field.
    const int32_t sizes[][2] = {{stageW, stageH}, {2 * stageW, 2 * stageH}, {stageW, stageH / 2}};
    for (const auto& size : sizes) {
        Image destination;
        // Filled with a foreign value first, so that a pixel the renderer skips keeps 0xAB and is
        // caught.
        paint(destination, size[0], size[1], 77, [](int32_t) { return 0xAB; });
        EXPECT_EQ(renderFrame(12, fieldModeFrame, true, destination), 1);
        for (int32_t line = 0; line < size[1]; ++line)
            for (int32_t c = 0; c < size[0]; ++c) {
                const uint8_t* p = pixel(destination, c, line);
                ASSERT_EQ(p[0], 20) << size[0] << "x" << size[1] << " at " << c << "," << line;
                ASSERT_EQ(p[1], 21);
                ASSERT_EQ(p[2], 22);
            }
    }
    // Same size: an exact copy, alpha included.
    Image destination(stageW, stageH, 32);
    renderFrame(0, fieldModeFrame, true, destination);
    EXPECT_TRUE(samePixels(destination, engine->backgroundImage));
}

// A host whose source buffer holds a 16 x 8 frame filled with its frame number; the
// editor's callBack refills it for the frame asked for.
struct FakeHost {
    // Everything is static because the host suites hold plain function pointers, which carry no
    // object. The counters thus last beyond a test and must be reset before use.
    static uint8_t pixels[stageH][stageW * 4];
    static int32_t calls;
    static int32_t lastFrameTime;
    // Each byte becomes the frame number modulo 256, so one pixel is enough to tell which frame
    // was delivered.
    static void fill(int32_t frame) { std::memset(pixels, uint8_t(frame), sizeof pixels); }
    static uint8_t* HOSTCALL framePixels(FrameBuffer) { return &pixels[0][0]; }
    static void HOSTCALL frameBounds(FrameBuffer, FrameBounds* bounds) { *bounds = FrameBounds{0, 0, stageW, stageH}; }
    // Rows follow each other without padding: 16 pixels of 4 bytes make 64.
    static int32_t HOSTCALL frameRowBytes(FrameBuffer) { return stageW * 4; }
    static int32_t HOSTCALL callBack(int32_t frameTime, FrameBuffer, FrameBounds*, void*) {
        ++calls;
        lastFrameTime = frameTime;
        fill(frameTime);
        return 0;
    }
};
uint8_t FakeHost::pixels[stageH][stageW * 4];
int32_t FakeHost::calls = 0;
int32_t FakeHost::lastFrameTime = -1;

TEST_F(FrameRendererTest, BackgroundIsTheEditorsFrameUnlessFastDisplayReusesTheLastOne) {
    FrameBufferSuite frames{FakeHost::framePixels, FakeHost::frameBounds, FakeHost::frameRowBytes};
    HostSuites suites{};
    suites.frames = &frames;
    VideoRecord record{};
    // An opaque handle: the fake's functions ignore its value and serve the one static buffer.
    record.source = reinterpret_cast<FrameBuffer>(&FakeHost::pixels);
    record.callBack = FakeHost::callBack;
    record.piSuites = &suites;
    VideoRecord* handle = &record;
    // hostCall is about to point at locals of this test, so it must be restored before they go out
    // of scope. The checks in between are EXPECT and not ASSERT, so the last line is reached even
    // after a failure.
    const HostCall saved = hostCall;
    hostCall.selector = selectorSetup;
    hostCall.record = &handle;
    hostCall.sampleSize = 1;
    FakeHost::calls = 0;

    // The editor's current frame is fetched, not the frame being rendered.
    editorState.currentFrame = 3;
    Image destination(stageW, stageH, 32);
    renderFrame(9, fieldModeFrame, true, destination);
    EXPECT_EQ(FakeHost::calls, 1);
    EXPECT_EQ(FakeHost::lastFrameTime, 3);
    EXPECT_EQ(pixel(destination, 0, 0)[0], 3);
    // The last pixel's third channel shows that the whole frame arrived, and not just its first
    // bytes.
    EXPECT_EQ(pixel(destination, stageW - 1, stageH - 1)[2], 3);

    // Fast display keeps the clip frame fetched last, whatever the current frame.
    engine->fastDisplay = true;
    editorState.currentFrame = 5;
    // The host's buffer now holds 99. Seeing 3 afterwards proves that the renderer used its own
    // kept copy, since both a new fetch (5) and a second look at the buffer (99) would differ.
    FakeHost::fill(99);
    renderFrame(5, fieldModeFrame, true, destination);
    EXPECT_EQ(FakeHost::calls, 1);
    EXPECT_EQ(pixel(destination, 4, 4)[1], 3);
    hostCall = saved;
}

TEST_F(FrameRendererTest, PictureZeroCoversPictureOne) {
    addPicture(0, {key(0, 8, 4, 16, 8)}, 0);
    addPicture(1, {key(0, 8, 4, 16, 8)}, 0);
    // Flat colours replace the striped pictures from addPicture, so the result can be worked out
    // by hand; tracks and counts stay.
    paint(engine->pictureImages[0], 8, 8, 255, [](int32_t) { return 200; });
    paint(engine->pictureImages[1], 8, 8, 255, [](int32_t) { return 100; });
    Image destination(stageW, stageH, 32);
    renderFrame(0, fieldModeFrame, true, destination);
    // An opaque picture keeps 1/256 of what lies under it: 100 over 20 gives 99, and
    // 200 over that gives 198; the other order would leave 99 on top.
    EXPECT_EQ(pixel(destination, 5, 3)[0], 198);
    // The states are written out instead of evaluated, so the expected order does not depend on
    // interpolation.
    KeyFrame states[2] = {key(0, 8, 4, 16, 8), key(0, 8, 4, 16, 8)};
    expectDrawn(destination, states, 2, 0);
}

TEST_F(FrameRendererTest, FieldModesPickLinesAndTimes) {
    // Moving right by 8 stage pixels in one frame: half a frame later is 4 further.
    addPicture(0, {key(0, 4, 4, 8, 8), key(1, 12, 4, 8, 8)});
    struct Case {
        int32_t fieldMode;
        bool flag, fieldSwap, flopTopField;
        int32_t lineMode;  // 110 odd lines, 111 even lines, 0 every line
        bool halfFrame;
    };
    // The table follows two independent rules for the field modes. The odd lines (110) are drawn
    // when flag and flopTopField differ, otherwise the even ones (111). The later time is used
    // when exactly one of "second field" and fieldSwap holds: the second field with fieldSwap set
    // is back at the frame's own time.
    const Case cases[] = {
        // As the host asks: the first field is the odd lines at the frame's time, the
        // second the even lines half a frame later.
        {fieldModeFirst, true, false, false, 110, false},
        {fieldModeSecond, false, false, false, 111, true},
        // fieldSwap exchanges the times, flopTopField the line sets.
        {fieldModeFirst, true, true, false, 110, true},
        {fieldModeSecond, false, true, false, 111, false},
        {fieldModeFirst, true, false, true, 111, false},
        {fieldModeSecond, false, false, true, 110, true},
        {fieldModeFirst, true, true, true, 111, true},
        // The flag chooses the lines by itself.
        {fieldModeFirst, false, false, false, 111, false},
        {fieldModeSecond, true, false, false, 110, true},
        // The whole frame ignores both switches; so does an unknown mode.
        {fieldModeFrame, true, true, true, 0, false},
        {fieldModeFrame, false, true, false, 0, false},
        {7, true, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.fieldMode << " flag " << c.flag << " swap " << c.fieldSwap
                                        << " flop " << c.flopTopField);
        engine->fieldSwap = c.fieldSwap;
        engine->flopTopField = c.flopTopField;
        // A field holds every other line, so its image is 4 lines high; a whole frame has all 8.
        Image destination(stageW, c.lineMode == 0 ? stageH : stageH / 2, 32);
        EXPECT_EQ(renderFrame(0, c.fieldMode, c.flag, destination), 1);
        KeyFrame state;
        // The expected state comes from evaluatePicture itself, so this checks the time that was
        // chosen and not the interpolation.
        engine->evaluatePicture(state, 0, 0, c.halfFrame);
        expectDrawn(destination, &state, 1, c.lineMode);
    }
}

TEST_F(FrameRendererTest, FieldFixtureTellsLinesAndTimesApart) {
    // Guards the table above: each line set and time gives a different field here.
    addPicture(0, {key(0, 4, 4, 8, 8), key(1, 12, 4, 8, 8)});
    Image fields[4];
    const int32_t lineModes[] = {110, 111};
    for (int32_t m = 0; m < 2; ++m)
        for (int32_t half = 0; half < 2; ++half) {
            // Index 0 is the odd lines on time, 1 the odd lines half a frame later, 2 and 3 the
            // same for the even lines.
            Image& field = fields[2 * m + half];
            ASSERT_TRUE(field.allocate(stageW, stageH / 2, 32));
            ASSERT_TRUE(engine->backgroundImage.scaleInto(&field, 0, 0));
            KeyFrame state;
            engine->evaluatePicture(state, 0, 0, half != 0);
            compositePicture(engine->pictureImages[0], field, state, effectNormal, 0, lineModes[m], stageW, stageH);
        }
    // All six pairs must differ; if two fields looked alike, a wrong choice between them would
    // pass unnoticed above.
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = a + 1; b < 4; ++b) EXPECT_FALSE(samePixels(fields[a], fields[b])) << a << " vs " << b;
}

TEST_F(FrameRendererTest, NegativeFrameDrawsWorkingStatesWhenTheStageExists) {
    addPicture(0, {key(0, 4, 4, 8, 8), key(10, 12, 4, 8, 8)});
    // Size, rotation and amount are unlike anything on the track, so drawing the wrong source
    // cannot give the same pixels.
    KeyFrame working = key(0, 8, 4, 6, 6);
    working.rotation = 30;
    working.amount = 50;
    editorState.workingStates[0] = working;
    struct Case {
        int32_t frame;
        bool stageView;
        bool drawsWorkingState;
    };
    const Case cases[] = {
        {-1, true, true},
        {-200, true, true},
        {-1, false, false},  // the track at frame -1: its last key
        {0, true, false},
        {5, true, false},
        {5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " stage view " << c.stageView);
        editorState.stageViewExists = c.stageView;
        Image destination(stageW, stageH, 32);
        renderFrame(c.frame, fieldModeFrame, true, destination);
        KeyFrame state = working;
        // evaluatePicture overwrites the whole state, so nothing of the working state is left in
        // it.
        if (!c.drawsWorkingState) engine->evaluatePicture(state, 0, c.frame, false);
        expectDrawn(destination, &state, 1, 0);
    }
}

TEST_F(FrameRendererTest, DamagedCountsReadNothingOutsideTheShow) {
    addPicture(0, {key(0, 8, 4, 8, 8), key(10, 8, 4, 4, 4)});
    // Both counts are far beyond their arrays, as a damaged show might hold them. The renderer has
    // to limit them before it indexes and still report 1.
    engine->pictureCount = std::numeric_limits<int32_t>::max();
    engine->keyCounts[0] = 100000;
    Image destination(stageW, stageH, 32);
    EXPECT_EQ(renderFrame(3, fieldModeFrame, true, destination), 1);
    // A negative count means no pictures, which leaves the background alone.
    engine->pictureCount = -5;
    EXPECT_EQ(renderFrame(3, fieldModeFrame, true, destination), 1);
    EXPECT_TRUE(samePixels(destination, engine->backgroundImage));
}

TEST(FrameRendererWithoutEngine, LeavesTheDestinationAlone) {
    ShowEngine* saved = showEngine;
    showEngine = nullptr;
    Image destination;
    paint(destination, 4, 4, 9, [](int32_t line) { return line; });
    Image copy;
    ASSERT_TRUE(destination.copyTo(&copy, true));
    // The result is 1 here too, so a caller cannot tell from it that nothing was drawn.
    EXPECT_EQ(renderFrame(0, fieldModeFrame, true, destination), 1);
    EXPECT_TRUE(samePixels(destination, copy));
    showEngine = saved;
}

// ---- evaluatePicture ----

class EvaluatePictureTest : public FrameRendererTest {};

TEST_F(EvaluatePictureTest, FillsTheAnimatedWordsAndZeroesTheRest) {
    KeyFrame first = key(0, 100, 50, 10, 20);
    KeyFrame last = key(30, 200, 50, 30, 20);
    last.rotation = 100;
    last.amount = 100;
    last.ease = 3000;
    for (KeyFrame* k : {&first, &last}) {
        // Junk goes into the words that must come out as zero, so that copying a whole key would
        // be noticed.
        k->reserved1 = k->reserved5 = k->reserved6 = k->reserved11 = 0x7f7f7f7f;
        k->trackWord = 12345;
        k->reserved13 = 7;
        k->marked = 1;
    }
    // Slot 2 gets a track and a key count but no picture: evaluation needs nothing else.
    engine->tracks[2][0] = first;
    engine->tracks[2][1] = last;
    engine->keyCounts[2] = 2;

    struct Case {
        int32_t frame;
        bool half;
        float x, width, rotation, amount, ease;
    };
    // x, width and amount share one fraction of the way: 0.00868 at frame 5 of 30 and 0.375 at
    // frame 15, so width is 10 + 20 * 0.375 = 17.5. Rotation has a course of its own, with 6.70 at
    // frame 5 and 50 at the middle.
    const Case cases[] = {
        // Rotation moves in straight proportion, the rest along the curve.
        {5, false, 100.86781f, 10.173562f, 6.7003353f, 0.86780906f, 0},
        {15, false, 137.5f, 17.5f, 50, 37.5f, 0},
        {30, false, 200, 30, 100, 100, 3000},
        {-1, false, 200, 30, 100, 100, 3000},  // before the first key: the last key
        {29, true, 0, 0, 0, 0, 0},             // filled in below from the track itself
    };
    for (const Case& c : cases) {
        KeyFrame out;
        // All bits set make every float a NaN and every integer -1, so a word left unwritten fails
        // its check.
        std::memset(&out, 0xff, sizeof out);
        engine->evaluatePicture(out, 2, c.frame, c.half);
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << (c.half ? ".5" : ""));
        if (c.half) {
            const KeyFrame* t = engine->tracks[2];
            EXPECT_EQ(out.x, float(interpolateTrack(2, t, wordX, c.frame, true, modeCurve)));
            // x climbs from 100 to 200 and frame 29.5 is still short of the last key, so the half
            // frame must lie strictly further.
            EXPECT_GT(out.x, float(interpolateTrack(2, t, wordX, c.frame, false, modeCurve)));
        } else {
            EXPECT_NEAR(out.x, c.x, 1e-4);
            EXPECT_NEAR(out.width, c.width, 1e-4);
            EXPECT_NEAR(out.rotation, c.rotation, 1e-4);
            EXPECT_NEAR(out.amount, c.amount, 1e-4);
            // ease is not blended: it is still 0 at the middle and becomes 3000 on the last key.
            EXPECT_EQ(out.ease, c.ease);
            EXPECT_EQ(out.y, 50);
            EXPECT_EQ(out.height, 20);
        }
        EXPECT_EQ(out.reserved1, 0);
        EXPECT_EQ(out.reserved5, 0);
        EXPECT_EQ(out.reserved6, 0);
        EXPECT_EQ(out.trackWord, 0);
        EXPECT_EQ(out.reserved11, 0);
        // The key's own frame number is not passed on, even when frame 30 lands exactly on a key.
        EXPECT_EQ(out.frame, 0);
        EXPECT_EQ(out.reserved13, 0);
        EXPECT_EQ(out.marked, 0);
    }
}

TEST_F(EvaluatePictureTest, OutOfRangeOrEmptyGivesTheZeroState) {
    // Slot 0 holds a real key, so an index of -1 that was pulled up to 0 would give a state that
    // is not zero.
    addPicture(0, {key(0, 8, 4, 8, 8)});
    engine->keyCounts[1] = 0;
    engine->keyCounts[3] = -4;
    KeyFrame zero;
    std::memset(&zero, 0, sizeof zero);
    // Two indexes below the range, the first one above it, and slots 1 and 3, which are in range
    // but have no usable key count.
    const int32_t pictures[] = {-1, 1, 3, pictureSlots, std::numeric_limits<int32_t>::min()};
    for (int32_t p : pictures) {
        KeyFrame out;
        std::memset(&out, 0xff, sizeof out);
        engine->evaluatePicture(out, p, 0, false);
        EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0) << "picture " << p;
    }
}

TEST_F(EvaluatePictureTest, DamagedKeyCountReadsOnlyTheTrack) {
    // Every slot is filled and x carries the slot's index, so the result names the key it was read
    // from.
    for (int32_t i = 0; i < keySlots; ++i) engine->tracks[4][i] = key(i * 10, float(i), 0, 0, 0);
    engine->keyCounts[4] = 1 << 30;
    KeyFrame out;
    // This frame is meant to lie beyond the last key, so the evaluation must stop at slot keySlots
    // - 1 despite the huge count.
    engine->evaluatePicture(out, 4, 100000, false);
    EXPECT_EQ(out.x, float(keySlots - 1));
}

}  // namespace
