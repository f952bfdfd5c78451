// The keyframe options form: the ease word split and joined, the items filled from a
// key, and what OK writes back into it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editor/dialog_values.h"
#include "editor/keyframe_values.h"

namespace {

// Follows a KeyFrame through its dialog and back: fillKeyframeForm turns the key and an effect
// into item labels and texts, the tests edit a text or pick a radio, and readKeyframeForm writes
// the outcome into a key. Ease is packed in one float, thousands for the type and the rest for an
// even speed with bit 0 as the no-curves flag, so splitting and joining are checked on their own
// first. A form has to be filled before it is read back, because items left unedited must not
// disturb the key's bytes.
TEST(EaseWord, SplitsIntoTypeSpeedAndNoCurves) {
    struct Case {
        float word;
        int32_t type, speed;
        bool noCurves;
    };
    // The speed is the low byte of the last three digits with bit 0 cleared. 2499 leaves 499,
    // whose low byte is 243: odd, so the flag is set and the speed is 242. 1500 leaves 500, whose
    // low byte is 244.
    const Case cases[] = {
        {2031, 2, 30, true}, {0, 0, 0, false},    {4000, 4, 0, false},   {1254, 1, 254, false},
        {3100, 3, 100, false}, {1001, 1, 0, true}, {2499, 2, 242, true},
        // The type is rounded: 1500 reads as "In", and anything from 4500 up is "None".
        {1500, 2, 244, false}, {9000, 4, 0, false},
        // A word from a damaged show names no radio below "Use Default".
        {-3000, 0, 0, false}, {std::nanf(""), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const EaseParts parts = splitEaseWord(c.word);
        EXPECT_EQ(parts.type, c.type);
        EXPECT_EQ(parts.speed, c.speed);
        EXPECT_EQ(parts.noCurves, c.noCurves);
    }
}

// The sum is type times 1000, plus the speed, plus 1 for no curves: 2000 + 30 + 1 = 2031. An odd
// speed drops to the even number below, or it would set the flag by itself: 31 gives 1030.
TEST(EaseWord, JoinsTheBaseTheEvenSpeedAndTheBit) {
    EXPECT_EQ(joinEaseWord({2, 30, true}), 2031.0f);
    EXPECT_EQ(joinEaseWord({4, 0, false}), 4000.0f);
    EXPECT_EQ(joinEaseWord({0, 100, false}), 100.0f);
    EXPECT_EQ(joinEaseWord({1, 31, false}), 1030.0f);
    // Only words with an exact type and a speed up to 254 survive the round trip. 2500 would not,
    // as its 500 comes back as 244.
    for (float word : {0.0f, 1000.0f, 2031.0f, 3254.0f, 4001.0f}) {
        EXPECT_EQ(joinEaseWord(splitEaseWord(word)), word) << word;
    }
}

// An effect without a label of its own, such as 12345, falls back to the transparency label.
TEST(KeyframeForm, AmountLabelFollowsTheBrush) {
    struct Case {
        int32_t effect;
        const char* label;
    };
    const Case cases[] = {
        {effectNormal, "@STransparency"}, {effectBlur, "@SBlurriness"}, {effectPixelate, "@SPixelate"},
        {effectDarken, "@SDarkness"},     {effectLighten, "@SLightness"}, {effectTint, "@STransparency"},
        {effectNoColour, "@STransparency"}, {12345, "@STransparency"},
    };
    for (const Case& c : cases) {
        KeyframeForm form;
        fillKeyframeForm(form, KeyFrame{}, c.effect);
        EXPECT_STREQ(form.labels[itemAmount], c.label) << c.effect;
    }
}

class KeyframeFormTest : public ::testing::Test {
protected:
    // The fractions show that texts are cut toward zero: 12.7 becomes "12" and -3.9 becomes "-3",
    // not "-4". The height has no item at all.
    void SetUp() override {
        std::memset(&key, 0x5A, sizeof key);  // words the form never touches keep this
        key.x = 12.7f;
        key.y = -3.9f;
        key.width = 120.7f;
        key.height = 90.25f;
        key.rotation = 45.5f;
        key.amount = 37.9f;
        key.ease = 2031;
        key.frame = 300;
        fillKeyframeForm(form, key, effectBlur);
    }
    KeyFrame key;
    KeyframeForm form;
};

TEST_F(KeyframeFormTest, FillsTheItemsFromTheKey) {
    const char* const labels[keyframeItemCount] = {
        "Horizontal Position", "Vertical Position", "Width", "Rotation", "@SBlurriness", "@REases|Use Default",
        "@RIn & Out", "@RIn", "@ROut", "@RNone", "@SEase Speed", "@CNo Curves",
    };
    // The chosen radio sits at index 5 plus the ease type, so type 2 of the word 2031 puts its "1"
    // at index 7.
    const char* const values[keyframeItemCount] = {"12", "-3", "120", "45", "37", "", "", "1", "", "", "30", "1"};
    for (int32_t i = 0; i < keyframeItemCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(form.labels[i], labels[i]);
        EXPECT_STREQ(form.values[i], values[i]);
    }
}

// The form shows 12 for an x of 12.7, so writing back an untouched text would lose the fraction.
// Comparing the whole key catches that for every word.
TEST_F(KeyframeFormTest, OkWithoutChangesLeavesTheKeyExactly) {
    for (bool positionOnly : {false, true}) {
        KeyFrame copy = key;
        readKeyframeForm(form, copy, positionOnly);
        EXPECT_EQ(std::memcmp(&copy, &key, sizeof key), 0) << positionOnly;
    }
    // Also an ease word the editor would never make itself.
    key.ease = 2500;
    fillKeyframeForm(form, key, effectNormal);
    KeyFrame copy = key;
    readKeyframeForm(form, copy, false);
    EXPECT_EQ(copy.ease, 2500.0f);
}

// An edited number is stored whole, even when the typed text equals the key's old value: "120.7"
// differs from the shown "120" and therefore writes 120.
TEST_F(KeyframeFormTest, TypedValuesAreWrittenBack) {
    struct Case {
        int32_t item;
        const char* text;
        float KeyFrame::*word;
        float expected;
    };
    const Case cases[] = {
        {itemHorizontal, "100", &KeyFrame::x, 100},
        {itemVertical, "-20", &KeyFrame::y, -20},
        {itemWidth, "120.7", &KeyFrame::width, 120},
        {itemRotation, "-90", &KeyFrame::rotation, -90},
        {itemAmount, "80", &KeyFrame::amount, 80},
        // Not a number: the old value stays.
        {itemHorizontal, "abc", &KeyFrame::x, 12.7f},
        {itemRotation, "", &KeyFrame::rotation, 45.5f},
        // A width stays at least 1.
        {itemWidth, "0", &KeyFrame::width, 1},
        {itemWidth, "-50", &KeyFrame::width, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.text);
        KeyframeForm edited = form;
        setItemValue(edited.values[c.item], c.text);
        KeyFrame copy = key;
        readKeyframeForm(edited, copy, true);
        EXPECT_EQ(copy.*c.word, c.expected);
        // Everything else keeps its bytes, the height and the frame among them.
        copy.*c.word = key.*c.word;
        EXPECT_EQ(std::memcmp(&copy, &key, sizeof key), 0);
    }
}

// The radio's index minus 5 is the type: item 9 with speed 30 and the flag gives 4000 + 30 + 1.
// With no radio chosen the type counts as 0, and the odd speed 51 is stored as 50.
TEST_F(KeyframeFormTest, TheEaseItemsRebuildTheWord) {
    struct Case {
        int32_t radio;  // -1: none chosen
        const char* speed;
        bool noCurves;
        float word;
    };
    const Case cases[] = {
        {9, "30", true, 4031}, {6, "30", true, 1031}, {5, "30", true, 31},
        {-1, "30", false, 30}, {8, "51", false, 3050}, {7, "0", false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radio << " " << c.speed);
        KeyframeForm edited = form;
        chooseRadioItem(edited.labels, edited.values, keyframeItemCount, c.radio);
        setItemValue(edited.values[itemEaseSpeed], c.speed);
        setItemValue(edited.values[itemNoCurves], c.noCurves ? "1" : "");
        KeyFrame copy = key;
        readKeyframeForm(edited, copy, false);
        EXPECT_EQ(copy.ease, c.word);
        // The stage shows no ease items: its key keeps its word.
        copy = key;
        readKeyframeForm(edited, copy, true);
        EXPECT_EQ(copy.ease, 2031.0f);
    }
}

// Changing the radio alone is enough to rebuild the word, here from 0 to 4000, with the speed text
// still "0".
TEST(KeyframeForm, UseDefaultThenNoneWrites4000) {
    KeyFrame key{};
    key.width = 50;
    KeyframeForm form;
    fillKeyframeForm(form, key, effectTint);
    EXPECT_STREQ(form.values[itemUseDefault], "1");
    EXPECT_STREQ(form.values[itemEaseSpeed], "0");
    EXPECT_STREQ(form.labels[itemAmount], "@STransparency");
    chooseRadioItem(form.labels, form.values, keyframeItemCount, itemNone);
    readKeyframeForm(form, key, false);
    EXPECT_EQ(key.ease, 4000.0f);
}

// The left edge is the requested position minus 250, but at least 8: 258 gives exactly 8, and 259
// is the first value to move it.
TEST(KeyframeForm, TheDialogOpensLeftOfTheRequest) {
    EXPECT_EQ(keyframeDialogLeft(100), 8);
    EXPECT_EQ(keyframeDialogLeft(258), 8);
    EXPECT_EQ(keyframeDialogLeft(259), 9);
    EXPECT_EQ(keyframeDialogLeft(600), 350);
}

}  // namespace
