// The item dialog's geometry, its label mini-language, its value cells and the
// fitting of texts into boxes, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "editor/dialog_layout.h"
#include "editor/dialog_values.h"

namespace {

// Pins down, with worked numbers and no window, how the item dialog places its parts, reads its
// labels, stores its values and shortens its texts. The layout tests ask the same ItemDialogLayout
// for drawn rectangles and for hit tests, so the two must agree on one grid. The label tests turn
// a string into a kind and a caption, and the value tests change fixed-size ItemCell texts in
// place. The shortening tests pass in their own measure function, which makes every width exact
// without a font.
TEST(ItemDialogLayout, FiveItemsAtEightFiftyWithAHundredPixelLabels) {
    const ItemDialogLayout layout{8, 50, 5, 100};
    const Rect panel = layout.panel();
    EXPECT_EQ(panel.left, 8);
    EXPECT_EQ(panel.top, 50);
    EXPECT_EQ(panel.right - panel.left, 216);
    // Five rows of 20 take 100 of the 178 pixels. The other 78 are 36 above row 0 and 42 for the
    // two button rows and the lower margin.
    EXPECT_EQ(panel.bottom - panel.top, 178);
    // Every y of the OK row confirms, everything below down to the panel's bottom
    // cancels; the whole row counts, not only the drawn button.
    for (int32_t py = 186; py <= 205; ++py) EXPECT_EQ(layout.rowAt(py), 5) << py;
    // From 206 to 225 the row is 6, from 226 to 228 it is 7, so a caller has to take any row above
    // the item count as Cancel, not just the next one.
    for (int32_t py = 206; py <= 228; ++py) EXPECT_GE(layout.rowAt(py), 6) << py;
    EXPECT_EQ(layout.rowAt(185), 4);
    // The far edges belong to the panel: 8 + 216 = 224 and 50 + 178 = 228 are still inside, one
    // pixel further is not.
    EXPECT_TRUE(layout.inPanel(224, 228));
    EXPECT_FALSE(layout.inPanel(225, 100));
    EXPECT_FALSE(layout.inPanel(100, 229));
}

TEST(ItemDialogLayout, PartsLieWhereTheyAreDrawn) {
    const ItemDialogLayout layout{8, 50, 5, 100};
    struct Case {
        const char* part;
        Rect rect, expected;
    };
    // Row 0 starts 36 below the panel's top, at 86, and each row lies 20 lower, so row 4 starts at
    // 86 + 80 = 166. OK and Cancel sit on the same grid as rows 5 and 6. A text field's box starts
    // one pixel left of the value column at 124.
    const Case cases[] = {
        {"title bar", layout.titleBar(), {16, 58, 216, 74}},
        {"row 0", layout.row(0), {124, 86, 216, 102}},
        {"row 4", layout.row(4), {124, 166, 216, 182}},
        {"indicator 0", layout.indicator(0), {124, 88, 136, 100}},
        {"OK button", layout.button(5), {156, 186, 216, 202}},
        {"Cancel button", layout.button(6), {156, 206, 216, 222}},
        {"text field 2", layout.textFieldBox(2), {123, 126, 215, 146}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(c.rect.left, c.expected.left);
        EXPECT_EQ(c.rect.top, c.expected.top);
        EXPECT_EQ(c.rect.right, c.expected.right);
        EXPECT_EQ(c.rect.bottom, c.expected.bottom);
    }
    EXPECT_EQ(layout.titleCentre(), 116);
}

TEST(ItemDialogLayout, RowDivisionTruncatesTowardZero) {
    const ItemDialogLayout layout{0, 0, 3, 80};
    // The 19 pixels above row 0 still count as row 0; above them the click is ignored.
    EXPECT_EQ(layout.rowAt(36), 0);
    // (17 - 36) / 20 is -19 / 20, which C++ truncates to 0, while (16 - 36) / 20 is exactly -1. A
    // division rounding down would already give -1 here.
    EXPECT_EQ(layout.rowAt(17), 0);
    EXPECT_EQ(layout.rowAt(16), -1);
    EXPECT_EQ(layout.rowAt(0), -1);
    EXPECT_EQ(layout.rowAt(56), 1);
}

TEST(ItemDialogLayout, SlidersSpanTheLabelWidthLessThirtyFour) {
    struct Case {
        int32_t m, offset, value;  // offset: px - c - 16
    };
    // With m 100 the span is 66: offset 33 gives 33 * 100 / 66 = 50, and offset 1 gives 1.5, cut
    // to 1. Offsets beyond either end are held at 0 and 100.
    const Case cases[] = {
        {100, 0, 0},  {100, -40, 0}, {100, 33, 50}, {100, 66, 100}, {100, 500, 100}, {100, 1, 1},
        // Labels narrower than 34 pixels: the span is 1 pixel, never 0 or negative.
        {34, 0, 0},   {34, 1, 100},  {20, 1, 100},  {0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " offset " << c.offset);
        const ItemDialogLayout layout{10, 10, 2, c.m};
        EXPECT_EQ(layout.sliderValue(layout.valueColumn() + 16 + c.offset), c.value);
    }
}

TEST(ItemDialogLayout, PanelsStayInsideTheirWindow) {
    struct Case {
        int32_t x, y, width, height, clientWidth, clientHeight, left, top;
    };
    // The far edge is applied before the zero limit. In the tall case 200 - 318 = -118 is then
    // raised to 0; the other way round the title would end up above the window.
    const Case cases[] = {
        {8, 50, 216, 178, 640, 480, 8, 50},     // fits: left where asked
        {8, 400, 216, 318, 640, 480, 8, 162},   // the bottom rows stay reachable
        {500, 50, 216, 178, 640, 480, 424, 50}, // the right edge as well
        {8, 50, 216, 318, 640, 200, 8, 0},      // taller than the window: the title shows
        {-5, -9, 100, 100, 640, 480, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // keepPanelInside moves the position through its arguments, so it gets copies and the case
        // stays as written.
        int32_t x = c.x, y = c.y;
        keepPanelInside(x, y, c.width, c.height, c.clientWidth, c.clientHeight);
        EXPECT_EQ(x, c.left);
        EXPECT_EQ(y, c.top);
    }
}

TEST(ItemLabels, TheSecondCharacterNamesTheControl) {
    struct Case {
        const char* label;
        ItemKind kind;
        const char* caption;
    };
    // Only a leading @ makes the next character a control letter; any other text, even an empty
    // one, is a text field. An unknown letter still loses its two-character prefix. A lone "@" has
    // no second character, so its caption must stop at the terminator instead of stepping past it.
    const Case cases[] = {
        {"Width", ItemKind::textField, "Width"},
        {"@CNo Curves", ItemKind::checkBox, "No Curves"},
        {"@RIn & Out", ItemKind::radio, "In & Out"},
        {"@REases|Use Default", ItemKind::radio, "Use Default"},
        {"@SEase Speed", ItemKind::slider, "Ease Speed"},
        {"@LTint", ItemKind::colourSwatch, "Tint"},
        {"@FAlternative Image Folder", ItemKind::folder, "Alternative Image Folder"},
        {"@XNothing", ItemKind::none, "Nothing"},
        {"@", ItemKind::none, ""},
        {"", ItemKind::textField, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(itemKind(c.label), c.kind);
        EXPECT_STREQ(itemCaption(c.label), c.caption);
    }
    char title[itemTextSize];
    EXPECT_TRUE(radioGroupTitle("@REases|Use Default", title, sizeof title));
    EXPECT_STREQ(title, "Eases");
    EXPECT_FALSE(radioGroupTitle("@RIn", title, sizeof title));
    // The buffer still held "Eases" from the call before, so this shows that a label without a
    // title clears it.
    EXPECT_STREQ(title, "");
    // The bar splits off a title only in radio labels; a check box with the same text has none.
    EXPECT_FALSE(radioGroupTitle("@CEases|x", title, sizeof title));
}

TEST(ItemValues, RadioGroupsAndCheckBoxes) {
    const ItemCell labels[] = {"Width", "@REases|Use Default", "@RIn", "@ROut", "@CNo Curves"};
    ItemCell values[] = {"12", "1", "", "", ""};
    EXPECT_EQ(radioCount(labels, 5), 3);
    // The index counts all items, not just the radio buttons: 2 is "@RIn". Choosing it clears
    // every other radio value, including the titled one, and leaves the text field's "12" alone.
    chooseRadioItem(labels, values, 5, 2);
    EXPECT_STREQ(values[0], "12");
    EXPECT_STREQ(values[1], "");
    EXPECT_STREQ(values[2], "1");
    EXPECT_STREQ(values[3], "");
    toggleItem(values[4]);
    EXPECT_STREQ(values[4], "1");
    toggleItem(values[4]);
    EXPECT_STREQ(values[4], "");
}

TEST(ItemValues, NumbersAreReadAsDecimalIntegers) {
    struct Case {
        const char* text;
        bool number;
        int32_t value;
    };
    // Leading blanks and one sign are allowed, then digits up to the first other character. At
    // least one digit must come before that point, so "-" and ".5" fail. Values beyond 32 bits are
    // held at the nearest limit.
    const Case cases[] = {
        {"120", true, 120},       {"120.7", true, 120},  {"-45", true, -45},   {"+7", true, 7},
        {"  33", true, 33},       {"12abc", true, 12},   {"abc", false, 0},    {"", false, 0},
        {"-", false, 0},          {".5", false, 0},      {"99999999999", true, INT32_MAX},
        {"-99999999999", true, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 0;
        EXPECT_EQ(readItemNumber(c.text, value), c.number);
        EXPECT_EQ(value, c.value);
    }
    ItemCell cell;
    setItemNumber(cell, -300);
    EXPECT_STREQ(cell, "-300");
    EXPECT_EQ(truncateToInteger(12.9), 12);
    EXPECT_EQ(truncateToInteger(-12.9), -12);
    // Casting 1e30 or NaN straight to an integer is undefined in C++, so both need an answer of
    // their own before any cast.
    EXPECT_EQ(truncateToInteger(1e30), INT32_MAX);
    EXPECT_EQ(truncateToInteger(std::nan("")), 0);
}

TEST(ItemValues, LongTextsAreCutToTheCell) {
    ItemCell cell;
    setItemValue(cell, std::string(100, 'x').c_str());
    // 63 characters and the terminator fill the cell.
    EXPECT_EQ(std::strlen(cell), 63u);
}

// Six pixels a character, dots two, "i" none: enough to show each rule.
int32_t measure(const char* text) {
    int32_t width = 0;
    for (const char* p = text; *p; ++p) width += *p == '.' ? 2 : (*p == 'i' ? 0 : 6);
    return width;
}

TEST(ShortenToWidth, FitsTextsIntoTheirBox) {
    struct Case {
        const char* text;
        int32_t maxWidth;
        const char* suffix;
        const char* result;
        int32_t width;
    };
    // "Folder" measures 36 and the dots 6. At 35, the text may take 29, which is four letters: 24
    // + 6 = 30. At 12 one letter is left, at 11 none.
    const Case cases[] = {
        {"Folder", 36, "...", "Folder", 36},       // fits: left alone
        {"Folder", 35, "...", "Fold...", 30},
        {"Folder", 12, "...", "F...", 12},
        {"Folder", 11, "...", "...", 6},           // nothing of the text fits beside it
        {"Folder", 5, "...", "", 0},               // the suffix alone is too wide
        {"Folder", 4, nullptr, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.maxWidth);
        ItemCell cell;
        setItemValue(cell, c.text);
        // The result is the width of what the cell now holds, suffix included, so a caller can
        // align the text without measuring it again.
        EXPECT_EQ(shortenToWidth(cell, itemTextSize, c.maxWidth, c.suffix, measure), c.width);
        EXPECT_STREQ(cell, c.result);
    }
}

TEST(ShortenToWidth, TheSuffixNeverRunsPastTheCell) {
    // 60 narrow characters and three wide ones: the text and the suffix fit as soon
    // as two wide ones go, which would make it 64 characters long.
    ItemCell cell;
    setItemValue(cell, (std::string(60, 'i') + "WWW").c_str());
    ASSERT_EQ(std::strlen(cell), 63u);
    // The text measures 18. Beside the dots 9 pixels are left, enough for one W, but 60 + 1 + 3
    // characters exceed 63, so the cell's size has to force a further cut that the width alone
    // doesn't ask for.
    shortenToWidth(cell, itemTextSize, 15, "...", measure);
    EXPECT_LE(std::strlen(cell), 63u);
    EXPECT_EQ(std::string(cell).substr(std::strlen(cell) - 3), "...");
}

}  // namespace
