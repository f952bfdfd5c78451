// The colour chooser's integer RGB and HLS conversions and where its clicks and drags
// land on the panel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/colour_layout.h"
#include "editor/colour_models.h"

namespace {

// Checks the integer conversions between RGB on a 0..255 scale and HLS on a 0..240 scale, then the
// panel geometry that turns a mouse position into a component value, a ramp colour or a button.
// toHls and toRgb wrap functions that write to output parameters, so that conversions can be
// chained and compared as values. The layout tests share one constant layout from their fixture
// and write positions as offsets from its cx and d, so moving the layout would shift the plain
// numbers in their tables too.
struct Rgb {
    int32_t r, g, b;
};
// Filled by position as hue, lightness, saturation: {0, 120, 240} is pure red.
struct Hls {
    int32_t h, l, s;
};

Hls toHls(Rgb c) {
    Hls out{};
    rgbToHls(c.r, c.g, c.b, out.h, out.l, out.s);
    return out;
}
Rgb toRgb(Hls c) {
    Rgb out{};
    hlsToRgb(c.h, c.l, c.s, out.r, out.g, out.b);
    return out;
}

TEST(ColourModels, KnownColoursConvertBothWays) {
    struct Case {
        Rgb rgb;
        Hls hls;
    };
    // The primaries stand a third of the 240-step hue circle apart, at 0, 80 and 160, with the
    // mixed colours halfway between. Black, white and greys have no hue to report, so 0 is
    // expected.
    const Case cases[] = {
        {{255, 0, 0}, {0, 120, 240}},   {{0, 255, 0}, {80, 120, 240}},  {{0, 0, 255}, {160, 120, 240}},
        {{0, 0, 0}, {0, 0, 0}},         {{255, 255, 255}, {0, 240, 0}}, {{255, 255, 0}, {40, 120, 240}},
        {{0, 255, 255}, {120, 120, 240}}, {{255, 0, 255}, {200, 120, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
        const Hls hls = toHls(c.rgb);
        EXPECT_EQ(hls.h, c.hls.h);
        EXPECT_EQ(hls.l, c.hls.l);
        EXPECT_EQ(hls.s, c.hls.s);
        // Starts from the table's HLS, not the value just computed, so a fault in one direction
        // does not hide or cause a failure in the other.
        const Rgb rgb = toRgb(c.hls);
        EXPECT_EQ(rgb.r, c.rgb.r);
        EXPECT_EQ(rgb.g, c.rgb.g);
        EXPECT_EQ(rgb.b, c.rgb.b);
    }
}

TEST(ColourModels, GreysHaveNoHueOrSaturation) {
    // 128 x 240 / 255 is 120.47 and gives 120; back again, 120 x 255 / 240 is 127.5 and must round
    // up to 128.
    const Hls grey = toHls({128, 128, 128});
    EXPECT_EQ(grey.h, 0);
    EXPECT_EQ(grey.s, 0);
    EXPECT_EQ(grey.l, 120);
    const Rgb back = toRgb(grey);
    EXPECT_EQ(back.r, 128);
    EXPECT_EQ(back.g, 128);
    EXPECT_EQ(back.b, 128);
}

TEST(ColourModels, EveryRampHueSurvivesTheRoundTrip) {
    for (int32_t k = 0; k < rampSwatchCount; ++k) {
        SCOPED_TRACE(k);
        // Lightness 120 and saturation 240 give the purest colour of a hue, which leaves the
        // widest component range to recover the hue from.
        const Hls back = toHls(toRgb({rampHue(k), 120, 240}));
        EXPECT_EQ(back.h, rampHue(k));
        EXPECT_EQ(back.l, 120);
        EXPECT_EQ(back.s, 240);
    }
}

TEST(ColourModels, AnyColourComesBackClose) {
    // The 240 scale holds fewer steps than 256, so a trip may move a component a
    // little, never far, and never outside 0..255.
    int32_t worst = 0;
    // Steps of 3, 5 and 7 sample 86 x 52 x 37 = 165464 colours, spread over the cube without
    // visiting the full 16 million.
    for (int32_t r = 0; r < 256; r += 3)
        for (int32_t g = 0; g < 256; g += 5)
            for (int32_t b = 0; b < 256; b += 7) {
                const Rgb back = toRgb(toHls({r, g, b}));
                ASSERT_TRUE(back.r >= 0 && back.r <= 255 && back.g >= 0 && back.g <= 255 && back.b >= 0 &&
                            back.b <= 255);
                // One running maximum over the three components, so the limit below holds for the
                // worst single component, not for an average.
                worst = std::max({worst, std::abs(back.r - r), std::abs(back.g - g), std::abs(back.b - b)});
            }
    EXPECT_LE(worst, 5);
}

TEST(ColourModels, HueWrapsOnceBeforeTheRamps) {
    // Below 0 and above 240 the hue comes round once.
    EXPECT_EQ(hueToRgb(0, 240, -10), hueToRgb(0, 240, 230));
    EXPECT_EQ(hueToRgb(0, 240, 250), hueToRgb(0, 240, 10));
    // With limits 0 and 240 the curve climbs over the first 40 hue steps, holds until 120, falls
    // until 160 and then stays low: 20 is halfway up and 140 halfway down, both 120.
    EXPECT_EQ(hueToRgb(0, 240, 20), 120);
    EXPECT_EQ(hueToRgb(0, 240, 100), 240);
    EXPECT_EQ(hueToRgb(0, 240, 140), 120);
    EXPECT_EQ(hueToRgb(0, 240, 200), 0);
}

TEST(ColourModels, OneComponentChangesInEitherModel) {
    const uint32_t red = colourFromRgb(255, 0, 0);
    // Red sits in the lowest byte of a packed colour, so pure red is 0x0000FF.
    EXPECT_EQ(red, 0x0000FFu);
    // The index counts within the model: 1 is green in RGB but lightness in HLS, where the maximum
    // 240 turns red into white.
    EXPECT_EQ(withComponent(red, colorModelRgb, 1, 128), colourFromRgb(255, 128, 0));
    EXPECT_EQ(withComponent(red, colorModelHls, 1, 240), colourFromRgb(255, 255, 255));
    EXPECT_EQ(withComponent(red, colorModelHls, 0, 160), colourFromRgb(0, 0, 255));
    // Without saturation just the lightness of red, 120, remains, and that is grey 128.
    EXPECT_EQ(withComponent(red, colorModelHls, 2, 0), colourFromRgb(128, 128, 128));
    int32_t c[3];
    colourComponents(colourFromRgb(0, 0, 255), colorModelHls, c);
    EXPECT_EQ(c[0], 160);
    EXPECT_EQ(c[1], 120);
    EXPECT_EQ(c[2], 240);
    EXPECT_EQ(colorModelMaximum(colorModelRgb), 255);
    EXPECT_EQ(colorModelMaximum(colorModelHls), 240);
}

class ColourChooserLayoutTest : public ::testing::Test {
protected:
    const ColourChooserLayout layout{50, 50};
    const int32_t cx = 165, d = 90;
};

TEST_F(ColourChooserLayoutTest, DragsMapToComponentValues) {
    struct Case {
        int32_t px, maximum, value;
    };
    // The values fit (px - cx) x 100 / 35, cut to a whole number and held within 0 and the
    // maximum: 1 gives 2, 70 gives 200, and 100 would give 285 but stops at 255 or 240.
    const Case cases[] = {
        {cx + 35, 255, 100}, {cx + 35, 240, 100}, {cx + 100, 255, 255}, {cx + 100, 240, 240},
        {cx, 255, 0},        {cx - 60, 255, 0},   {cx + 1, 255, 2},     {cx + 70, 240, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        EXPECT_EQ(layout.dragValue(c.px, c.maximum), c.value);
    }
}

TEST_F(ColourChooserLayoutTest, RowsFollowTheEighteenPixelGrid) {
    struct Case {
        int32_t py, row;
    };
    const Case cases[] = {
        // The title bar and the rows above the first component drive the first one.
        {50, 0}, {30, 0}, {89, 0}, {90, 1}, {107, 1}, {108, 2}, {125, 2}, {126, 3},
        {144, 4}, {162, 5}, {180, 6}, {198, 7}, {216, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.py);
        EXPECT_EQ(layout.row(c.py), c.row);
    }
}

TEST_F(ColourChooserLayoutTest, RampsAreHitWhereTheyAreDrawn) {
    struct Case {
        int32_t px, py;
        ColourClick click;
    };
    // The two ramps are 18 lines high and touch, so d + 128 and d + 129 belong to different ones.
    // Sideways a hit runs from cx - 100 to cx + 99.
    const Case cases[] = {
        {cx, d + 111, ColourClick::greyRamp},   {cx, d + 128, ColourClick::greyRamp},
        {cx, d + 129, ColourClick::hueRamp},    {cx, d + 146, ColourClick::hueRamp},
        // Above the grey ramp and below the hue ramp lies nothing to pick, even where
        // the row grid says ramp.
        {cx, d + 110, ColourClick::none},       {cx, d + 147, ColourClick::none},
        {cx - 100, d + 120, ColourClick::greyRamp}, {cx - 101, d + 120, ColourClick::none},
        {cx + 99, d + 140, ColourClick::hueRamp},   {cx + 100, d + 140, ColourClick::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(classifyColourRelease(layout, c.px, c.py), c.click);
    }
    // The last swatch ends where the band ends.
    const Rect last = layout.rampSwatch(rampSwatchCount - 1, false);
    EXPECT_EQ(last.right - 1, cx + 100);
    EXPECT_EQ(layout.rampSwatch(0, true).top, d + 129);
}

TEST_F(ColourChooserLayoutTest, RampClicksGiveGreysAndHues) {
    // The 200 columns from cx - 100 spread over 256 greys: 100 x 256 / 200 is 128, and 199 columns
    // in gives 254. Hues spread over 240 in the same way, and both stop at 255 beyond the right
    // end.
    EXPECT_EQ(layout.greyLevelAt(cx), 128);
    EXPECT_EQ(layout.greyLevelAt(cx - 100), 0);
    EXPECT_EQ(layout.greyLevelAt(cx + 99), 254);
    EXPECT_EQ(layout.greyLevelAt(cx + 200), 255);
    EXPECT_EQ(layout.hueAt(cx - 100), 0);
    EXPECT_EQ(layout.hueAt(cx), 120);
    EXPECT_EQ(layout.hueAt(cx + 300), 255);
    EXPECT_EQ(rampGreyLevel(31), 248);
    EXPECT_EQ(rampHue(31), 232);
}

TEST_F(ColourChooserLayoutTest, ReleasesFindButtonsModelsAndTheOutside) {
    struct Case {
        int32_t px, py;
        ColourClick click;
    };
    const Case cases[] = {
        {cx + 75, 260, ColourClick::ok},       {cx + 51, 251, ColourClick::ok},
        {cx + 50, 260, ColourClick::none},     {cx + 5, 260, ColourClick::cancel},
        {cx - 29, 269, ColourClick::cancel},   {cx + 75, 270, ColourClick::none},
        {49, 150, ColourClick::outside},       {281, 150, ColourClick::outside},
        {150, 49, ColourClick::outside},       {150, 281, ColourClick::outside},
        {cx + 10, d + 60, ColourClick::model}, {cx + 20, d + 60, ColourClick::none},
        {cx + 10, 120, ColourClick::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(classifyColourRelease(layout, c.px, c.py), c.click);
    }
    // Takes just the line, so the column must already have been accepted by classifyColourRelease.
    // The choices lie 18 lines apart.
    EXPECT_EQ(modelForClick(layout, d + 60), colorModelRgb);
    EXPECT_EQ(modelForClick(layout, d + 78), colorModelHls);
    // Texture needs a texture, so it gives HLS.
    EXPECT_EQ(modelForClick(layout, d + 95), colorModelHls);
}

}  // namespace
