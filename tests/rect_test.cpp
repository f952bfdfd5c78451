// The rectangle operations: edges, halves truncated toward zero, and the edges that
// count as inside.
#include "platform/rect.h"

#include <gtest/gtest.h>

namespace {

void expectRect(const Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(RectTest, ChangesMoveTheRightSides) {
    Rect r;
    setRect(r, 10, 20, 30, 60);
    expectRect(r, 10, 20, 30, 60);

    inflateRect(r, 2, 5);
    expectRect(r, 8, 15, 32, 65);
    inflateRect(r, -4, -10);  // negative values shrink
    expectRect(r, 12, 25, 28, 55);

    moveRectTo(r, -3, 7);  // width 16 and height 30 kept
    expectRect(r, -3, 7, 13, 37);

    offsetRect(r, 5, -7);
    expectRect(r, 2, 0, 18, 30);
}

TEST(RectTest, WidthHeightAndCentres) {
    struct Case {
        Rect r;
        int32_t width, height, centreX, centreY;
    };
    const Case cases[] = {
        {{0, 0, 20, 10}, 20, 10, 10, 5},
        {{3, 4, 8, 11}, 5, 7, 5, 7},        // halves of odd sizes truncate
        {{-5, 0, 0, 0}, 5, 0, -3, 0},       // -5 + 5 / 2
        {{0, 0, -5, -3}, -5, -3, -2, -1},   // a reversed rectangle halves toward zero
        {{-10, -10, -4, -7}, 6, 3, -7, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
        EXPECT_EQ(rectWidth(c.r, false), c.width);
        EXPECT_EQ(rectHeight(c.r, false), c.height);
        EXPECT_EQ(rectWidth(c.r, true), c.centreX);
        EXPECT_EQ(rectHeight(c.r, true), c.centreY);
    }
}

TEST(RectTest, PointInRectCountsAllFourEdgesInside) {
    const Rect r = {0, 0, 19, 19};
    struct Case {
        int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true},   {19, 19, true}, {19, 0, true}, {0, 19, true}, {10, 10, true},
        {-1, 10, false}, {20, 10, false}, {10, -1, false}, {10, 20, false}, {20, 20, false},
    };
    for (const Case& c : cases) EXPECT_EQ(pointInRect(r, c.x, c.y), c.inside) << c.x << "," << c.y;
    // A reversed rectangle holds no point.
    EXPECT_FALSE(pointInRect({10, 10, 0, 0}, 5, 5));
}

}  // namespace
