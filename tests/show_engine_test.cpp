// The show engine: a new engine from the settings, the current frame, setting,
// deleting, sorting and shifting keys, and undo and redo of those edits.
#include "engine/show_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "platform/settings_file.h"
#include "tests/test_settings_folder.h"

namespace {

// Builds a fresh engine, edits it and checks its tracks, counters and undo ring through its public
// fields. The settings text has to be in place before an engine is built, because the constructor
// takes its values from there and also sets the global frameRate100. To set a key, a test puts a
// dragged state and a current frame into the global editorState. The engine turns these into a new
// or changed key of the current picture and records an undo entry, which undo and redo then apply.
// The globals are reset around each test.
class ShowEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();  // the user's own settings are never read or written
        useSettings("");
        editorState = EditorState{};
        frameRate100 = 3000;
    }
    // Leave the process-wide state as the library starts it, for the tests that follow.
    void TearDown() override {
        editorState = EditorState{};
        frameRate100 = 3000;
        settings.text[0] = 0;
    }

    // The whole text is cleared first, so nothing of a longer earlier text stays behind. With no
    // lines given only the section line remains, and every setting takes its default.
    static void useSettings(const char* lines) {
        std::memset(settings.text, 0, sizeof settings.text);
        std::snprintf(settings.text, sizeof settings.text, "[Trundlewick]\r\n%s", lines);
    }
    static std::unique_ptr<ShowEngine> newEngine() { return std::make_unique<ShowEngine>(); }

    // Track p gets one key per frame, key i with x = 10 * (i + 1).
    static void setTrack(ShowEngine& engine, int32_t p, std::initializer_list<int32_t> frames) {
        // The x values 10, 20, 30 identify the keys after sorting or deleting. The frames are
        // stored in the order given, sorted or not, and slots past the new count keep their old
        // contents.
        int32_t i = 0;
        for (int32_t frame : frames) {
            KeyFrame key{};
            key.x = float(10 * (i + 1));
            key.y = 5;
            key.width = 64;
            key.height = 48;
            key.ease = 2003;
            key.trackWord = i == 0 ? 77 : 0;  // a set key takes key 0's
            key.frame = frame;
            engine.tracks[p][i++] = key;
        }
        engine.keyCounts[p] = i;
    }
    static void expectFrames(const ShowEngine& engine, int32_t p, std::initializer_list<int32_t> frames) {
        // The count is checked first, as comparing frames past it would read slots that are not in
        // use.
        ASSERT_EQ(engine.keyCounts[p], int32_t(frames.size()));
        int32_t i = 0;
        // The index has already moved on when the message is built, hence i - 1.
        for (int32_t frame : frames) EXPECT_EQ(engine.tracks[p][i++].frame, frame) << "key " << i - 1;
    }
    // Apart from the fields never taken, the values differ from those of setTrack, so a test can
    // see which fields reached the key. The marked flag is set because a key must not take it
    // over.
    static KeyFrame dragged(float x) {
        KeyFrame state{};
        state.x = x;
        state.y = 120;
        state.width = 30;
        state.height = 40;
        state.rotation = 15;
        state.ease = 1004;
        state.amount = 60;
        state.trackWord = 5;  // never taken: the key gets key 0's trackWord
        state.frame = 9999;   // never taken: the key's frame is decided by the engine
        state.marked = 1;
        return state;
    }
};

TEST_F(ShowEngineTest, NewEngineStartsWithAnEmptyShowAndTheDefaults) {
    useSettings("");
    auto engine = newEngine();
    EXPECT_EQ(engine->pictureCount, 0);
    EXPECT_EQ(engine->showLength, 1800);
    EXPECT_FLOAT_EQ(engine->aspect, 0.75f);
    EXPECT_EQ(engine->stageImage.width(), 640);
    EXPECT_EQ(engine->stageImage.height(), 480);
    EXPECT_EQ(engine->stageImage.depth(), 32);
    EXPECT_TRUE(engine->alphaBlur);
    EXPECT_FALSE(engine->fastDisplay);
    EXPECT_FALSE(engine->modified);
    EXPECT_FALSE(engine->fieldSwap);
    EXPECT_TRUE(engine->videoColors);
    EXPECT_FALSE(engine->flopTopField);
    EXPECT_TRUE(engine->autoAddKey);
    EXPECT_FALSE(engine->showPictureErrors);
    // Building the engine replaces the 3000 from SetUp with the default rate.
    EXPECT_EQ(frameRate100, 2997);
    EXPECT_STREQ(engine->altImageFolder.name, "");
    EXPECT_EQ(engine->keyClipboard.frame, -9999);
    EXPECT_EQ(engine->keyClipboard.x, 0.0f);
    EXPECT_EQ(engine->selectedKey, -1);
    // Minus one stands for an empty ring. The first recorded edit goes to entry 0.
    EXPECT_EQ(engine->undoRing.position, -1);
    EXPECT_EQ(engine->undoRing.undoCount, 0);
    EXPECT_EQ(engine->undoRing.redoCount, 0);
    EXPECT_EQ(engine->backgroundImage.width(), 8);
    EXPECT_EQ(engine->backgroundImage.depth(), 32);
    for (int32_t p = 0; p < pictureSlots; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(engine->pictureImages[p].width(), 8);
        EXPECT_EQ(engine->pictureImages[p].depth(), 32);
        // Even a slot without a picture has one key. The engine keeps this up by refusing to
        // delete a track's only key.
        EXPECT_EQ(engine->keyCounts[p], 1);
        const KeyFrame& first = engine->tracks[p][0];
        EXPECT_EQ(first.x, 200.0f);
        EXPECT_EQ(first.y, 200.0f);
        EXPECT_EQ(first.width, 100.0f);
        EXPECT_EQ(first.height, 100.0f);
        EXPECT_EQ(first.frame, 0);
        EXPECT_EQ(engine->tintColors[p], 255u);
        EXPECT_EQ(engine->effects[p], effectNormal);
        EXPECT_EQ(engine->pictureFiles[p].name[0], 0);
    }
}

TEST_F(ShowEngineTest, SettingsShapeTheNewEngine) {
    struct Case {
        const char* lines;
        int32_t stageWidth;
    };
    // The setting is the height-to-width ratio times 10000, and the height stays 480. So 5625
    // gives 480 / 0.5625 = 853.3, cut to 853, and 6000 gives 800. For 1 the width would be
    // 4800000, which is limited to maxPictureSide.
    const Case cases[] = {
        {"AspectMode=5625\r\n", 853},
        {"AspectMode=7500\r\n", 640},
        {"AspectMode=6000\r\n", 800},
        // No usable ratio: the stage keeps 4:3 instead of dividing by zero.
        {"AspectMode=0\r\n", 640},
        {"AspectMode=-5625\r\n", 640},
        // A tiny ratio still gives a stage an Image can hold.
        {"AspectMode=1\r\n", maxPictureSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        useSettings(c.lines);
        auto engine = newEngine();
        EXPECT_EQ(engine->stageImage.width(), c.stageWidth);
        EXPECT_EQ(engine->stageImage.height(), 480);
        EXPECT_EQ(engine->stageWidth(), c.stageWidth);
    }

    // Each value here differs from its default, so a key that is not read would show. For the
    // switches any value but zero counts as on, as the 7 shows.
    useSettings("FieldSwap=1\r\nVideoColors=0\r\nFlopTopField=7\r\nFrameRate=2500\r\nAutoAddKey=0\r\n"
                "AltImageFolder=/pictures/moved/\r\nShowPicError=1\r\nAlphaBlur=0\r\n");
    auto engine = newEngine();
    EXPECT_TRUE(engine->fieldSwap);
    EXPECT_FALSE(engine->videoColors);
    EXPECT_TRUE(engine->flopTopField);
    EXPECT_EQ(frameRate100, 2500);
    EXPECT_FALSE(engine->autoAddKey);
    EXPECT_STREQ(engine->altImageFolder.name, "/pictures/moved/");
    EXPECT_TRUE(engine->showPictureErrors);
    // The advanced options store it, so a later run starts with the user's choice.
    EXPECT_FALSE(engine->alphaBlur);
}

TEST_F(ShowEngineTest, ResetShowEmptiesTheShowAndKeepsTheClipboard) {
    auto engine = newEngine();
    // Everything the reset must clear is given another value first, otherwise a field it forgot
    // would go unnoticed.
    setTrack(*engine, 4, {0, 10, 20});
    engine->pictureCount = 5;
    engine->currentPicture = 4;
    engine->effects[4] = effectTint;
    engine->tintColors[4] = 0x00ff00;
    engine->locked[4] = 1;
    engine->modified = true;
    engine->changeStamp = 9;
    std::strcpy(engine->pictureFiles[4].name, "/p/a.bmp");
    std::strcpy(engine->showFile.name, "/s/show.twk");
    engine->keyClipboard.frame = 40;
    engine->pushUndo(&engine->tracks[4][1], 1, 4);
    // Working states are only refilled while a stage view exists. The reset has to reach slot 4
    // even though no picture is in use afterwards.
    editorState.stageViewExists = true;
    editorState.workingStates[4] = dragged(1);

    engine->resetShow();
    EXPECT_EQ(engine->pictureCount, 0);
    EXPECT_EQ(engine->currentPicture, 0);
    EXPECT_FALSE(engine->modified);
    EXPECT_EQ(engine->changeStamp, 0);
    expectFrames(*engine, 4, {0});
    // expectFrames looks no further than the key count, so the old second key, at frame 10 before
    // the reset, is checked directly.
    EXPECT_EQ(engine->tracks[4][1].frame, 0);  // the whole track is cleared
    EXPECT_EQ(engine->tracks[4][0].x, 200.0f);
    EXPECT_EQ(engine->effects[4], effectNormal);
    EXPECT_EQ(engine->tintColors[4], 255u);
    EXPECT_EQ(engine->locked[4], 0);
    EXPECT_EQ(engine->pictureFiles[4].name[0], 0);
    EXPECT_EQ(engine->showFile.name[0], 0);
    EXPECT_EQ(engine->undoRing.position, -1);
    EXPECT_EQ(engine->undoRing.undoCount, 0);
    EXPECT_EQ(engine->keyClipboard.frame, 40);
    // With a stage, its working states follow the reset keys.
    EXPECT_EQ(editorState.workingStates[4].x, 200.0f);
    EXPECT_EQ(editorState.workingStates[4].frame, 0);
}

TEST_F(ShowEngineTest, SetCurrentFrameClampsToTheShow) {
    auto engine = newEngine();
    engine->showLength = 300;
    struct Case {
        int32_t asked, shown;
    };
    // The upper limit is the show length itself, not the last frame: 300 is allowed in a show of
    // 300 frames. A key set there lands on the frame before.
    const Case cases[] = {{-5, 0}, {0, 0}, {150, 150}, {299, 299}, {300, 300}, {310, 300}, {INT32_MIN, 0}, {INT32_MAX, 300}};
    for (const Case& c : cases) {
        engine->setCurrentFrame(c.asked, false);
        EXPECT_EQ(editorState.currentFrame, c.shown) << "asked " << c.asked;
    }
}

// The repaint hook is a plain function and cannot carry a counter of its own, so it counts in a
// global that the test sets to zero first.
int repaints = 0;
void countRepaint() { ++repaints; }

TEST_F(ShowEngineTest, SetCurrentFrameFillsTheStageStatesAndRepaintsOnlyWhenAsked) {
    auto engine = newEngine();
    engine->pictureCount = 2;
    engine->tracks[0][0].x = 123;
    engine->tracks[1][0].x = 321;
    engine->tracks[1][0].trackWord = 8;
    editorState.workingStates[2] = dragged(55);  // slot 2 is not in use and stays as it is
    repaints = 0;
    editorState.repaintViews = countRepaint;

    // Neither a stage view nor a repaint is wanted here, so only the frame number may change.
    engine->setCurrentFrame(10, false);
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(editorState.workingStates[0].x, 0.0f) << "no stage: working states untouched";

    editorState.stageViewExists = true;
    engine->setCurrentFrame(10, true);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(editorState.workingStates[0].x, 123.0f);
    EXPECT_EQ(editorState.workingStates[1].x, 321.0f);
    EXPECT_EQ(editorState.workingStates[1].trackWord, 0) << "an evaluated state carries no track word";
    EXPECT_EQ(editorState.workingStates[2].x, 55.0f);
}

TEST_F(ShowEngineTest, SetKeySnapsToANearKeyOrAddsOne) {
    struct Case {
        const char* name;
        std::initializer_list<int32_t> frames;
        int32_t timeScale;  // 0: no timeline view, snap distance 4
        int32_t current;
        bool added;
        // For an added key this is its place after sorting. For a replaced one it is the place it
        // already had.
        int32_t changedIndex;  // the key that now holds the dragged state
    };
    // The snap distance itself is already too far. With distance 4 and current frame 20, the key
    // at 17 is replaced, while 16 and 24 are both 4 away and a key is added between them, at index
    // 2. With keys at 18 and 21 the one at 18 is taken, though 21 is nearer, because the search
    // stops at the first match.
    const Case cases[] = {
        {"near the start key 0 is replaced", {0, 30}, 0, 6, false, 0},
        {"the start zone holds even with key 0 far off", {5, 100}, 0, 7, false, 0},
        {"a key 3 frames off is replaced", {0, 17, 40}, 0, 20, false, 1},
        {"the first near key in track order wins", {0, 18, 21}, 0, 20, false, 1},
        {"a key 4 frames off is too far", {0, 16, 24}, 0, 20, true, 2},
        {"no key near: one is added", {0}, 0, 20, true, 1},
        {"a wide timeline widens the snap", {0, 13}, 60, 20, false, 1},
        {"a wide timeline widens the start zone", {0, 100}, 60, 15, false, 0},
        {"a narrow timeline snaps at least 2", {0, 19}, 10, 20, false, 1},
        {"a narrow timeline: 2 frames off is too far", {0, 18}, 10, 20, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = newEngine();
        engine->pictureCount = 1;
        setTrack(*engine, 0, c.frames);
        // The timeline scale and the working states of the previous case must not carry over.
        editorState = EditorState{};
        editorState.timelineTimeScale = c.timeScale;
        editorState.currentFrame = c.current;
        editorState.workingStates[0] = dragged(555);
        const int32_t countBefore = engine->keyCounts[0];
        // Read before the call: a replaced key keeps its own frame, so dragging near a key does
        // not move it in time, while a new key takes the current frame.
        const int32_t frameBefore = c.added ? c.current : engine->tracks[0][c.changedIndex].frame;

        // The start value is neither an index nor the -1 that reports a refusal, so a result that
        // is never written shows up.
        int32_t written = -2;
        EXPECT_EQ(engine->setKeyAtCurrentFrame(&written), c.added);
        EXPECT_EQ(written, c.changedIndex) << "the key set is reported where sorting put it";
        EXPECT_EQ(engine->keyCounts[0], countBefore + (c.added ? 1 : 0));
        EXPECT_TRUE(engine->modified);
        // The key is looked up by the x value 555, which setTrack gives to no key, so its place is
        // checked independently of the index reported.
        int32_t at = -1;
        for (int32_t k = 0; k < engine->keyCounts[0]; ++k)
            if (engine->tracks[0][k].x == 555.0f) at = k;
        ASSERT_EQ(at, c.changedIndex);
        const KeyFrame& key = engine->tracks[0][at];
        EXPECT_EQ(key.frame, frameBefore);
        EXPECT_EQ(key.y, 120.0f);
        EXPECT_EQ(key.rotation, 15.0f);
        EXPECT_EQ(key.amount, 60.0f);
        EXPECT_EQ(key.trackWord, 77);
        EXPECT_EQ(key.marked, 0);
        EXPECT_EQ(key.ease, c.added ? 0.0f : 1004.0f) << "a new key starts without easing";
        for (int32_t k = 1; k < engine->keyCounts[0]; ++k)
            EXPECT_LE(engine->tracks[0][k - 1].frame, engine->tracks[0][k].frame) << "track stays in frame order";
        const UndoEntry& entry = engine->undoRing.entries[engine->undoRing.position];
        // The marker tells undo what to do: a changed key is recorded by its index, an added key
        // by a constant of its own.
        EXPECT_EQ(entry.marker, c.added ? int16_t(undoKeyAdded) : int16_t(c.changedIndex));
        EXPECT_EQ(engine->undoRing.undoCount, 1);
    }
}

TEST_F(ShowEngineTest, SetKeyStaysInsideTheShow) {
    auto engine = newEngine();
    engine->showLength = 200;
    editorState.currentFrame = 200;  // one past the last frame
    editorState.workingStates[0] = dragged(1);
    EXPECT_TRUE(engine->setKeyAtCurrentFrame());
    // The current frame may stand at 200, but a key may not: it moves back to 199, the last frame
    // of the show.
    expectFrames(*engine, 0, {0, 199});
}

TEST_F(ShowEngineTest, WithoutAutoAddKeysASetKeyStepsOneSecondOn) {
    struct Case {
        int32_t rate;
        std::initializer_list<int32_t> frames;
        int32_t current;
        int32_t after;
    };
    // One second is the rate divided by 100 and rounded: 2997 gives 30 frames, so 100 becomes 130.
    // The step follows an added key or a replaced key 0. At frame 51 the key at 50 is replaced,
    // and the frame stays.
    const Case cases[] = {
        {2997, {0}, 100, 130},       // key added
        {2500, {0}, 100, 125},       // key added
        {2500, {0, 50}, 6, 31},      // key 0 replaced
        {2500, {0, 50}, 51, 51},     // another key replaced: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        useSettings("AutoAddKey=0\r\n");
        auto engine = newEngine();
        // This has to follow newEngine, which sets the rate from the settings.
        frameRate100 = c.rate;
        setTrack(*engine, 0, c.frames);
        editorState.currentFrame = c.current;
        engine->setKeyAtCurrentFrame();
        EXPECT_EQ(editorState.currentFrame, c.after);
    }
}

TEST_F(ShowEngineTest, FullOrLockedTrackRefusesAKeyAndChangesNothing) {
    for (bool lockedCase : {false, true}) {
        SCOPED_TRACE(lockedCase ? "locked" : "63 keys");
        auto engine = newEngine();
        engine->pictureCount = 1;
        if (lockedCase) {
            engine->locked[0] = 1;
        } else {
            engine->keyCounts[0] = maxKeysPerTrack;
            for (int32_t k = 0; k < maxKeysPerTrack; ++k) engine->tracks[0][k].frame = k * 10;
        }
        // With a key nearby the engine would look for one to replace. Here it would have to add
        // one, which the full track does not allow.
        editorState.currentFrame = 1005;  // far from every key
        editorState.workingStates[0] = dragged(9);
        // All tracks are copied, not just the first, so a write into a neighbouring track would be
        // seen too.
        std::vector<uint8_t> before(sizeof engine->tracks);
        std::memcpy(before.data(), engine->tracks, before.size());
        const int32_t countBefore = engine->keyCounts[0];

        // The 5 must be overwritten with -1, so that a caller never takes an old index for the key
        // just set.
        int32_t written = 5;
        EXPECT_FALSE(engine->setKeyAtCurrentFrame(&written));
        EXPECT_EQ(written, -1);
        EXPECT_EQ(engine->keyCounts[0], countBefore);
        EXPECT_EQ(std::memcmp(before.data(), engine->tracks, before.size()), 0);
        // An entry left by a refused edit would make the next Undo act on a key that was never
        // set.
        EXPECT_EQ(engine->undoRing.undoCount, 0);
        EXPECT_FALSE(engine->modified);
    }
}

TEST_F(ShowEngineTest, UndoAndRedoAnAddedKey) {
    auto engine = newEngine();
    engine->pictureCount = 1;
    setTrack(*engine, 0, {0, 200});
    editorState.currentFrame = 100;
    editorState.workingStates[0] = dragged(42);
    ASSERT_TRUE(engine->setKeyAtCurrentFrame());
    const KeyFrame added = engine->tracks[0][1];
    expectFrames(*engine, 0, {0, 100, 200});

    // Cleared so that the check below shows undo marking the show as changed by itself.
    engine->modified = false;
    engine->undo();
    expectFrames(*engine, 0, {0, 200});
    // The key at frame 200 has moved back into the slot of the removed one, with its own values.
    EXPECT_EQ(engine->tracks[0][1].x, 20.0f);
    EXPECT_TRUE(engine->modified);
    EXPECT_EQ(engine->undoRing.undoCount, 0);
    EXPECT_EQ(engine->undoRing.redoCount, 1);

    engine->redo();
    expectFrames(*engine, 0, {0, 100, 200});
    // Only the first 52 bytes are compared. The word reserved13 is checked separately, because
    // undo and redo write the picture index there.
    EXPECT_EQ(std::memcmp(&engine->tracks[0][1], &added, 52), 0) << "the key comes back with the same values";
    EXPECT_EQ(engine->tracks[0][1].reserved13, 0) << "the entry's picture index";
    EXPECT_EQ(engine->undoRing.undoCount, 1);
    EXPECT_EQ(engine->undoRing.redoCount, 0);
}

TEST_F(ShowEngineTest, UndoAndRedoAChangedKey) {
    auto engine = newEngine();
    engine->pictureCount = 3;
    // The current picture decides both the track that is edited and the working state that is
    // read.
    engine->currentPicture = 2;
    setTrack(*engine, 2, {0, 20, 40, 60, 80});
    // Frame 61 is one frame from the key at 60, so that key, index 3, is replaced and no key is
    // added.
    editorState.currentFrame = 61;
    editorState.workingStates[2] = dragged(333);
    ASSERT_FALSE(engine->setKeyAtCurrentFrame());
    EXPECT_EQ(engine->tracks[2][3].x, 333.0f);

    // Undo exchanges the values: the key gets its old ones, and the new ones are kept for redo.
    engine->undo();
    EXPECT_EQ(engine->tracks[2][3].x, 40.0f);
    EXPECT_EQ(engine->tracks[2][3].y, 5.0f);
    EXPECT_EQ(engine->tracks[2][3].frame, 60);
    EXPECT_EQ(engine->tracks[2][3].reserved13, 2);
    engine->redo();
    EXPECT_EQ(engine->tracks[2][3].x, 333.0f);
    EXPECT_EQ(engine->tracks[2][3].y, 120.0f);
    engine->redo();  // nothing left to redo
    EXPECT_EQ(engine->tracks[2][3].x, 333.0f);
}

TEST_F(ShowEngineTest, DeleteKeyAndUndoPutsItBackInOrder) {
    auto engine = newEngine();
    setTrack(*engine, 1, {0, 10, 20, 30});
    engine->deleteKey(2, 1);
    expectFrames(*engine, 1, {0, 10, 30});
    EXPECT_TRUE(engine->modified);
    EXPECT_EQ(engine->undoRing.entries[0].marker, undoKeyDeleted);

    // The slot the key goes back into still holds stale words.
    engine->tracks[1][3].marked = 1;
    engine->tracks[1][3].reserved13 = 9;
    // The key returns to slot 3, just behind the three left, and sorting brings it to index 2. Its
    // stale marked flag must be cleared, and reserved13 takes the picture index 1.
    engine->undo();
    expectFrames(*engine, 1, {0, 10, 20, 30});
    EXPECT_EQ(engine->tracks[1][2].x, 30.0f);
    EXPECT_EQ(engine->tracks[1][2].marked, 0);
    EXPECT_EQ(engine->tracks[1][2].reserved13, 1);
    // Redoing a deletion removes the key again, at the place where undo had sorted it in.
    engine->redo();
    expectFrames(*engine, 1, {0, 10, 30});
}

TEST_F(ShowEngineTest, DeleteKeyOutOfRangeDoesNothing) {
    struct Case {
        int32_t key, picture;
    };
    // Key and picture are checked separately, each below and above its range. Four keys are in
    // use, so index 4 is a real slot but not a key.
    const Case cases[] = {{-1, 0}, {64, 0}, {3, 32}, {3, -1}, {4, 0} /* not in use */, {100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " of " << c.picture);
        auto engine = newEngine();
        setTrack(*engine, 0, {0, 10, 20, 30});
        engine->deleteKey(c.key, c.picture);
        expectFrames(*engine, 0, {0, 10, 20, 30});
        EXPECT_EQ(engine->undoRing.undoCount, 0);
        EXPECT_FALSE(engine->modified);
    }
    auto engine = newEngine();
    engine->deleteKey(0, 0);  // the only key stays
    EXPECT_EQ(engine->keyCounts[0], 1);
}

TEST_F(ShowEngineTest, RingKeepsTheNewest32Edits) {
    auto engine = newEngine();
    KeyFrame& key = engine->tracks[0][0];
    for (int32_t i = 1; i <= 33; ++i) {
        // The entry is pushed before the change, because it has to hold the old values. Marker 0
        // means that key 0 was changed.
        engine->pushUndo(&key, 0, 0);
        key.x = float(i);
    }
    EXPECT_EQ(engine->undoRing.undoCount, 32);
    for (int32_t i = 1; i <= 32; ++i) {
        engine->undo();
        // The 33rd push overwrites the first entry, which held the starting x of 200. The undos
        // therefore give 32, 31 and so on down to 1, and 200 cannot come back.
        EXPECT_EQ(key.x, float(33 - i)) << "undo " << i;
    }
    EXPECT_EQ(engine->undoRing.undoCount, 0);
    engine->undo();  // the 33rd: the oldest edit is gone
    EXPECT_EQ(key.x, 1.0f);
    EXPECT_EQ(engine->undoRing.redoCount, 32);
    for (int32_t i = 1; i <= 32; ++i) engine->redo();
    // Redo runs through all 32 entries again and ends at the newest value.
    EXPECT_EQ(key.x, 33.0f);
}

TEST_F(ShowEngineTest, ANewEditEndsTheRedoHistory) {
    auto engine = newEngine();
    setTrack(*engine, 0, {0, 10, 20});
    engine->deleteKey(2, 0);
    engine->deleteKey(1, 0);
    engine->undo();  // key 1 back
    expectFrames(*engine, 0, {0, 10});
    // The undo above left one deletion to redo. This new edit must discard it, or Redo would
    // delete the key that has just been changed.
    engine->pushUndo(&engine->tracks[0][1], 1, 0);
    engine->tracks[0][1].x = 99;
    EXPECT_EQ(engine->undoRing.redoCount, 0);
    engine->redo();
    expectFrames(*engine, 0, {0, 10});
    EXPECT_EQ(engine->tracks[0][1].x, 99.0f);
    // The first undo takes back the 99, the second the deletion of the key at frame 20. The
    // deletion of key 1 was already undone, and its entry is gone.
    engine->undo();
    engine->undo();
    expectFrames(*engine, 0, {0, 10, 20});
    EXPECT_EQ(engine->tracks[0][1].x, 20.0f);
}

TEST_F(ShowEngineTest, UndoEntriesThatNoLongerFitChangeNothing) {
    auto engine = newEngine();
    // A deleted key cannot go back into a track that is already full.
    setTrack(*engine, 0, {0, 10});
    engine->deleteKey(1, 0);
    // All slots are filled by hand, so the deleted key has no place to return to.
    engine->keyCounts[0] = keySlots;
    for (int32_t k = 0; k < keySlots; ++k) engine->tracks[0][k].frame = k;
    // The tracks lie one behind the other in memory, so a key written past the last slot of track
    // 0 would land in the first slot of track 1.
    const KeyFrame nextTrackFirst = engine->tracks[1][0];
    engine->undo();
    EXPECT_EQ(engine->keyCounts[0], keySlots);
    EXPECT_EQ(std::memcmp(&engine->tracks[1][0], &nextTrackFirst, sizeof nextTrackFirst), 0);

    // An added key that has gone since is not found.
    auto other = newEngine();
    setTrack(*other, 0, {0, 50});
    KeyFrame gone{};
    gone.frame = 70;
    // The entry claims that a key was added at frame 70, but the track only holds keys at 0 and
    // 50.
    other->pushUndo(&gone, undoKeyAdded, 0);
    other->undo();
    expectFrames(*other, 0, {0, 50});
    // Pictures outside the slots are not recorded.
    other->pushUndo(&gone, 0, pictureSlots);
    other->pushUndo(&gone, 0, -1);
    EXPECT_EQ(other->undoRing.undoCount, 0);
}

// An entry that changed nothing when undone is spent: the Redo after it must not
// apply it the other way round to whatever the track holds by then.
TEST_F(ShowEngineTest, EntryThatChangedNothingIsSpent) {
    struct Case {
        const char* name;
        std::initializer_list<int32_t> frames;
        int16_t marker;
        int32_t entryFrame;
    };
    // Each undo fails for its own reason: there is no key at frame 70, the only key must stay, or
    // index 5 lies beyond the two keys in use.
    const Case cases[] = {
        {"an added key that has gone", {0, 50}, undoKeyAdded, 70},
        {"an added key that is the track's only key", {70}, undoKeyAdded, 70},
        {"a changed key no longer in use", {0, 50}, 5, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = newEngine();
        setTrack(*engine, 0, c.frames);
        KeyFrame entryKey{};
        entryKey.frame = c.entryFrame;
        entryKey.x = 1234;
        engine->pushUndo(&entryKey, c.marker, 0);
        engine->undo();
        // Meanwhile the track has come to hold a key at the entry's frame.
        setTrack(*engine, 0, {0, 50, 70});
        engine->modified = false;
        // If the entry were still live, redo could add a second key at frame 70 or write its
        // values over a key that has nothing to do with it.
        engine->redo();
        expectFrames(*engine, 0, {0, 50, 70});
        // The x value 1234 exists only in the entry, so finding it in the track would mean that
        // the entry had been applied.
        for (int32_t k = 0; k < 3; ++k) EXPECT_NE(engine->tracks[0][k].x, 1234.0f);
        EXPECT_FALSE(engine->modified);
        EXPECT_EQ(engine->undoRing.entries[0].marker, undoEntrySpent);
    }
}

TEST_F(ShowEngineTest, SortKeysOrdersWholeRecordsByFrame) {
    auto engine = newEngine();
    setTrack(*engine, 3, {50, 10, 30, 10});
    // Each step swaps the smallest remaining frame to the front: 50 10 30 10 becomes 10 50 30 10
    // and then 10 10 30 50. Whole records move, so each x stays with its frame.
    engine->sortKeys(3);
    expectFrames(*engine, 3, {10, 10, 30, 50});
    // Selection sort: the first 10 goes first, the second follows, the 50 ends last.
    EXPECT_EQ(engine->tracks[3][0].x, 20.0f);
    EXPECT_EQ(engine->tracks[3][1].x, 40.0f);
    EXPECT_EQ(engine->tracks[3][2].x, 30.0f);
    EXPECT_EQ(engine->tracks[3][3].x, 10.0f);
    EXPECT_EQ(engine->tracks[3][3].y, 5.0f);

    // Keys past the sort's starting value stay where they are.
    setTrack(*engine, 3, {300000000, 268435455});
    engine->sortKeys(3);
    // Neither key is ever picked as the smallest, so the pair stays in falling order.
    expectFrames(*engine, 3, {300000000, 268435455});
    engine->sortKeys(-1);  // no such picture
    engine->sortKeys(pictureSlots);
}

TEST_F(ShowEngineTest, ShiftKeysAfterMovesLaterKeysInsideTheShow) {
    struct Case {
        int32_t after, delta;
        std::initializer_list<int32_t> frames;
        int32_t shifted;
    };
    // Only keys whose frame is greater than the first number move, so the key at 10 stays when it
    // is 10. Results are held between 0 and the show length: 10 - 25 becomes 0, while 30 - 25
    // gives 5. Adding INT32_MAX to 20 does not fit in 32 bits, yet the key has to end at 100 and
    // must not wrap to a negative frame.
    const Case cases[] = {
        {10, 80, {0, 10, 100, 100}, 2},   // 20 + 80 is the show length, 30 + 80 beyond it
        {0, -25, {0, 0, 0, 5}, 3},        // raised to 0, the track is not re-sorted
        {-1, 5, {5, 15, 25, 35}, 4},      // key 0 moves too
        {30, 5, {0, 10, 20, 30}, 0},
        {10, INT32_MAX, {0, 10, 100, 100}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.after << " by " << c.delta);
        auto engine = newEngine();
        engine->showLength = 100;
        engine->currentPicture = 1;
        setTrack(*engine, 1, {0, 10, 20, 30});
        // The call succeeds and marks the show as changed even when no key lies behind the given
        // frame.
        EXPECT_TRUE(engine->shiftKeysAfter(c.after, c.delta));
        expectFrames(*engine, 1, c.frames);
        EXPECT_TRUE(engine->modified);
        // Each moved key has an entry of its own, so taking back one shift needs as many undos as
        // keys were moved.
        EXPECT_EQ(engine->undoRing.undoCount, c.shifted);
        for (int32_t i = 0; i < c.shifted; ++i) engine->undo();
        expectFrames(*engine, 1, {0, 10, 20, 30});
    }
}

TEST_F(ShowEngineTest, FindKeyNearLooksWithinThreeFrames) {
    auto engine = newEngine();
    engine->currentPicture = 2;
    setTrack(*engine, 2, {0, 50, 52});
    struct Case {
        int32_t frame, key;
    };
    // A distance of 3 still counts and 4 does not. For frame 53 both 50 and 52 are near, and the
    // first in track order, key 1, is returned. INT32_MIN checks that the distance does not
    // overflow into a false match.
    const Case cases[] = {{2, 0}, {3, 0}, {4, -1}, {47, 1}, {46, -1}, {53, 1}, {55, 2}, {56, -1}, {INT32_MIN, -1}};
    for (const Case& c : cases) EXPECT_EQ(engine->findKeyNear(c.frame), c.key) << "frame " << c.frame;
}

// The start value is no picture index, so a hook that is never called is noticed.
int selectedPicture = -2;
void noteSelection(int32_t picture) { selectedPicture = picture; }

TEST_F(ShowEngineTest, SelectPictureStaysWithinThePicturesInUse) {
    auto engine = newEngine();
    editorState.pictureSelected = noteSelection;
    struct Case {
        int32_t count, asked, current;
    };
    // The request is held between 0 and the last picture in use. With no pictures the result is 0,
    // not -1, so the current picture is always a valid slot.
    const Case cases[] = {{3, 1, 1}, {3, 5, 2}, {3, -3, 0}, {0, 4, 0}, {30, 29, 29}};
    for (const Case& c : cases) {
        engine->pictureCount = c.count;
        engine->selectPicture(c.asked);
        EXPECT_EQ(engine->currentPicture, c.current) << c.asked << " of " << c.count;
        // The hook must receive the corrected index, not the one asked for.
        EXPECT_EQ(selectedPicture, c.current);
    }
}

TEST_F(ShowEngineTest, GetAndSetKeyIgnoreIndicesOutOfRange) {
    auto engine = newEngine();
    KeyFrame in = dragged(7);
    struct Case {
        int32_t key, picture;
    };
    for (Case c : {Case{-1, 0}, Case{64, 0}, Case{0, 32}, Case{0, -1}}) {
        engine->setKey(c.key, in, c.picture);
        KeyFrame out = dragged(8);
        engine->getKey(c.key, out, c.picture);
        // The 8 from before the call is still there, so a refused read leaves the caller's key
        // alone.
        EXPECT_EQ(out.x, 8.0f);
    }
    EXPECT_FALSE(engine->modified);

    // These are the last key slot and the last picture slot. The track has only one key in use, so
    // setKey and getKey check against the slots and not against the key count.
    engine->setKey(63, in, 31);
    EXPECT_TRUE(engine->modified);
    KeyFrame out{};
    engine->getKey(63, out, 31);
    // The record is stored whole, with its frame, trackWord and marked flag. Setting a key at the
    // current frame replaces those three instead.
    EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0);
}

}  // namespace
