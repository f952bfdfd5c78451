// What a timeline drag does to the show: keys moved, shifted and dropped off, kept
// inside the show and in frame order; Undo of every entry a drop recorded gives back
// exactly the keys there were and Redo the dropped ones; rows moved to new places.
#include "views/timeline_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "tests/test_settings_folder.h"

namespace {

class TimelineEdits : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        editorState = EditorState{};
        showEngine = new ShowEngine();
        showEngine->pictureCount = 2;
    }
    void TearDown() override {
        delete showEngine;
        showEngine = nullptr;
    }

    // Picture 1's track: one key per frame, each with its own position and amount.
    static void setTrack(std::initializer_list<int32_t> frames) {
        ShowEngine& e = *showEngine;
        int32_t i = 0;
        for (int32_t frame : frames) {
            KeyFrame& key = e.tracks[1][i];
            key = KeyFrame{};
            key.x = float(100 + i);
            key.y = float(7 * i);
            key.width = 64;
            key.height = 48;
            key.amount = float(i);
            key.reserved5 = 1000 + i;  // carried along untouched
            key.frame = frame;
            ++i;
        }
        e.keyCounts[1] = i;
        e.modified = false;
    }
    static std::vector<int32_t> frames() {
        std::vector<int32_t> f;
        for (int32_t i = 0; i < showEngine->keyCounts[1]; ++i) f.push_back(showEngine->tracks[1][i].frame);
        return f;
    }
    // The keys as the show holds them: the 52 bytes an undo entry keeps of each.
    static std::vector<std::vector<uint8_t>> keys() {
        std::vector<std::vector<uint8_t>> all;
        for (int32_t i = 0; i < showEngine->keyCounts[1]; ++i) {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&showEngine->tracks[1][i]);
            all.emplace_back(bytes, bytes + sizeof(UndoEntry::key));
        }
        return all;
    }
    static std::vector<std::vector<uint8_t>> sorted(std::vector<std::vector<uint8_t>> all) {
        std::sort(all.begin(), all.end());
        return all;
    }
    static bool inFrameOrder() {
        const std::vector<int32_t> f = frames();
        return std::is_sorted(f.begin(), f.end());
    }
    static KeyDrop drop(int32_t key, int32_t from, int32_t to, bool shift = false, int32_t deleteBelow = 5) {
        return KeyDrop{1, key, from, to, shift, deleteBelow};
    }
};

TEST_F(TimelineEdits, DropsMoveShiftAndDeleteKeysAndUndoGivesThemBackExactly) {
    struct Case {
        const char* what;
        std::initializer_list<int32_t> track;
        KeyDrop drop;
        std::vector<int32_t> expected;
        int32_t entries;
    };
    const Case cases[] = {
        {"a key moved between its neighbours", {0, 30, 120}, drop(1, 30, 75), {0, 75, 120}, 1},
        {"a key moved past the next", {0, 30, 120}, drop(1, 30, 150), {0, 120, 150}, 2},
        {"a key moved before key 0", {10, 30, 120}, drop(2, 120, 6), {6, 10, 30}, 2},
        {"a key dropped at the start at scale 30", {0, 30, 120}, drop(2, 120, 3, false, 5), {0, 30}, 1},
        {"the same drop at scale 5 is kept", {0, 30, 120}, drop(2, 120, 3, false, 2), {0, 3, 30}, 2},
        {"a key dropped onto another key's frame", {0, 30, 60, 90}, drop(3, 90, 30), {0, 30, 30, 60}, 2},
        {"a shift moves every later key by the same amount",
         {0, 30, 60, 90, 120},
         drop(2, 60, 90, true),
         {0, 30, 90, 120, 150},
         3},
        {"a shift from beside the key", {0, 30, 62, 90, 120}, drop(2, 60, 90, true), {0, 30, 90, 120, 150}, 3},
        {"a shift to the left past earlier keys",
         {0, 30, 60, 90, 120},
         drop(2, 62, 10, true),
         {0, 10, 30, 38, 68},
         6},
        {"a shift and a drop at the start", {0, 30, 60, 90}, drop(2, 60, 2, true), {0, 30, 32}, 3},
        {"frames beyond the show stop at its last frame", {0, 1700, 1750}, drop(1, 1700, 1900, true), {0, 1799, 1799}, 2},
        {"a drag to beyond the show", {0, 30}, drop(1, 30, 5000), {0, 1799}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTrack(c.track);
        showEngine->undoRing = UndoRing();
        const auto original = keys();

        ASSERT_TRUE(dropKey(c.drop));
        EXPECT_EQ(frames(), c.expected);
        EXPECT_TRUE(showEngine->modified);
        EXPECT_EQ(showEngine->undoRing.undoCount, c.entries);
        // Only frames change: every other word a key holds travels with it.
        for (int32_t i = 0; i < showEngine->keyCounts[1]; ++i) {
            const KeyFrame& key = showEngine->tracks[1][i];
            EXPECT_EQ(key.reserved5, 1000 + int32_t(key.x) - 100) << "key " << i;
        }
        const auto dropped = keys();

        for (int32_t n = 0; n < c.entries; ++n) showEngine->undo();
        EXPECT_EQ(keys(), original) << "after undo";
        for (int32_t n = 0; n < c.entries; ++n) showEngine->redo();
        // Redo gives back the same keys; on one frame the order may differ.
        EXPECT_EQ(sorted(keys()), sorted(dropped)) << "after redo";
        EXPECT_TRUE(inFrameOrder());
    }
}

TEST_F(TimelineEdits, DropsThatChangeNothingOrMayNotChangeRecordNothing) {
    struct Case {
        const char* what;
        KeyDrop drop;
        bool locked;
    };
    const Case cases[] = {
        {"dropped where it was", drop(1, 30, 30), false},
        {"a shift without a move", drop(1, 30, 30, true), false},
        {"key 0 is never dragged", drop(0, 0, 50), false},
        {"a key no longer in the track", drop(3, 120, 50), false},
        {"a negative key", drop(-1, 120, 50), false},
        {"a locked picture", drop(1, 30, 50), true},
        {"no picture", KeyDrop{-1, 1, 30, 50, false, 5}, false},
        {"a picture beyond the slots", KeyDrop{40, 1, 30, 50, false, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTrack({0, 30, 120});
        showEngine->locked[1] = c.locked;
        showEngine->undoRing = UndoRing();
        EXPECT_FALSE(dropKey(c.drop));
        EXPECT_EQ(frames(), (std::vector<int32_t>{0, 30, 120}));
        EXPECT_EQ(showEngine->undoRing.undoCount, 0);
        EXPECT_FALSE(showEngine->modified);
    }
}

TEST_F(TimelineEdits, AKeyDragGoesOnOnlyWhileItsKeyIsStillThereToDrag) {
    // The drag pressed key 2 (frame 120) of picture 1; between the press and the
    // release the show changes under it.
    struct Case {
        const char* what;
        int32_t current;
        bool locked;
        std::initializer_list<int32_t> track;  // picture 1's frames when the drag goes on
        int32_t picture, key;
        bool goesOn;
    };
    const Case cases[] = {
        {"nothing changed", 1, false, {0, 30, 120}, 1, 2, true},
        {"another picture became current", 0, false, {0, 30, 120}, 1, 2, false},
        {"the picture was locked", 1, true, {0, 30, 120}, 1, 2, false},
        {"the key was deleted", 1, false, {0, 30}, 1, 2, false},
        {"a key stored before it takes its index", 1, false, {0, 30, 75, 120}, 1, 2, false},
        {"a key deleted before it gives its index to the next", 1, false, {0, 120, 200}, 1, 2, false},
        {"key 0 is never dragged", 1, false, {0, 30, 120}, 1, 0, false},
        {"no key pressed", 1, false, {0, 30, 120}, 1, -1, false},
        {"no picture pressed", -1, false, {0, 30, 120}, -1, 2, false},
        {"a picture beyond the slots", 40, false, {0, 30, 120}, 40, 2, false},
    };
    setTrack({0, 30, 120});
    const KeyFrame pressed = showEngine->tracks[1][2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowEngine& e = *showEngine;
        e.currentPicture = c.current;
        e.locked[1] = c.locked;
        // The track as it is now: the pressed key, where it still is, as it was.
        const int32_t count = int32_t(c.track.size());
        int32_t i = 0;
        for (int32_t frame : c.track) {
            KeyFrame key = frame == pressed.frame ? pressed : KeyFrame{};
            key.frame = frame;
            e.tracks[1][i++] = key;
        }
        e.keyCounts[1] = count;
        EXPECT_EQ(keyDragStillValid(c.picture, c.key, pressed), c.goesOn);
        e.locked[1] = false;
    }

    // The key at its index but changed (an Undo gave back other values) is another key.
    setTrack({0, 30, 120});
    showEngine->currentPicture = 1;
    EXPECT_TRUE(keyDragStillValid(1, 2, pressed));
    showEngine->tracks[1][2].x += 1;
    EXPECT_FALSE(keyDragStillValid(1, 2, pressed));
    showEngine->tracks[1][2] = pressed;
    showEngine->tracks[1][2].frame = 121;
    EXPECT_FALSE(keyDragStillValid(1, 2, pressed));

    delete showEngine;
    showEngine = nullptr;
    EXPECT_FALSE(keyDragStillValid(1, 2, pressed));
    showEngine = new ShowEngine();
}

TEST_F(TimelineEdits, ATrackKeepsItsLastKeyAndAnEditTooLargeForTheRingEmptiesIt) {
    // Two keys, the second dropped off: the first stays.
    setTrack({0, 30});
    ASSERT_TRUE(dropKey(drop(1, 30, 1)));
    EXPECT_EQ(frames(), (std::vector<int32_t>{0}));
    EXPECT_FALSE(dropKey(drop(1, 0, 50)));

    // Forty keys shifted past an earlier one cannot be undone within 32 entries: the
    // ring is emptied rather than left to undo half of the shift.
    std::vector<int32_t> track = {0, 50};
    for (int32_t f = 60; f < 100; ++f) track.push_back(f);
    ShowEngine& e = *showEngine;
    e.keyCounts[1] = int32_t(track.size());
    for (size_t i = 0; i < track.size(); ++i) e.tracks[1][i].frame = track[i];
    e.undoRing = UndoRing();
    KeyFrame earlier{};
    e.pushUndo(&earlier, 0, 1);
    ASSERT_TRUE(dropKey(drop(2, 60, 10, true)));
    EXPECT_EQ(e.undoRing.undoCount, 0);
    EXPECT_EQ(e.keyCounts[1], 42);
    EXPECT_TRUE(inFrameOrder());
    EXPECT_EQ(frames()[1], 10);
    EXPECT_EQ(frames().back(), 50);
}

TEST_F(TimelineEdits, RowsMoveLikeThePictureMoveAndEmptyTheUndoRing) {
    ShowEngine& e = *showEngine;
    auto fresh = [&] {
        e.pictureCount = 5;
        for (int32_t p = 0; p < 5; ++p) {
            std::memset(&e.pictureFiles[p], 0, sizeof e.pictureFiles[p]);
            e.pictureFiles[p].name[0] = char('0' + p);
        }
        e.undoRing = UndoRing();
        KeyFrame key{};
        e.pushUndo(&key, 0, 2);
    };
    auto order = [&] {
        std::vector<int32_t> o;
        for (int32_t p = 0; p < e.pictureCount; ++p) o.push_back(e.pictureFiles[p].name[0] - '0');
        return o;
    };
    struct Case {
        int32_t pressed, dropped;
        bool moved;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {4, 1, true, {0, 1, 4, 2, 3}},  // moving up lands one row below the drop row
        {1, 3, true, {0, 2, 3, 1, 4}},  // moving down lands in the drop row
        {0, 4, true, {1, 2, 3, 4, 0}},
        {2, 2, false, {0, 1, 2, 3, 4}},
        {5, 1, false, {0, 1, 2, 3, 4}},
        {1, -1, false, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressed << " to " << c.dropped);
        fresh();
        EXPECT_EQ(dropRow(c.pressed, c.dropped), c.moved);
        EXPECT_EQ(order(), c.expected);
        EXPECT_EQ(e.undoRing.undoCount, c.moved ? 0 : 1);
    }
}

}  // namespace
