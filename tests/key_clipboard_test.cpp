// The Edit menu's key commands: the enabling rule, Copy, Cut and Delete of the
// selected key, and Paste, whose every form one Undo takes back exactly.
#include "engine/key_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "tests/test_settings_folder.h"

namespace {

class KeyClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        editorState = EditorState{};
        showEngine = new ShowEngine();
        showEngine->pictureCount = 2;
        setTrack(0, {0, 20, 40});
        setTrack(1, {0, 50});
        showEngine->undoRing = UndoRing();
        showEngine->modified = false;
    }
    void TearDown() override {
        delete showEngine;
        showEngine = nullptr;
        editorState = EditorState{};
    }
    // Picture p's key i: x = 100 p + i, every other word its own value.
    static void setTrack(int32_t p, std::initializer_list<int32_t> frames) {
        int32_t i = 0;
        for (int32_t frame : frames) {
            KeyFrame& key = showEngine->tracks[p][i];
            key = KeyFrame{};
            key.x = float(100 * p + i);
            key.y = 7, key.width = 60, key.height = 40, key.rotation = 3, key.ease = 2002;
            key.reserved1 = 11, key.reserved5 = 15, key.reserved6 = 16;
            key.trackWord = 9;
            key.amount = float(10 * (p + 1));
            key.reserved11 = 111;
            key.frame = frame;
            ++i;
        }
        showEngine->keyCounts[p] = i;
    }
    // The track's keys, each without the word at offset 52, where a key that the
    // journal puts back carries the entry's picture index.
    static std::vector<uint8_t> track(int32_t p) {
        const ShowEngine& e = *showEngine;
        std::vector<uint8_t> bytes;
        for (int32_t k = 0; k < e.keyCounts[p]; ++k) {
            KeyFrame key = e.tracks[p][k];
            key.reserved13 = 0;
            const uint8_t* at = reinterpret_cast<const uint8_t*>(&key);
            bytes.insert(bytes.end(), at, at + sizeof key);
        }
        return bytes;
    }
    static KeyFrame clipboardKey() {
        KeyFrame key{};
        key.x = 901, key.reserved1 = 902, key.y = 903, key.width = 904, key.height = 905;
        key.reserved5 = 906, key.reserved6 = 907, key.rotation = 908, key.ease = 3005;
        key.trackWord = 910, key.amount = 911, key.reserved11 = 912, key.frame = 913;
        return key;
    }
    // Words 0 to 8 from the clipboard, the rest from `own`.
    static void expectPasted(const KeyFrame& key, const KeyFrame& own) {
        KeyFrame want = own;
        const KeyFrame clip = clipboardKey();
        std::memcpy(&want, &clip, 36);
        EXPECT_EQ(std::memcmp(&key, &want, sizeof key), 0);
    }
};

TEST_F(KeyClipboard, EditMenuFollowsSelectionClipboardAndJournal) {
    struct Case {
        const char* name;
        int32_t selected;
        bool clipboardFull;
        int32_t undos, redos;
        EditMenuState want;  // undo, redo, cut, copy, paste, delete
    };
    const Case cases[] = {
        {"nothing selected, nothing held", -1, false, 0, 0, {false, false, false, false, false, false}},
        {"key 0 can only be copied", 0, false, 0, 0, {false, false, false, true, false, false}},
        {"a later key can be cut, copied, deleted", 2, false, 0, 0, {false, false, true, true, false, true}},
        {"a selection past the track's keys is none", 3, false, 0, 0, {false, false, false, false, false, false}},
        {"a full clipboard can be pasted", -1, true, 0, 0, {false, false, false, false, true, false}},
        {"something to undo and to redo", 1, true, 3, 2, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showEngine->selectedKey = c.selected;
        showEngine->keyClipboard.frame = c.clipboardFull ? 12 : -9999;
        showEngine->undoRing.undoCount = c.undos;
        showEngine->undoRing.redoCount = c.redos;
        const EditMenuState s = editMenuState();
        EXPECT_EQ(s.undo, c.want.undo);
        EXPECT_EQ(s.redo, c.want.redo);
        EXPECT_EQ(s.cut, c.want.cut);
        EXPECT_EQ(s.copy, c.want.copy);
        EXPECT_EQ(s.paste, c.want.paste);
        EXPECT_EQ(s.del, c.want.del);
    }
}

// An empty show still has a key 0 in its first slot (the timeline selects it), but
// no picture: nothing is copied from it or pasted into it, and the menu says so.
TEST_F(KeyClipboard, AnEmptyShowHasNoKeyToCopyOrPasteInto) {
    ShowEngine& e = *showEngine;
    e.resetShow();
    e.keyClipboard = clipboardKey();
    e.selectedKey = 0;
    const std::vector<uint8_t> slot = track(0);
    const EditMenuState s = editMenuState();
    EXPECT_FALSE(s.copy);
    EXPECT_FALSE(s.cut);
    EXPECT_FALSE(s.del);
    EXPECT_TRUE(s.paste) << "the clipboard is full, whichever show there is";
    EXPECT_FALSE(copySelectedKey());
    EXPECT_FALSE(pasteIntoKey());
    EXPECT_EQ(e.keyClipboard.x, 901.0f);
    EXPECT_EQ(track(0), slot);
    EXPECT_EQ(e.keyCounts[0], 1);
    EXPECT_EQ(e.undoRing.undoCount, 0);
    EXPECT_FALSE(e.modified);
}

TEST_F(KeyClipboard, CopyCutAndDeleteTheSelectedKey) {
    ShowEngine& e = *showEngine;
    // Key 0 is copied whole but never cut or deleted.
    e.selectedKey = 0;
    ASSERT_TRUE(copySelectedKey());
    EXPECT_EQ(std::memcmp(&e.keyClipboard, &e.tracks[0][0], sizeof(KeyFrame)), 0);
    EXPECT_FALSE(cutSelectedKey());
    EXPECT_FALSE(deleteSelectedKeyframe());
    EXPECT_EQ(e.keyCounts[0], 3);

    // Cut takes key 1 into the clipboard and out of the track; Undo puts it back.
    const std::vector<uint8_t> before = track(0);
    const KeyFrame cut = e.tracks[0][1];
    e.selectedKey = 1;
    ASSERT_TRUE(cutSelectedKey());
    EXPECT_EQ(std::memcmp(&e.keyClipboard, &cut, sizeof cut), 0);
    EXPECT_EQ(e.keyCounts[0], 2);
    EXPECT_EQ(e.tracks[0][1].frame, 40);
    EXPECT_TRUE(e.modified);
    undoKeyEdit();
    EXPECT_EQ(track(0), before);

    // Delete leaves the clipboard alone.
    e.selectedKey = 2;
    ASSERT_TRUE(deleteSelectedKeyframe());
    EXPECT_EQ(e.keyCounts[0], 2);
    EXPECT_EQ(std::memcmp(&e.keyClipboard, &cut, sizeof cut), 0);

    // Nothing selected, or a selection the track does not hold: nothing happens.
    for (int32_t selected : {-1, 2, 64}) {
        e.selectedKey = selected;
        e.keyClipboard.frame = -9999;
        EXPECT_FALSE(copySelectedKey());
        EXPECT_FALSE(cutSelectedKey());
        EXPECT_EQ(e.keyClipboard.frame, -9999);
        EXPECT_EQ(e.keyCounts[0], 2);
    }
}

TEST_F(KeyClipboard, LockedPictureRefusesCutDeleteAndPaste) {
    ShowEngine& e = *showEngine;
    e.locked[0] = 1;
    e.keyClipboard = clipboardKey();
    const std::vector<uint8_t> before = track(0);
    for (int32_t selected : {-1, 1}) {
        e.selectedKey = selected;
        EXPECT_FALSE(cutSelectedKey());
        EXPECT_FALSE(deleteSelectedKeyframe());
        EXPECT_FALSE(pasteIntoKey());
    }
    EXPECT_EQ(track(0), before);
    EXPECT_EQ(e.undoRing.undoCount, 0);
    EXPECT_FALSE(e.modified);
    // Copying changes nothing of the picture, so a lock does not stop it.
    EXPECT_TRUE(copySelectedKey());
}

TEST_F(KeyClipboard, PasteIntoTheSelectedKeyIsOneUndoableEdit) {
    ShowEngine& e = *showEngine;
    e.keyClipboard = clipboardKey();
    e.currentPicture = 1;
    e.selectedKey = 1;
    editorState.currentFrame = 50;
    const std::vector<uint8_t> before = track(1);
    const KeyFrame own = e.tracks[1][1];
    ASSERT_TRUE(pasteIntoKey());
    expectPasted(e.tracks[1][1], own);
    EXPECT_EQ(e.tracks[1][1].frame, 50) << "a paste never moves a key in time";
    EXPECT_EQ(e.undoRing.undoCount, 1);
    const std::vector<uint8_t> pasted = track(1);

    undoKeyEdit();
    EXPECT_EQ(track(1), before);
    redoKeyEdit();
    EXPECT_EQ(track(1), pasted);
}

// With no key selected the paste goes into the key that setting a key here adds or
// replaces, found by the timeline's snap, never a different one nearby.
TEST_F(KeyClipboard, PasteWithoutSelectionGoesIntoTheKeySetHere) {
    struct Case {
        const char* name;
        int32_t timeScale;
        int32_t frame;
        bool added;
        int32_t pastedFrame;
    };
    const Case cases[] = {
        // A snap of 2 adds a key at 23 although key 20 lies within 4 frames.
        {"a narrow snap adds a key beside a near one", 15, 23, true, 23},
        // A snap of 8 replaces key 20 although it is more than 4 frames away.
        {"a wide snap replaces a key further off", 60, 26, false, 20},
        {"no key near: one is added", 0, 30, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ShowEngine& e = *showEngine;
        e.keyClipboard = clipboardKey();
        e.selectedKey = -1;
        editorState.timelineTimeScale = c.timeScale;
        editorState.currentFrame = c.frame;
        KeyFrame working = e.tracks[0][0];
        working.x = 555, working.amount = 77;
        editorState.workingStates[0] = working;
        const std::vector<uint8_t> before = track(0);

        ASSERT_TRUE(pasteIntoKey());
        EXPECT_EQ(e.keyCounts[0], c.added ? 4 : 3);
        int32_t at = -1;
        for (int32_t k = 0; k < e.keyCounts[0]; ++k)
            if (e.tracks[0][k].frame == c.pastedFrame) at = k;
        ASSERT_GE(at, 0);
        EXPECT_EQ(e.tracks[0][at].x, 901.0f);
        EXPECT_EQ(e.tracks[0][at].ease, 3005.0f);
        EXPECT_EQ(e.tracks[0][at].amount, 77.0f) << "the key keeps its own amount";
        for (int32_t k = 0; k < e.keyCounts[0]; ++k) {
            if (k == at) continue;
            EXPECT_NE(e.tracks[0][k].x, 901.0f) << "no other key is pasted into";
        }
        EXPECT_EQ(editorState.currentFrame, c.frame);
        const std::vector<uint8_t> pasted = track(0);

        undoKeyEdit();
        EXPECT_EQ(track(0), before) << "one Undo takes the whole paste back";
        redoKeyEdit();
        EXPECT_EQ(track(0), pasted);
    }
}

TEST_F(KeyClipboard, PasteThatFindsNoKeyChangesNothing) {
    ShowEngine& e = *showEngine;
    e.selectedKey = -1;
    editorState.currentFrame = 30;
    EXPECT_FALSE(pasteIntoKey()) << "an empty clipboard";
    EXPECT_EQ(e.keyCounts[0], 3);

    // A track that takes no more keys, with no key near the current frame.
    e.keyClipboard = clipboardKey();
    e.keyCounts[0] = maxKeysPerTrack;
    for (int32_t k = 0; k < maxKeysPerTrack; ++k) e.tracks[0][k].frame = 10 * k;
    editorState.currentFrame = 625;
    const std::vector<uint8_t> before = track(0);
    EXPECT_FALSE(pasteIntoKey());
    EXPECT_EQ(track(0), before);
    EXPECT_EQ(e.undoRing.undoCount, 0);
}

}  // namespace
