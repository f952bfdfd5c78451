// The editor's key tables, zoom steps, timeline scale steps and title texts.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/editor_commands.h"

namespace {

// The same code means different things by message: 46 is the Delete key as a key-down but a full
// stop as a character. That is why each case carries isCharacter beside the code.
struct KeyCase {
    int32_t code;
    bool isCharacter;
    bool controlHeld;
    KeyAction action;
    int32_t value;
    const char* what;
};

TEST(EditorKeys, EachKeyDoesWhatItsTableSays) {
    // Ctrl with a letter arrives as a character numbered by the letter's place in the alphabet, so
    // Ctrl+N is 14, while its key-down carries the letter's own code, 78. Both messages can come
    // from one key press, so the rows check that only one of them acts: Ctrl+N answers to the
    // character, Ctrl+P to the key-down. For play, the value is 1 forwards, -1 backwards and 0 to
    // stop.
    const KeyCase cases[] = {
        {16, false, false, KeyAction::none, 0, "Shift alone"},
        {14, true, true, KeyAction::issueCommand, commandNewShow, "Ctrl+N character"},
        {78, false, true, KeyAction::none, 0, "Ctrl+N key-down"},
        {15, true, true, KeyAction::issueCommand, commandLoadShow, "Ctrl+O"},
        {3, false, false, KeyAction::issueCommand, commandCopy, "Ctrl+Break key-down copies"},
        {19, false, false, KeyAction::quickSave, 0, "Pause key-down saves"},
        {17, false, true, KeyAction::none, 0, "the Ctrl key alone"},
        {17, true, true, KeyAction::applyAndClose, 0, "Ctrl+Q character"},
        {188, false, false, KeyAction::issueCommand, commandEnlargeTimeline, "comma key enlarges"},
        {190, false, false, KeyAction::issueCommand, commandContractTimeline, "full-stop key contracts"},
        {22, true, true, KeyAction::issueCommand, commandPaste, "Ctrl+V"},
        {24, true, true, KeyAction::issueCommand, commandCut, "Ctrl+X"},
        {25, true, true, KeyAction::issueCommand, commandRedo, "Ctrl+Y"},
        {26, true, true, KeyAction::issueCommand, commandUndo, "Ctrl+Z"},
        {1, true, true, KeyAction::none, 0, "Ctrl+A"},
        {192, false, false, KeyAction::none, 0, "grave accent key-down"},
        {46, false, false, KeyAction::issueCommand, commandDelete, "Delete key-down"},
        {46, true, false, KeyAction::none, 0, "full-stop character does not delete again"},
        {8, false, false, KeyAction::issueCommand, commandDelete, "Backspace key-down"},
        {8, true, false, KeyAction::none, 0, "Backspace character does not delete again"},
        {80, false, true, KeyAction::play, 1, "Ctrl+P key-down plays"},
        {32, true, false, KeyAction::play, 1, "space"},
        {96, false, false, KeyAction::play, 1, "keypad 0"},
        {114, false, false, KeyAction::play, -1, "F3"},
        {48, true, false, KeyAction::rewindAndPlay, 0, "0"},
        {74, false, false, KeyAction::play, -1, "J"},
        {107, false, false, KeyAction::play, 0, "keypad add stops"},
        {76, false, false, KeyAction::play, 1, "L"},
        {76, false, true, KeyAction::none, 0, "Ctrl+L key-down does not play"},
        {12, true, true, KeyAction::issueCommand, commandLoadPicture, "Ctrl+L character loads a picture"},
        {43, true, false, KeyAction::stepFrame, 1, "+"},
        {45, false, false, KeyAction::stepFrame, -1, "Insert"},
        {36, false, false, KeyAction::firstFrame, 0, "Home"},
        {35, false, false, KeyAction::lastFrame, 0, "End"},
        {13, false, false, KeyAction::setKey, 0, "Enter key-down"},
        {13, true, false, KeyAction::none, 0, "Enter character"},
        {33, false, false, KeyAction::previousPicture, 0, "Page Up"},
        {34, false, false, KeyAction::nextPicture, 0, "Page Down"},
        {100, false, false, KeyAction::renderCheck, 0, "keypad 4"},
        {9, true, false, KeyAction::nextKeyframe, 0, "Tab character"},
        {9, false, false, KeyAction::none, 0, "Tab key-down"},
        {16 + 1000, false, false, KeyAction::none, 0, "a code no table holds"},
    };
    for (const KeyCase& c : cases) {
        const KeyCommand key = translateKey(c.code, c.isCharacter, c.controlHeld);
        EXPECT_EQ(key.action, c.action) << c.what;
        // The value is compared only when the action matched, so a wrong action is reported once
        // and not followed by a second, meaningless failure.
        if (key.action == c.action) {
            EXPECT_EQ(key.value, c.value) << c.what;
        }
    }
}

TEST(EditorScales, TimelineEnlargeAndContractKeepToWholeSeconds) {
    // Rates are in hundredths of a frame per second, so 2997 counts as 30 whole frames. Enlarging
    // doubles the scale and then rounds down: 60 at 2500 becomes 120, then 100, a multiple of 25.
    // Contracting halves it: 25 at 2997 becomes 12, then 10, a multiple of 5.
    struct Case { int32_t rate, scale, enlarged, contracted; };
    const Case cases[] = {
        {2997, 25, 30, 10},      // 50 rounded down to a multiple of 30
        {2997, 1920, 1920, 960}, // the top stays
        {2997, 5, 10, 5},        // never below 5 at 30 frames a second
        {2500, 5, 10, 5},        // max(6, 2) = 6, rounded down to 5
        {2500, 60, 100, 30},
        {2397, 24, 48, 10},
        {0, 30, 60, 15},         // no frame rate: taken as 29.97
        {-100, 1, 5, 5},
        {500, 1, 2, 1},          // 5 frames a second: the scale stays at least 1
        {100, 1, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enlargedTimeScale(c.scale, c.rate), c.enlarged) << c.rate << " " << c.scale;
        EXPECT_EQ(contractedTimeScale(c.scale, c.rate), c.contracted) << c.rate << " " << c.scale;
    }
    // From 5 the scale goes 10, 20, 30 (40 rounded down), 60, 120, 240, 480, 960, 1920, which
    // takes nine steps. The three steps left over show that it stays at the top.
    int32_t s = 5;
    for (int32_t i = 0; i < 12; ++i) s = enlargedTimeScale(s, 2997);
    EXPECT_EQ(s, 1920);
    EXPECT_EQ(wholeFramesPerSecond(2997), 30);
    // A rate of 20 is a fifth of a frame per second; the result is held at 1 instead of dropping
    // to 0.
    EXPECT_EQ(wholeFramesPerSecond(20), 1);
}

TEST(EditorScales, StageZoomStepsAndTheStoredScale) {
    EXPECT_EQ(zoomedIn(0.5f), 0.75f);
    EXPECT_EQ(zoomedIn(0.75f), 1.0f);
    EXPECT_EQ(zoomedIn(1.0f), 2.0f);
    EXPECT_EQ(zoomedIn(2.0f), 2.0f);
    EXPECT_EQ(zoomedOut(0.5f), 0.5f);
    EXPECT_EQ(zoomedOut(2.0f), 1.0f);
    // A scale that is not one of the steps comes back unchanged instead of moving to the nearest
    // step.
    EXPECT_EQ(zoomedOut(1.3f), 1.3f);
    // Exact comparison of floats works here because 0.5, 0.75, 1 and 2 have exact binary forms and
    // their settings are whole hundredths.
    for (float step : {0.5f, 0.75f, 1.0f, 2.0f}) EXPECT_EQ(stageScaleFromSetting(scaleSetting(step)), step);
    EXPECT_EQ(scaleSetting(0.75f), 75);
    // A stored number that matches none of the four steps falls back to full size, even one that
    // lies between two steps, such as 60 or 150.
    for (int32_t stored : {0, -100, 60, 150, 300, 100000}) EXPECT_EQ(stageScaleFromSetting(stored), 1.0f) << stored;
}

TEST(EditorScales, ZoomMarksPickTheirRow) {
    // Rows are measured upwards from b, so with 400 the marks cover y from 319 (b - 81) to 357 (b
    // - 43), and x from 0 to 39. The rows at b - 82, b - 42 and x = 40 lie one pixel outside.
    const int32_t b = 400;
    struct Case { int32_t x, y; bool on; float scale; };
    const Case cases[] = {
        {39, b - 67, true, 1.0f}, {0, b - 81, true, 2.0f}, {10, b - 57, true, 0.75f}, {10, b - 43, true, 0.5f},
        {39, b - 72, true, 0.3f}, {10, b - 62, true, 0.3f},  // a row's edge keeps the zoom
        {40, b - 67, false, 0.3f}, {10, b - 82, false, 0.3f}, {10, b - 42, false, 0.3f},
    };
    for (const Case& c : cases) {
        // 0.3 belongs to no mark, so finding it afterwards proves that the scale was not written.
        // On a row's edge the result is still true: it tells that the point is on the marks, not
        // that the zoom changed.
        float scale = 0.3f;
        EXPECT_EQ(zoomMarkAt(c.x, c.y, b, scale), c.on) << c.x << "," << c.y;
        EXPECT_EQ(scale, c.scale) << c.x << "," << c.y;
    }
}

TEST(EditorTexts, TitlesAndBrushItems) {
    char title[100];
    // The name starts after the last backslash or colon and ends at the first dot after that, so
    // "show.final.twk" gives "show" and the dot in the folder "a.b" does not count. Null and empty
    // names both give the bare program title without a dash.
    const struct { const char* file; const char* title; } cases[] = {
        {nullptr, "Quenthaven Trundlewick"},
        {"", "Quenthaven Trundlewick"},
        {"D:\\Shows\\Intro.twk", "Quenthaven Trundlewick - Intro"},
        {"C:\\a.b\\show.final.twk", "Quenthaven Trundlewick - show"},
        {"C:name", "Quenthaven Trundlewick - name"},
    };
    for (const auto& c : cases) {
        editorTitleFor(c.file, title, sizeof title);
        EXPECT_STREQ(title, c.title);
    }
    // The size passed includes the terminating zero, so 10 leaves nine characters of a title that
    // would otherwise be longer.
    editorTitleFor("D:\\Shows\\Intro.twk", title, 10);
    EXPECT_EQ(std::strlen(title), 9u);
    EXPECT_EQ(brushCommandFor(0), commandNormalImage);
    EXPECT_EQ(brushCommandFor(5000), commandTintBrush);
    EXPECT_EQ(brushCommandFor(6000), commandNoColorBrush);
    // 7000 and -1000 lie just beyond the items tested above, and 0 stands for no command.
    EXPECT_EQ(brushCommandFor(7000), 0);
    EXPECT_EQ(brushCommandFor(-1000), 0);
}

}  // namespace
