// Whole-picture slot operations: a picture's keys, Image, file, effect, tint, stored
// values and lock always travel together.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/show_engine.h"
#include "pictures/picture_slots.h"
#include "tests/test_settings_folder.h"

namespace {

class PictureSlots : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        showEngine = new ShowEngine();
        for (int32_t id = 0; id < 4; id++) makePicture(id, id);
        makePicture(scratchSlot, 9);
        showEngine->pictureCount = 4;
        showEngine->modified = false;
    }
    void TearDown() override {
        delete showEngine;
        showEngine = nullptr;
    }

    // Each case of a table starts from the same four pictures.
    void fresh() {
        TearDown();
        SetUp();
    }

    // Picture `id`: id + 1 keys at x = 100 id + key, an Image id + 1 pixels wide,
    // file "P<id>", and every per-picture value derived from id.
    static void makePicture(int32_t slot, int32_t id) {
        ShowEngine& e = *showEngine;
        e.keyCounts[slot] = id + 1;
        for (int32_t key = 0; key <= id; key++) e.tracks[slot][key].x = static_cast<float>(100 * id + key);
        e.pictureImages[slot].allocate(id + 1, 2, 32);
        std::snprintf(e.pictureFiles[slot].name, sizeof e.pictureFiles[slot].name, "P%d", id);
        e.effects[slot] = 1000 * (id % 7);
        e.tintColors[slot] = 0x10 + id;
        e.reservedA[slot] = 0x200 + id;
        e.reservedB[slot] = 0x300 + id;
        e.locked[slot] = static_cast<uint8_t>(id % 2);
    }

    // The picture id in each slot in use, after checking that every part of the slot
    // belongs to that same picture.
    static std::vector<int32_t> order() {
        std::vector<int32_t> ids;
        const ShowEngine& e = *showEngine;
        for (int32_t slot = 0; slot < e.pictureCount; slot++) {
            const int32_t id = e.pictureFiles[slot].name[1] - '0';
            EXPECT_EQ(e.keyCounts[slot], id + 1) << "slot " << slot;
            for (int32_t key = 0; key <= id && key < e.keyCounts[slot]; key++)
                EXPECT_EQ(e.tracks[slot][key].x, static_cast<float>(100 * id + key)) << "slot " << slot;
            EXPECT_EQ(e.pictureImages[slot].width(), id + 1) << "slot " << slot;
            EXPECT_EQ(e.effects[slot], 1000 * (id % 7)) << "slot " << slot;
            EXPECT_EQ(e.tintColors[slot], 0x10u + id) << "slot " << slot;
            EXPECT_EQ(e.reservedA[slot], 0x200u + id) << "slot " << slot;
            EXPECT_EQ(e.reservedB[slot], 0x300u + id) << "slot " << slot;
            EXPECT_EQ(e.locked[slot], id % 2) << "slot " << slot;
            ids.push_back(id);
        }
        return ids;
    }
};

typedef std::vector<int32_t> Order;
// An operation on two indices, whether it is done, and the pictures' order after it.
struct OrderCase {
    int32_t first, second;
    bool done;
    Order expected;
};

TEST_F(PictureSlots, MovePutsPictureRightAfterAnother) {
    const OrderCase cases[] = {
        {2, 0, true, {1, 2, 0, 3}},
        {0, 2, true, {0, 2, 1, 3}},
        {3, 0, true, {1, 2, 3, 0}},
        {0, 3, true, {0, 3, 1, 2}},
        {1, 2, true, {0, 1, 2, 3}},
        {1, 1, false, {0, 1, 2, 3}},
        {4, 0, false, {0, 1, 2, 3}},
        {0, 4, false, {0, 1, 2, 3}},
        {-1, 0, false, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        fresh();
        EXPECT_EQ(movePicture(c.first, c.second), c.done) << c.first << "," << c.second;
        EXPECT_EQ(order(), c.expected) << c.first << "," << c.second;
        EXPECT_EQ(showEngine->pictureCount, 4);
        EXPECT_EQ(showEngine->modified, c.done);
    }
}

TEST_F(PictureSlots, DeleteMovesLaterPicturesUpAndResetsTheFreedSlot) {
    ASSERT_TRUE(deletePicture(1));
    EXPECT_EQ(order(), (Order{0, 2, 3}));
    EXPECT_TRUE(showEngine->modified);
    // The former last slot: keys, effect, values and lock reset; Image, file, tint stay.
    const ShowEngine& e = *showEngine;
    EXPECT_EQ(e.keyCounts[3], 1);
    EXPECT_EQ(e.effects[3], effectNormal);
    EXPECT_EQ(e.reservedA[3], 0u);
    EXPECT_EQ(e.reservedB[3], 0u);
    EXPECT_EQ(e.locked[3], 0);
    EXPECT_EQ(e.pictureImages[3].width(), 4);
    EXPECT_STREQ(e.pictureFiles[3].name, "P3");
    EXPECT_EQ(e.tintColors[3], 0x13u);
}

TEST_F(PictureSlots, DeleteRefusesWhatIsNotAPicture) {
    for (int32_t index : {-1, 4, 31, 32}) {
        EXPECT_FALSE(deletePicture(index)) << index;
        EXPECT_EQ(order(), (Order{0, 1, 2, 3})) << index;
    }
    showEngine->pictureCount = 0;
    EXPECT_FALSE(deletePicture(0));
    EXPECT_EQ(showEngine->pictureCount, 0);
}

TEST_F(PictureSlots, CopyTakesTheWholePicture) {
    ASSERT_TRUE(copyPictureSlot(0, 2));
    EXPECT_EQ(order(), (Order{2, 1, 2, 3}));
    EXPECT_TRUE(showEngine->modified);
    // The Image is a copy, not a share.
    EXPECT_NE(showEngine->pictureImages[0].pixels, showEngine->pictureImages[2].pixels);
    EXPECT_TRUE(copyPictureSlot(1, 1));
    EXPECT_EQ(order(), (Order{2, 1, 2, 3}));
    for (auto bad : {std::pair<int32_t, int32_t>{-1, 0}, {0, 32}, {32, 0}}) EXPECT_FALSE(copyPictureSlot(bad.first, bad.second));
}

TEST_F(PictureSlots, InsertCopyLandsAfterTheGivenPicture) {
    const OrderCase cases[] = {
        {0, scratchSlot, true, {0, 9, 1, 2, 3}},
        {3, scratchSlot, true, {0, 1, 2, 3, 9}},
        {2, 0, true, {0, 1, 2, 0, 3}},
        // A source among the pictures that move down is still the one copied.
        {0, 2, true, {0, 2, 1, 2, 3}},
        {1, 1, false, {0, 1, 2, 3}},
        {4, scratchSlot, false, {0, 1, 2, 3}},
        {0, 32, false, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        fresh();
        EXPECT_EQ(insertPictureCopy(c.first, c.second), c.done) << c.first << "," << c.second;
        EXPECT_EQ(order(), c.expected) << c.first << "," << c.second;
    }
}

TEST_F(PictureSlots, InsertNeverTakesTheShowPastThirtyPictures) {
    for (int32_t slot = 4; slot < maxPictures; slot++) makePicture(slot, slot % 4);
    showEngine->pictureCount = maxPictures;
    EXPECT_FALSE(insertPictureCopy(0, scratchSlot));
    EXPECT_EQ(showEngine->pictureCount, maxPictures);
    EXPECT_STREQ(showEngine->pictureFiles[1].name, "P1");
}

// The journal names pictures and keys by index: whatever renumbers pictures or
// overwrites a slot empties it, and a refused operation leaves it.
TEST_F(PictureSlots, ReorderingEmptiesTheUndoJournal) {
    struct Case {
        const char* name;
        bool (*operation)();
        bool done;
    };
    const Case cases[] = {
        {"copy", [] { return copyPictureSlot(0, 2); }, true},
        {"delete", [] { return deletePicture(1); }, true},
        {"insert", [] { return insertPictureCopy(0, scratchSlot); }, true},
        {"move", [] { return movePicture(2, 0); }, true},
        {"refused delete", [] { return deletePicture(4); }, false},
        {"refused move", [] { return movePicture(1, 1); }, false},
    };
    for (const Case& c : cases) {
        fresh();
        showEngine->pushUndo(&showEngine->tracks[1][0], 0, 1);
        showEngine->pushUndo(&showEngine->tracks[2][0], 0, 2);
        showEngine->undo();
        ASSERT_EQ(c.operation(), c.done) << c.name;
        EXPECT_EQ(showEngine->undoRing.undoCount, c.done ? 0 : 1) << c.name;
        EXPECT_EQ(showEngine->undoRing.redoCount, c.done ? 0 : 1) << c.name;
    }
}

}  // namespace
