// Storing the stage's working state as a key: a refused store (no picture, a locked
// picture, a 64th key) leaves the track as it was and puts the stored state back into
// the working state, so the stage never looks stored when it is not; a replaced key
// is no refusal. The store lives in the Windows view, so the test runs under Wine.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <memory>

#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "platform/settings_file.h"
#include "tests/test_settings_folder.h"
#include "views/stage_view.h"

namespace {

class StageStoreKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        settings.text[0] = 0;
        editorState = EditorState{};
        editorState.stageViewExists = true;  // the engine fills the working states
        frameRate100 = 3000;
        engine = std::make_unique<ShowEngine>();
        showEngine = engine.get();
        engine->showLength = 300;
        engine->pictureCount = 2;
        engine->setCurrentFrame(0, false);
    }
    void TearDown() override {
        showEngine = nullptr;
        engine.reset();
        editorState = EditorState{};
    }
    // The current picture's working state as a drag leaves it, un-keyed.
    static void dragCurrent(float x) { editorState.workingStates[showEngine->currentPicture].x = x; }

    std::unique_ptr<ShowEngine> engine;
};

TEST_F(StageStoreKeyTest, StoredKeysAddedOrReplaced) {
    editorState.currentFrame = 50;
    dragCurrent(321);
    EXPECT_TRUE(storeCurrentKey()) << "a new key";
    ASSERT_EQ(engine->keyCounts[0], 2);
    EXPECT_EQ(engine->tracks[0][1].frame, 50);
    EXPECT_EQ(engine->tracks[0][1].x, 321.0f);

    // Frame 1 lies within the snap distance of key 0: replacing it is a store too.
    editorState.currentFrame = 1;
    engine->setCurrentFrame(1, false);
    dragCurrent(77);
    EXPECT_TRUE(storeCurrentKey());
    EXPECT_EQ(engine->keyCounts[0], 2);
    EXPECT_EQ(engine->tracks[0][0].x, 77.0f);
}

TEST_F(StageStoreKeyTest, RefusedStoresShowTheStoredStateAgain) {
    struct Case {
        const char* what;
        void (*arrange)(ShowEngine&);
    };
    const Case cases[] = {
        {"locked", [](ShowEngine& e) { e.locked[0] = 1; }},
        {"a 64th key", [](ShowEngine& e) {
             for (int32_t k = 1; k < maxKeysPerTrack; ++k) {
                 e.tracks[0][k] = e.tracks[0][0];
                 e.tracks[0][k].frame = 200 + k;  // all far from frame 50
             }
             e.keyCounts[0] = maxKeysPerTrack;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*engine);
        const int32_t keys = engine->keyCounts[0];
        const int32_t journal = engine->undoRing.position;
        editorState.currentFrame = 50;
        engine->setCurrentFrame(50, false);
        const float stored = editorState.workingStates[0].x;
        dragCurrent(stored + 40);
        EXPECT_FALSE(storeCurrentKey());
        EXPECT_EQ(engine->keyCounts[0], keys);
        EXPECT_EQ(engine->undoRing.position, journal);
        EXPECT_EQ(editorState.workingStates[0].x, stored) << "the edit that could not be kept is gone";
        TearDown();
    }
}

TEST_F(StageStoreKeyTest, NoPictureStoresNothing) {
    for (int32_t count : {0, 1}) {
        SCOPED_TRACE(count);
        engine->pictureCount = count;
        engine->currentPicture = 1;  // at or beyond the pictures in use
        editorState.currentFrame = 50;
        const KeyFrame before = engine->tracks[1][0];
        EXPECT_FALSE(storeCurrentKey());
        EXPECT_EQ(engine->keyCounts[1], 1);
        EXPECT_EQ(engine->tracks[1][0].x, before.x);
        EXPECT_EQ(engine->undoRing.undoCount, 0);
    }
}

}  // namespace
#endif
