// The timeline's arithmetic: the scale a show gets (never 0, whatever the frame rate),
// frames to x and back, the drop limit, rows and markers, where the view stands over
// the editor and how far it scrolls.
#include "views/timeline_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TimelineGeometry, ScaleFollowsTheShowLength) {
    struct Case {
        int32_t rate, length, scale, width;
    };
    const Case cases[] = {
        {3000, 80, 5, 964},      // under three seconds
        {3000, 89, 5, 1072},
        {3000, 90, 10, 544},     // three seconds exactly
        {3000, 200, 10, 1204},
        {3000, 239, 10, 1438},
        {3000, 240, 30, 484},
        {3000, 1800, 30, 3604},  // 60 pixels a second
        {3000, 40000, 30, 32700},
        {2997, 1800, 30, 3604},
        {2500, 1800, 25, 4324},
        {2397, 1000, 24, 2504},
        {3000, 0, 5, 4},
        // Rates from a broken time base still give a scale of at least one frame.
        {0, 1800, 1, 32700},
        {-2997, 5, 10, 34},
        {49, 2, 5, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " length " << c.length);
        const int32_t scale = fittedTimeScale(c.length, c.rate);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(timelineContentWidth(c.length, scale), c.width);
    }
    EXPECT_EQ(timelineContentWidth(INT32_MAX, 1), timelineMaxWidth);
    EXPECT_EQ(timelineContentWidth(-50, 5), timelineAxisLeft);
    EXPECT_EQ(timelineContentWidth(100, 0), 6004);  // a scale of 0 counts as 1
}

TEST(TimelineGeometry, FramesAndContentXMapBothWays) {
    struct Case {
        int32_t scale, frame, x;
    };
    const Case cases[] = {
        {30, 0, 4}, {30, 30, 64}, {30, 90, 184}, {5, 1, 16}, {10, 7, 46}, {1, 3, 184}, {120, 1, 4}, {120, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " frame " << c.frame);
        EXPECT_EQ(timelineFrameToX(c.frame, c.scale), c.x);
    }
    // Left of the axis (and at its start) is frame 0.
    for (int32_t x : {-1000, -1, 0, 3, 4}) EXPECT_EQ(timelineXToFrame(x, 30), 0) << x;
    EXPECT_EQ(timelineXToFrame(5, 30), 0);
    EXPECT_EQ(timelineXToFrame(6, 30), 1);
    EXPECT_EQ(timelineXToFrame(184, 30), 90);
    EXPECT_EQ(timelineXToFrame(15, 5), 0);
    EXPECT_EQ(timelineXToFrame(16, 5), 1);
    // Scales that divide a cell give every frame its own x and back again.
    for (int32_t scale : {1, 5, 10, 30, 60})
        for (int32_t f = 0; f < 400; ++f) ASSERT_EQ(timelineXToFrame(timelineFrameToX(f, scale), scale), f) << scale;
    // Others give the frame at or before: a key is never placed after its frame.
    for (int32_t scale : {7, 25, 120, 1920})
        for (int32_t f = 0; f < 4000; f += 3) ASSERT_LE(timelineXToFrame(timelineFrameToX(f, scale), scale), f) << scale;
    // Extreme values stay inside 32 bits instead of wrapping round.
    EXPECT_EQ(timelineFrameToX(INT32_MAX, 1), INT32_MAX);
    EXPECT_LT(timelineFrameToX(INT32_MIN, 1), 0);
    EXPECT_EQ(timelineXToFrame(INT32_MAX, 1920), INT32_MAX);
    EXPECT_EQ(timelineFrameToX(10, 0), timelineFrameToX(10, 1));
}

TEST(TimelineGeometry, DropLimitIsHalfACellUpToFiveFrames) {
    const int32_t cases[][2] = {{30, 5}, {1920, 5}, {10, 5}, {8, 4}, {5, 2}, {3, 1}, {1, 0}};
    for (const auto& c : cases) EXPECT_EQ(dropDeleteLimit(c[0]), c[1]) << "scale " << c[0];
}

TEST(TimelineGeometry, RowsAndMarkersSnapToFifteenPixels) {
    const int32_t rows[][2] = {{0, 0}, {11, 0}, {14, 0}, {26, 0}, {27, 1}, {41, 1}, {42, 2}, {72, 4}, {462, 30}};
    for (const auto& r : rows) EXPECT_EQ(timelineRowUnder(r[0]), r[1]) << "y " << r[0];
    EXPECT_EQ(timelineRowTopY(0), 14);
    EXPECT_EQ(timelineRowTopY(4), 74);
    const int32_t markers[][2] = {{12, 16}, {26, 16}, {27, 31}, {40, 31}, {75, 76}};
    for (const auto& m : markers) EXPECT_EQ(rowMarkerTop(m[0]), m[1]) << "y " << m[0];
    EXPECT_EQ(keyMarkerTop(0, 0), 16);
    EXPECT_EQ(keyMarkerTop(3, 20), 41);
    // Keys are picked in the one row band collapsed, anywhere below the ruler expanded.
    EXPECT_FALSE(inKeyBand(13, false));
    EXPECT_TRUE(inKeyBand(14, false));
    EXPECT_TRUE(inKeyBand(30, false));
    EXPECT_FALSE(inKeyBand(31, false));
    EXPECT_TRUE(inKeyBand(31, true));
    EXPECT_TRUE(inKeyBand(999, true));
    EXPECT_FALSE(inKeyBand(1000, true));
}

TEST(TimelineGeometry, ViewStandsRightAlignedAlongTheOwnersBottom) {
    const Rect owner = {100, 50, 900, 650};
    struct Case {
        bool expanded;
        int32_t pictures, contentWidth;
        Rect expected;
    };
    const Case cases[] = {
        {false, 3, 3604, {212, 566, 884, 634}},  // 84 - 16 high, seven eighths wide
        {true, 5, 3604, {212, 521, 884, 634}},   // 15 x 5 + 54 - 16 high
        {true, 0, 3604, {212, 581, 884, 634}},   // room for one row at least
        {true, 30, 3604, {212, 476, 884, 634}},  // and for eight at most
        {false, 3, 300, {585, 566, 884, 634}},   // never wider than the time axis
        {false, 3, 0, {883, 566, 884, 634}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expanded " << c.expanded << " pictures " << c.pictures << " width "
                                        << c.contentWidth);
        Rect r = {};
        ASSERT_TRUE(timelineWindowRect(owner, 16, c.expanded, c.pictures, c.contentWidth, r));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    EXPECT_EQ(timelineBand(false, 30), 84);
    EXPECT_EQ(timelineBand(true, 8), 174);
    Rect untouched = {1, 2, 3, 4};
    EXPECT_FALSE(timelineWindowRect(Rect{0, 0, 0, 0}, 16, false, 1, 3604, untouched));
    EXPECT_EQ(untouched.left, 1);
}

TEST(TimelineGeometry, ScrollRangeReachesEveryRowAndTheCursor) {
    // Expanded, every picture's row must be reachable: 30 rows need 470 pixels.
    EXPECT_EQ(timelineContentHeight(true, 30, 140), 15 * 30 + 20);
    EXPECT_EQ(timelineContentHeight(true, 2, 140), 140);
    EXPECT_EQ(timelineContentHeight(true, 0, 20), 35);
    EXPECT_EQ(timelineContentHeight(false, 30, 50), 50);

    struct Case {
        int32_t cursor, scroll, width, expected;
    };
    const Case cases[] = {
        {4, 0, 600, -1},      // visible, edges included
        {600, 0, 600, -1},
        {601, 0, 600, 301},   // centred when off to the right
        {100, 500, 600, 0},   // and never before the start
        {700, 500, 600, -1},
        {499, 500, 600, 199},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrollForCursor(c.cursor, c.scroll, c.width), c.expected) << c.cursor << " at " << c.scroll;
}

TEST(TimelineGeometry, KeyMarksStandAtTheirFramesInsideTheAxis) {
    // Key 0 always stands at the row's start; the others 6 pixels before their frame.
    EXPECT_EQ(keyMarkLeft(0, 90, 6, 30, 3604), 6);
    EXPECT_EQ(keyMarkLeft(1, 90, 6, 30, 3604), 178);
    EXPECT_EQ(keyMarkLeft(2, 0, 6, 30, 3604), -2);
    // A key beyond the end of the axis stands at its right end.
    EXPECT_EQ(keyMarkLeft(1, 5000, 6, 30, 3604), 3590);
    EXPECT_EQ(keyMarkLeft(0, 0, 6, 30, 10), -4);
    EXPECT_EQ(keyMarkLeft(3, INT32_MIN, 6, 1, 3604), INT32_MIN);
    // The line's x + 2 inside the 16-pixel mark, edges included.
    const int32_t mark = keyMarkLeft(1, 90, 6, 30, 3604);  // 178 .. 194
    EXPECT_FALSE(cursorOnKeyMark(175, mark));
    EXPECT_TRUE(cursorOnKeyMark(176, mark));
    EXPECT_TRUE(cursorOnKeyMark(184, mark));  // the key's own frame
    EXPECT_TRUE(cursorOnKeyMark(192, mark));
    EXPECT_FALSE(cursorOnKeyMark(193, mark));
    EXPECT_FALSE(cursorOnKeyMark(INT32_MAX, mark));
}

TEST(TimelineGeometry, HoldNeedsAllSixValuesExactlyEqual) {
    KeyFrame a{};
    a.x = 10, a.y = 20, a.width = 30, a.height = 40, a.rotation = 5, a.amount = 50, a.frame = 0;
    a.ease = 1000;
    KeyFrame b = a;
    b.frame = 90, b.ease = 3004, b.reserved5 = 7;  // neither time nor ease matter
    EXPECT_TRUE(keysHold(a, b));
    float KeyFrame::*const values[] = {&KeyFrame::x,      &KeyFrame::y,        &KeyFrame::width,
                                       &KeyFrame::height, &KeyFrame::rotation, &KeyFrame::amount};
    for (auto value : values) {
        KeyFrame c = b;
        c.*value += 0.001f;
        EXPECT_FALSE(keysHold(a, c));
    }
}

TEST(TimelineGeometry, RowLabelIsTheFileNameAndTheBrush) {
    struct Case {
        const char* path;
        int32_t effect;
        const char* label;
    };
    const Case cases[] = {
        {"C:\\Pics\\sunset.final.bmp", 3000, "sunset / Dark"},
        {"C:\\Pics\\logo.tga", 0, "logo"},
        {"D:title.bmp", 1000, "title / Blur"},
        {"mask.psd", 2000, "mask / Pix"},
        {"a\\b.bmp", 4000, "b / Light"},
        {"a\\b.bmp", 5000, "b / Tint"},
        {"a\\b.bmp", 6000, "b / B&W"},
        {"a\\b.bmp", 7000, "b"},
        {"a\\b.bmp", -1000, "b"},
        {"a\\b.bmp", 999, "b"},
        {"", 3000, " / Dark"},
    };
    for (const Case& c : cases) {
        char label[300];
        pictureLabel(c.path, c.effect, label, int32_t(sizeof label));
        EXPECT_STREQ(label, c.label) << c.path << " " << c.effect;
    }
    char small[6];
    pictureLabel("C:\\sunset.bmp", 3000, small, int32_t(sizeof small));
    EXPECT_STREQ(small, "sunse");
    pictureLabel("C:\\ab.bmp", 3000, small, int32_t(sizeof small));
    EXPECT_STREQ(small, "ab / ");
    pictureLabel(nullptr, 1000, small, int32_t(sizeof small));
    EXPECT_STREQ(small, " / Bl");
}

}  // namespace
