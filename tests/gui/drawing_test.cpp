// The drawing primitives and the fonts on a real window: what each one puts on the
// screen, read back pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "gui_test_support.h"
#include "platform/win32/drawing.h"
#include "platform/win32/fonts.h"

namespace {

// Pixels read from the screen are compared with these values exactly, so a blended or rounded
// shade counts as a different colour.
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF black = RGB(0, 0, 0);

// Fixture for the tests that need a window. The suite shares one window, and each test gets it
// cleared to white, with fresh standard fonts and the drawing layer pointed at its context. The
// primitives take no context argument, so a test that points the layer elsewhere changes where
// every later call draws.
class Drawing : public ::testing::Test {
protected:
    // One window for the suite: making and removing windows is slow under Wine.
    static void SetUpTestSuite() { surface = new gui::TestWindow(20, 20, 200, 160); }
    // FontSelection inherits this pair and is a suite of its own to googletest, so the window is
    // made and removed once more for it. Setting the pointer to null keeps it from dangling
    // between the two suites.
    static void TearDownTestSuite() {
        delete surface;
        surface = nullptr;
    }
    void SetUp() override {
        window.clear(white);
        createStandardFonts();
        setDrawingContext(window.dc);
    }
    // The screenshot comes first, while the window still shows what the failed test drew. The
    // context is then taken away before the fonts are deleted, the reverse of the order in SetUp.
    void TearDown() override {
        if (HasFailure()) guitest::takeScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setDrawingContext(nullptr);
        deleteStandardFonts();
    }
    // Static because googletest builds a new fixture object for each test, while the window has to
    // outlive them.
    static gui::TestWindow* surface;
    // Bound when the fixture object is built. That happens after SetUpTestSuite has run, so the
    // pointer is already set.
    gui::TestWindow& window = *surface;
};
gui::TestWindow* Drawing::surface = nullptr;

// A pixel expected in a colour, or expected to keep the background.
struct Expected {
    int x, y;
    // False means only that the pixel does not have the colour of the shape; it is not compared
    // with the background colour itself.
    bool drawn;
};

struct ShapeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They work
    // with literals and the constants at the top.
    void (*draw)();
    std::vector<Expected> pixels;
};

TEST_F(Drawing, OutlinesAndFillsCoverTheirPixels) {
    // The pixels sit on both sides of each edge. A pen of width 3 is centred on its edge: at x =
    // 10 it covers columns 9 to 11, so 9 and 11 are red and 13 is not. The ellipses are 21 pixels
    // wide, an odd number, which gives them an exact middle column at 20.
    const ShapeCase cases[] = {
        // Without an outline the system leaves out the right column and bottom row.
        {"fillRect", [] { fillRect(red, {10, 10, 20, 20}); },
         {{10, 10, true}, {18, 18, true}, {19, 15, false}, {15, 19, false}, {9, 15, false}}},
        {"frameRect", [] { frameRect(red, {10, 10, 20, 20}, 1, penSolid); },
         {{10, 10, true}, {19, 19, true}, {10, 19, true}, {19, 10, true}, {15, 15, false}, {20, 15, false}}},
        {"frameRect of width 3", [] { frameRect(red, {10, 10, 30, 30}, 3, penSolid); },
         {{9, 20, true}, {11, 20, true}, {13, 20, false}, {20, 20, false}}},
        // The end point of a line is not drawn.
        {"drawLine", [] { drawLine(red, {10, 10, 20, 10}, 1, penSolid); },
         {{10, 10, true}, {19, 10, true}, {20, 10, false}, {15, 11, false}}},
        {"drawLineXY", [] { drawLineXY(red, 10, 10, 10, 20, 1, penSolid); },
         {{10, 10, true}, {10, 19, true}, {10, 20, false}}},
        {"fillEllipse", [] { fillEllipse(red, {10, 10, 31, 31}); },
         {{20, 20, true}, {11, 11, false}, {20, 11, true}, {29, 29, false}}},
        {"frameEllipse", [] { frameEllipse(red, {10, 10, 31, 31}, 1, penSolid); },
         {{20, 10, true}, {10, 20, true}, {20, 20, false}, {11, 11, false}}},
        {"fillRoundRect", [] { fillRoundRect(red, {10, 10, 40, 40}, 10); },
         {{10, 10, false}, {25, 25, true}, {25, 10, true}, {10, 25, true}}},
        {"frameRoundRect", [] { frameRoundRect(red, {10, 10, 40, 40}, 10, 1, penSolid); },
         {{10, 10, false}, {25, 10, true}, {10, 25, true}, {25, 25, false}}},
        {"drawPolyline",
         [] {
             // The polyline stays open. (20, 20) lies on the straight way back from the last point
             // to the first and must not be drawn, and (30, 30) is left out as the end point of a
             // line.
             const Point points[] = {{10, 10}, {30, 10}, {30, 30}};
             drawPolyline(red, 1, 3, points, penSolid);
         },
         {{20, 10, true}, {30, 20, true}, {20, 20, false}, {30, 30, false}}},
        {"drawPolyline of one point draws nothing",
         [] {
             const Point points[] = {{10, 10}};
             drawPolyline(red, 1, 1, points, penSolid);
         },
         {{10, 10, false}}},
    };
    for (const ShapeCase& shape : cases) {
        // Cases use overlapping coordinates, so a shape left over from the case before would spoil
        // the pixels expected to be empty.
        window.clear(white);
        shape.draw();
        const gui::ScreenPixels screen(window);
        for (const Expected& pixel : shape.pixels) {
            // Both sides are booleans: whether the pixel is red, and whether it should be.
            EXPECT_EQ(screen.at(pixel.x, pixel.y) == red, pixel.drawn)
                << shape.name << " at (" << pixel.x << ", " << pixel.y << ")\n"
                << screen.sketch(5, 5, 45, 45, white);
        }
    }
}

// The line covers 100 pixels, x from 10 to 109. A solid pen would colour all of them and a missing
// line none. The wide bounds leave the exact length of dashes and gaps open.
TEST_F(Drawing, DashedPenLeavesGaps) {
    drawLineXY(red, 10, 10, 110, 10, 1, penDash);
    const gui::ScreenPixels screen(window);
    int drawn = 0;
    for (int x = 10; x < 110; ++x) drawn += screen.at(x, 10) == red;
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, 100) << screen.sketch(5, 8, 115, 12, white);
}

// The triangle points where its direction says; 45 and other values point left.
TEST_F(Drawing, TrianglePointsItsWay) {
    struct TriangleCase {
        int direction;
        // Tip and base lie 8 from the centre, 2 inside the half size of 10, to stay clear of
        // rounding at the edges. For direction 0 the tip is at y = 50 - 8 = 42, because y grows
        // downwards. The corner is level with the tip but 8 to the side, where a square would be
        // filled and a triangle is not.
        Expected tip, cornerBesideTip, base;
    };
    // Centre (50, 50), half size 10.
    const TriangleCase cases[] = {
        {0, {50, 42, true}, {42, 42, false}, {50, 58, true}},
        {90, {58, 50, true}, {58, 42, false}, {42, 50, true}},
        {180, {50, 58, true}, {42, 58, false}, {50, 42, true}},
        {45, {42, 50, true}, {42, 42, false}, {58, 50, true}},
        {270, {42, 50, true}, {42, 58, false}, {58, 50, true}},
    };
    for (const TriangleCase& triangle : cases) {
        window.clear(white);
        fillTriangle(blue, 50, 50, 10, triangle.direction);
        const gui::ScreenPixels screen(window);
        for (const Expected& pixel : {triangle.tip, triangle.cornerBesideTip, triangle.base})
            EXPECT_EQ(screen.at(pixel.x, pixel.y) == blue, pixel.drawn)
                << "direction " << triangle.direction << " at (" << pixel.x << ", " << pixel.y << ")\n"
                << screen.sketch(38, 38, 62, 62, white);
    }
}

// Rubber bands: the first drawing inverts what it touches, the second puts it back.
TEST_F(Drawing, InvertedShapesDrawnTwiceRestoreTheScreen) {
    // Each case names one pixel on its outline. The pixel (40, 80) is shared by all cases and must
    // lie off every outline, so check it when adding a shape.
    struct InvertCase {
        const char* name;
        void (*draw)();
        int x, y;  // a pixel on the outline
    };
    const InvertCase cases[] = {
        {"invertRect", [] { invertRect({20, 20, 120, 100}, 1, penSolid); }, 20, 50},
        {"invertRect dotted", [] { invertRect({20, 20, 120, 100}, 1, penDot); }, 20, 20},
        {"invertRect wide", [] { invertRect({20, 20, 120, 100}, 3, penSolid); }, 21, 50},
        {"invertEllipse", [] { invertEllipse({20, 20, 121, 101}, 1, penSolid); }, 20, 60},
        {"invertLine", [] { invertLine({20, 20, 120, 100}, 2, penSolid); }, 20, 20},
        {"invertPolyline",
         [] {
             const Point points[] = {{20, 20}, {120, 20}, {120, 100}, {20, 100}};
             invertPolyline(4, points, 1, penSolid);
         },
         70, 20},
    };
    for (const InvertCase& shape : cases) {
        // A background of stripes in several colours, so inversion shows everywhere.
        window.clear(white);
        // Each stripe is 20 wide but is passed as 21, because fillRect leaves out the right column
        // and bottom row: 0 to 21 fills columns 0 to 19, and the next stripe starts at 20. In the
        // same way 161 fills down to row 159.
        for (int i = 0; i < 10; ++i) fillRect(RGB(i * 25, 200 - i * 20, 60), {i * 20, 0, i * 20 + 21, 161});
        const gui::ScreenPixels before(window);
        // Inverting depends on the raster mode of the context. If a shape left it changed, later
        // ordinary drawing would come out in wrong colours.
        const int savedMode = GetROP2(window.dc);
        shape.draw();
        const gui::ScreenPixels once(window);
        EXPECT_EQ(GetROP2(window.dc), savedMode) << shape.name << " puts the drawing mode back";
        // The XOR flips all 24 colour bits. At x = 20 the stripe is RGB(25, 180, 60), which has to
        // become RGB(230, 75, 195).
        EXPECT_EQ(once.at(shape.x, shape.y), before.at(shape.x, shape.y) ^ 0xFFFFFF)
            << shape.name << ": the outline inverts what was there";
        EXPECT_EQ(once.at(40, 80), before.at(40, 80)) << shape.name << ": the inside stays";
        shape.draw();
        const gui::ScreenPixels twice(window);
        // Compares the whole picture, so a stray pixel far from the outline is found too.
        EXPECT_TRUE(twice == before) << shape.name << ": " << twice.differences(before)
                                     << " pixels differ after drawing it twice";
    }
}

// Handles are compared, not looks: a primitive that left its own pen or brush selected would show
// up as a different handle, even if it had the same colour.
TEST_F(Drawing, PrimitivesPutThePenAndBrushBack) {
    HGDIOBJ pen = GetCurrentObject(window.dc, OBJ_PEN);
    HGDIOBJ brush = GetCurrentObject(window.dc, OBJ_BRUSH);
    fillRect(red, {0, 0, 10, 10});
    frameEllipse(red, {0, 0, 10, 10}, 2, penDash);
    fillTriangle(red, 20, 20, 5, 0);
    invertRect({0, 0, 10, 10}, 1, penSolid);
    drawGauge(white, black, {10, 60, 110, 80}, 50, 100, false);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_BRUSH), brush);
}

// With no context the calls must return quietly, and measuring text gives 0. The window is still
// there, so its pixel (10, 10), inside the filled rectangle, shows that nothing reached it.
TEST_F(Drawing, NothingIsDrawnWithoutAContext) {
    setDrawingContext(nullptr);
    fillRect(red, {0, 0, 50, 50});
    invertRect({0, 0, 50, 50}, 1, penSolid);
    drawGauge(white, black, {10, 60, 110, 80}, 50, 100, false);
    drawBitmap({0, 0, 0, 0}, 133, SRCCOPY);
    EXPECT_EQ(textWidth("100"), 0);
    const gui::ScreenPixels screen(window);
    EXPECT_EQ(screen.at(10, 10), white);
}

TEST_F(Drawing, BevelsAndMarks) {
    // The far edges of a bevel lie on the right and bottom coordinates themselves, here column and
    // row 40. The frame drawn by frameRect ends one pixel earlier.
    drawBevel(red, blue, {10, 10, 40, 40}, 1);
    // The marks are 21 pixels wide, so each has an exact middle: (70, 20) for this one, (20, 70)
    // for the first check mark.
    drawRadioMark(red, {60, 10, 81, 31}, true);
    drawRadioMark(red, {90, 10, 111, 31}, false);
    drawCheckMark(blue, {10, 60, 31, 81}, true);
    drawCheckMark(blue, {40, 60, 61, 81}, false);
    // No pixel of this gauge is checked here; it is drawn for the screenshot below.
    // GaugeDrawsBarPointerAndNumber checks one in detail.
    drawGauge(RGB(192, 192, 192), RGB(96, 96, 96), {10, 110, 110, 130}, 37, 100, false);
    guitest::takeScreenshot("drawing_marks");
    const gui::ScreenPixels screen(window);
    const std::string sketch = screen.sketch(5, 5, 115, 85, white);
    // Bevel: light left and top, dark right and bottom, down to the left corner.
    EXPECT_EQ(screen.at(10, 25), red) << sketch;
    EXPECT_EQ(screen.at(25, 10), red) << sketch;
    EXPECT_EQ(screen.at(40, 25), blue) << sketch;
    EXPECT_EQ(screen.at(25, 40), blue) << sketch;
    EXPECT_EQ(screen.at(10, 40), blue) << sketch;
    EXPECT_EQ(screen.at(25, 25), white) << sketch;
    // Radio marks: a ring, filled only when chosen.
    EXPECT_EQ(screen.at(70, 10), red) << sketch;
    EXPECT_EQ(screen.at(70, 20), red) << sketch;
    EXPECT_EQ(screen.at(100, 10), red) << sketch;
    EXPECT_EQ(screen.at(100, 20), white) << sketch;
    // Check marks: a black frame; a black cross only when on.
    EXPECT_EQ(screen.at(10, 70), black) << sketch;
    EXPECT_EQ(screen.at(20, 70), black) << sketch;
    // On an arm of the cross, 4 right of and 4 below the corner (10, 60). The next pixel checked
    // lies between two arms and keeps the fill colour.
    EXPECT_EQ(screen.at(14, 64), black) << sketch;
    EXPECT_EQ(screen.at(20, 64), blue) << sketch;
    EXPECT_EQ(screen.at(40, 70), black) << sketch;
    EXPECT_EQ(screen.at(50, 70), blue) << sketch;
}

TEST(GaugeNumber, ShowsOneLessForWholeProductsAndStaysBelowTheMaximum) {
    struct NumberCase {
        int32_t percent, maximum, shown;
    };
    // 37 percent of 100 is exactly 37 and shows 36, while 1 percent of 255 is 2.55 and shows 2:
    // only a whole product loses one. Zero stays 0 and does not become -1.
    const NumberCase cases[] = {
        {37, 100, 36}, {100, 100, 99}, {100, 50, 49}, {50, 200, 99}, {0, 100, 0}, {0, 7, 0},
        {33, 100, 32}, {1, 255, 2},    {99, 255, 252},
        // Above 100 percent the number stops at the maximum, or one less below 100.
        {150, 100, 100}, {101, 50, 49},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(gaugeNumber(c.percent, c.maximum), c.shown) << c.percent << " percent of " << c.maximum;
}

TEST_F(Drawing, GaugeDrawsBarPointerAndNumber) {
    // Chosen before anything is measured, because textWidth("100") and the number drawn for
    // comparison both depend on the current font. The transparent mode lets the grey show between
    // the strokes of the digits.
    selectFont(standardFont(font10), -1, TRANSPARENT);
    const Rect gauge{20, 30, 120, 50};
    const COLORREF grey = RGB(192, 192, 192);
    struct GaugeCase {
        int32_t percent;
        bool centred;
        // Worked out by hand, with the division rounding down: 37 percent gives 89 * 37 / 100 =
        // 32, and 24 + 32 + 1 = 57. At 0 and 100 percent it is 25 and 114, so the pointer stays
        // within the bar.
        int pointerX;
        const char* number;
    };
    // Bar from 24 to 116; pointer at 24 + (92 - 3) * percent / 100 + 1.
    const GaugeCase cases[] = {{0, false, 25, "0"}, {37, false, 57, "36"}, {100, true, 114, "99"}};
    for (const GaugeCase& c : cases) {
        window.clear(white);
        drawGauge(grey, blue, gauge, c.percent, 100, c.centred);
        const gui::ScreenPixels shown(window);
        const std::string sketch = shown.sketch(15, 25, 160, 52, white);
        EXPECT_EQ(shown.at(19, 40), white) << sketch;
        EXPECT_EQ(shown.at(21, 35), grey) << sketch;
        EXPECT_EQ(shown.at(60, 48), blue) << "the bar\n" << sketch;
        EXPECT_EQ(shown.at(c.pointerX, 35), blue) << "pointer tip, percent " << c.percent << "\n" << sketch;
        EXPECT_EQ(shown.at(c.pointerX, 31), blue) << sketch;
        // The pointer has a half size of 3, so 5 to the side is background even at its widest row.
        EXPECT_EQ(shown.at(c.pointerX + 5, 31), grey) << sketch;
        // The background reaches past the bar by the width of "100" and 6.
        const int backgroundRight = gauge.right + textWidth("100") + 6;
        // This is the last grey column: a fill ends at its right coordinate minus 2, as the
        // fillRect case above shows.
        EXPECT_EQ(shown.at(backgroundRight - 2, 45), grey) << sketch;
        EXPECT_EQ(shown.at(backgroundRight + 1, 45), white) << sketch;

        // The number: the same pixels as the text drawn alone where the gauge puts it.
        window.clear(white);
        // Rebuilds the gauge from simpler primitives: background, bar, pointer, then the number on
        // top. A change to the layout in drawGauge needs the same change here.
        fillRect(grey, {gauge.left, gauge.top, backgroundRight, gauge.bottom});
        fillRect(blue, {24, 47, 116, 50});
        fillTriangle(blue, c.pointerX, 33, 3, pointDown);
        // The x passed to drawText means the middle of the number when centred and its left edge
        // otherwise, hence the two offsets from the end of the bar at 116.
        if (c.centred)
            drawText(black, c.number, 116 + 16, 28, alignCentred);
        else
            drawText(black, c.number, 116 + 6, 28, alignLeftTop);
        const gui::ScreenPixels expected(window);
        EXPECT_TRUE(shown == expected) << "percent " << c.percent << ": " << shown.differences(expected)
                                       << " pixels differ from the number " << c.number << "\n"
                                       << sketch << "expected\n"
                                       << expected.sketch(15, 25, 160, 52, white);
    }
    // Takes font10 out of the context again before TearDown deletes it; a font should not be
    // deleted while it is selected.
    selectFont(nullptr, -1, OPAQUE);
}

TEST_F(Drawing, OriginMovesLogicalCoordinates) {
    // The logical point (100, 50) now falls on the top left pixel of the window, so the red square
    // drawn there appears at (0, 0).
    setDrawingOrigin(100, 50);
    fillRect(red, {100, 50, 110, 60});
    // The origin has to go back to zero, since later tests draw in the same window. The blue
    // square shows that coordinates match pixels again.
    setDrawingOrigin(0, 0);
    fillRect(blue, {50, 50, 60, 60});
    const gui::ScreenPixels screen(window);
    EXPECT_EQ(screen.at(0, 0), red);
    EXPECT_EQ(screen.at(8, 8), red);
    EXPECT_EQ(screen.at(55, 55), blue);
    // Inside the red square if the origin had been ignored.
    EXPECT_EQ(screen.at(105, 55), white);
}

TEST_F(Drawing, BitmapResourceIsCopiedAtItsOwnSize) {
    gui::PluginResources resources;
    // Skipping leaves the test here, before the drawing layer is pointed at the second window.
    if (!resources.available) GTEST_SKIP() << "Trundlewick.prm is not beside the test program";
    gui::TestWindow big{20, 200, 200, 160};
    setDrawingContext(big.dc);
    // Green does not occur in the picture, so a green pixel inside its area means it was not fully
    // covered, and green just outside means it did not spill over.
    big.clear(RGB(0, 255, 0));
    // Right and bottom are 0, so the size has to come from the bitmap: columns 10 to 169 and rows
    // 10 to 129.
    drawBitmap({10, 10, 0, 0}, 133, SRCCOPY);
    const gui::ScreenPixels copied(big);
    // The no-picture sign is 160 by 120, white strokes on black.
    int whitePixels = 0, blackPixels = 0;
    for (int y = 10; y < 130; ++y)
        for (int x = 10; x < 170; ++x) {
            whitePixels += copied.at(x, y) == white;
            blackPixels += copied.at(x, y) == black;
        }
    // All 19200 pixels must be pure white or pure black. Stretching with blended shades, or a
    // picture that is too small, would lower the sum.
    EXPECT_EQ(whitePixels + blackPixels, 160 * 120);
    EXPECT_GT(whitePixels, 500);
    EXPECT_EQ(copied.at(9, 50), RGB(0, 255, 0));
    EXPECT_EQ(copied.at(170, 50), RGB(0, 255, 0));
    EXPECT_EQ(copied.at(50, 130), RGB(0, 255, 0));

    drawBitmap({10, 10, 0, 0}, 133, NOTSRCCOPY);
    const gui::ScreenPixels inverted(big);
    EXPECT_EQ(inverted.at(30, 30), copied.at(30, 30) ^ 0xFFFFFF);
    drawBitmap({10, 10, 0, 0}, 9999, SRCCOPY);  // no such bitmap: nothing changes
    EXPECT_TRUE(gui::ScreenPixels(big) == inverted);
    // The layer must not keep pointing at the context of a window that is destroyed when this test
    // ends.
    setDrawingContext(window.dc);
}

// Fonts.
TEST(FontCreation, IsAlwaysArialOfTheFamilyItsNameSays) {
    struct FontCase {
        const char* name;
        int32_t size, style;
        BYTE family;
        LONG weight;
        bool italic, underlined;
    };
    // The name picks only the family, never the face. "Sans" and no name at all give the swiss
    // family; "Serif" gives roman, and so does "Sans Serif", although it also contains "Sans".
    const FontCase cases[] = {
        {"Sans", 10, 0, FF_SWISS, 500, false, false},
        {"Serif", 12, fontBold, FF_ROMAN, 700, false, false},
        {"Sans Serif", 8, fontItalic | fontUnderlined, FF_ROMAN, 500, true, true},
        {nullptr, 20, fontBold | fontItalic, FF_SWISS, 700, true, false},
    };
    for (const FontCase& c : cases) {
        HFONT font = static_cast<HFONT>(createFont(c.name, c.size, c.style));
        ASSERT_NE(font, nullptr);
        LOGFONTA shape = {};
        ASSERT_EQ(GetObjectA(font, sizeof shape, &shape), static_cast<int>(sizeof shape));
        const char* name = c.name ? c.name : "(none)";
        EXPECT_STREQ(shape.lfFaceName, "Arial") << name;
        EXPECT_EQ(shape.lfHeight, -c.size) << name << ": the size is the characters', not the cell's";
        // The high four bits hold the family. The low bits hold the pitch, which is masked out.
        EXPECT_EQ(shape.lfPitchAndFamily & 0xF0, c.family) << name;
        EXPECT_EQ(shape.lfWeight, c.weight) << name;
        EXPECT_EQ(shape.lfItalic != 0, c.italic) << name;
        EXPECT_EQ(shape.lfUnderline != 0, c.underlined) << name;
        EXPECT_EQ(shape.lfCharSet, DEFAULT_CHARSET) << name;
        EXPECT_EQ(shape.lfClipPrecision, CLIP_CHARACTER_PRECIS) << name;
        // createFont hands over a new font, and the caller has to delete it.
        DeleteObject(font);
    }
}

TEST(StandardFonts, FiveSizesMadeAndDeletedWithTheLayer) {
    createStandardFonts();
    // In the order of the font indexes. The loop runs to standardFontCount, so a new standard font
    // needs an entry here as well.
    const LONG heights[] = {-8, -10, -12, -13, -20};
    for (int32_t i = 0; i < standardFontCount; ++i) {
        LOGFONTA shape = {};
        ASSERT_TRUE(GetObjectA(static_cast<HFONT>(standardFont(i)), sizeof shape, &shape)) << i;
        EXPECT_EQ(shape.lfHeight, heights[i]) << i;
        EXPECT_EQ(shape.lfWeight, i == font13Bold ? 700 : 500) << i;
    }
    // An index just outside the range on either side gives null, and no neighbouring memory is
    // read.
    EXPECT_EQ(standardFont(-1), nullptr);
    EXPECT_EQ(standardFont(standardFontCount), nullptr);
    deleteStandardFonts();
    // After deletion the slots must be null, so that nobody can pick up the handle of a deleted
    // font.
    for (int32_t i = 0; i < standardFontCount; ++i) EXPECT_EQ(standardFont(i), nullptr);
}

// The same window and context as the drawing tests.
class FontSelection : public Drawing {};

TEST_F(FontSelection, NoneBeforeAnyFontChangesOnlyTheBackground) {
    HGDIOBJ original = GetCurrentObject(window.dc, OBJ_FONT);
    // No font has been replaced yet, so there is none to put back and the original stays. The
    // colour and mode differ from the defaults of a context, white and opaque, so the checks
    // cannot pass by chance.
    selectFont(nullptr, RGB(1, 2, 3), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_FONT), original);
    EXPECT_EQ(GetBkColor(window.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(window.dc), TRANSPARENT);
    // -1 leaves each background setting as it is.
    selectFont(nullptr, -1, -1);
    EXPECT_EQ(GetBkColor(window.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(window.dc), TRANSPARENT);
}

TEST_F(FontSelection, NonePutsBackTheFontThatWasReplaced) {
    HGDIOBJ original = GetCurrentObject(window.dc, OBJ_FONT);
    selectFont(standardFont(font12), -1, OPAQUE);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_FONT), standardFont(font12));
    EXPECT_EQ(GetBkMode(window.dc), OPAQUE);
    // Null does not mean a default font: it brings back the handle that was in the context before
    // font12 was selected.
    selectFont(nullptr, -1, -1);
    EXPECT_EQ(GetCurrentObject(window.dc, OBJ_FONT), original);
}

TEST_F(FontSelection, TextWidthFollowsTheFont) {
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_EQ(textWidth(nullptr), 0);
    selectFont(standardFont(font8), -1, -1);
    const int32_t small = textWidth("100");
    selectFont(standardFont(font20), -1, -1);
    const int32_t large = textWidth("100");
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
    // Windows measures with whatever font the context holds, which is still font20, so both widths
    // must agree exactly.
    SIZE size = {};
    GetTextExtentPoint32A(window.dc, "Stage", 5, &size);
    EXPECT_EQ(textWidth("Stage"), size.cx);
}

TEST_F(FontSelection, DrawTextAlignsLeftOrCentred) {
    // Selected before measuring, so that the width and both drawings come from the same font.
    selectFont(standardFont(font20), RGB(255, 255, 255), TRANSPARENT);
    const int32_t width = textWidth("WWW");
    drawText(RGB(255, 0, 0), "WWW", 100, 20, alignLeftTop);
    gui::ScreenPixels left(window);
    window.clear(RGB(255, 255, 255));
    drawText(RGB(255, 0, 0), "WWW", 100, 20, alignCentred);
    gui::ScreenPixels centred(window);
    // Finds the leftmost and rightmost columns holding pure red. Smoothed edge pixels are mixed
    // shades and do not count, so the checks on the result are bounds and not exact positions.
    // Without any red, first stays 1000 and last -1.
    auto columns = [](const gui::ScreenPixels& screen, int& first, int& last) {
        first = 1000, last = -1;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                if (screen.at(x, y) == RGB(255, 0, 0)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int leftFirst, leftLast, centredFirst, centredLast;
    columns(left, leftFirst, leftLast);
    columns(centred, centredFirst, centredLast);
    EXPECT_GE(leftFirst, 100);
    EXPECT_LE(leftLast, 100 + width);
    // Half the width lies on each side of x = 100. The extra pixel allows for rounding: an odd
    // width such as 57 halves to 28.
    EXPECT_GE(centredFirst, 100 - width / 2 - 1);
    EXPECT_LE(centredLast, 100 + width / 2 + 1);
    // Proves that x was not taken as the left edge. It also fails if no text appeared, since
    // centredFirst would then be 1000.
    EXPECT_LT(centredFirst, 100);
    // Unlike the pen and brush of the shapes, the text colour stays in the context after drawing.
    EXPECT_EQ(GetTextColor(window.dc), RGB(255, 0, 0));
}

}  // namespace
