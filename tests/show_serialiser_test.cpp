// The stored show: exact sizes, round trips in both byte orders, the sound-track
// reference, missing pictures keeping their slots, and hostile blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "pictures/picture_loading.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "tests/picture_fixtures.h"
#include "tests/test_settings_folder.h"

namespace {

typedef std::vector<uint8_t> Block;

// Gives each test its own engine and picture folder. writeShow and readShow work on the global
// showEngine, so a test chooses the show by swapping that pointer, and whoever swaps it owns the
// engine taken out.
class ShowSerialiser : public ::testing::Test {
protected:
    void SetUp() override {
        useTemporarySettingsFolder();
        folder = fixtures::temporaryFolder("trundlewick-serialiser");
        fresh();
    }
    void TearDown() override {
        delete showEngine;
        // The next SetUp calls fresh(), which deletes showEngine first. A null pointer makes that
        // delete do nothing instead of freeing the same engine twice.
        showEngine = nullptr;
    }
    void fresh() {
        delete showEngine;
        showEngine = new ShowEngine();
        showEngine->showPictureErrors = false;
    }
    // A small opaque picture file of its own colour; returns its reference.
    FileRef picture(const std::string& name, int32_t width, int32_t height, uint8_t shade) {
        std::string path = folder + name;
        // The file has to exist on disk, because a show block holds only the reference and
        // readShow loads the picture again. Tests give pictures different widths so that a mix-up
        // between slots shows.
        fixtures::writeFile(path, fixtures::solidBmp(width, height, fixtures::Pixel{shade, 100, 60, 255}));
        return fileRefFor(path.c_str());
    }
    // Loading makes key 0. The further keys are copies of it with frame, position, rotation, ease
    // and mark changed, so keys = 3 adds frames 3 and 6. Every key differs from its neighbours,
    // and a shifted or repeated key cannot compare equal.
    int32_t addPicture(const FileRef& file, int32_t keys) {
        int32_t slot = loadPictureIntoSlot(file, -1);
        for (int32_t k = 1; k < keys; ++k) {
            KeyFrame key = showEngine->tracks[slot][0];
            key.frame = k * 3;
            key.x = float(k) + 0.25f;
            key.rotation = float(k) * 7.5f;
            key.ease = float(1000 + k);
            key.marked = int16_t(k & 1);
            showEngine->tracks[slot][k] = key;
        }
        showEngine->keyCounts[slot] = keys;
        return slot;
    }
    // The default capacity is above the largest show built here, 30 pictures of 63 keys at 115118
    // bytes. A show that does not fit gives size 0 and so an empty block.
    Block write(int32_t capacity = 200000) {
        Block block(size_t(capacity), 0xEE);
        int32_t size = writeShow(block.data(), capacity);
        block.resize(size_t(size));
        return block;
    }
    std::string folder;
};

void expectSameShow(const ShowEngine& a, const ShowEngine& b) {
    // The loop below indexes both engines by a's count, so unequal counts must stop here. The
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.pictureCount, b.pictureCount);
    EXPECT_EQ(a.videoColors, b.videoColors);
    EXPECT_EQ(a.alphaBlur, b.alphaBlur);
    EXPECT_STREQ(a.backgroundFile.name, b.backgroundFile.name);
    EXPECT_STREQ(a.soundTrackFile.name, b.soundTrackFile.name);
    for (int32_t i = 0; i < a.pictureCount; ++i) {
        EXPECT_STREQ(a.pictureFiles[i].name, b.pictureFiles[i].name) << "picture " << i;
        EXPECT_EQ(a.effects[i], b.effects[i]);
        EXPECT_EQ(a.tintColors[i], b.tintColors[i]);
        EXPECT_EQ(a.reservedA[i], b.reservedA[i]);
        EXPECT_EQ(a.reservedB[i], b.reservedB[i]);
        EXPECT_EQ(a.locked[i], b.locked[i]);
        ASSERT_EQ(a.keyCounts[i], b.keyCounts[i]) << "picture " << i;
        // Only the keys in use are compared, bit for bit, reserved fields included. This holds for
        // key 0 too, since writeShow stores the show length in the writer's own key as well as in
        // the block.
        EXPECT_EQ(std::memcmp(a.tracks[i], b.tracks[i], size_t(a.keyCounts[i]) * sizeof(KeyFrame)), 0)
            << "keys of picture " << i;
        EXPECT_EQ(a.pictureImages[i].width(), b.pictureImages[i].width());
    }
}

// Reads the block into a fresh engine and returns the engine that wrote it.
ShowEngine* readIntoFreshEngine(const Block& block) {
    // The caller must delete the returned engine. The new one stays in showEngine, where fresh()
    // or TearDown frees it.
    ShowEngine* writer = showEngine;
    showEngine = new ShowEngine();
    showEngine->showPictureErrors = false;
    EXPECT_TRUE(readShow(block.data(), int32_t(block.size()), false));
    return writer;
}

TEST_F(ShowSerialiser, SizesOfTheWrittenBlock) {
    // The 0xEE filler marks bytes the writer never touched, so the first one left after the block
    // shows where writing stopped.
    Block empty(400, 0xEE);
    EXPECT_EQ(writeShow(empty.data(), 400), 338);
    EXPECT_EQ(empty[333], 0);
    for (int at = 334; at < 338; ++at) EXPECT_EQ(empty[at], 0) << "the size counts 4 zero bytes after the header";
    EXPECT_EQ(empty[338], 0xEE) << "an empty show writes 338 bytes";
    EXPECT_EQ(empty[0] | (empty[1] << 8), 0x1234);
    uint16_t stamp = uint16_t(empty[2] | (empty[3] << 8));
    EXPECT_NE(stamp, 0);
    EXPECT_EQ(stamp, showEngine->changeStamp);
    EXPECT_FALSE(showEngine->modified);

    addPicture(picture("one.bmp", 10, 8, 50), 1);
    Block one(800, 0xEE);
    // 334 for the header, 298 for the record, 56 for its one key and 4 closing bytes make 692.
    EXPECT_EQ(writeShow(one.data(), 800), 692);
    EXPECT_EQ(one[688] | one[689] | one[690] | one[691], 0) << "the 4 bytes after the record are zero";
    EXPECT_EQ(one[692], 0xEE) << "one picture with one key writes 692 bytes";
    float length;
    std::memcpy(&length, one.data() + 334 + 298 + 44, 4);
    EXPECT_EQ(length, 1800.0f) << "key 0 carries the show length";
    // The length is a float, but reserved11 is compared as the integer built from the same four
    // bytes, low byte first. Offset 44 in the key is its word 11. The match shows that writing
    // also updates the key in the engine.
    EXPECT_EQ(showEngine->tracks[0][0].reserved11, one[334 + 298 + 44] | (one[334 + 298 + 45] << 8) |
                                                       (one[334 + 298 + 46] << 16) | (one[334 + 298 + 47] << 24));
}

TEST_F(ShowSerialiser, ShowThatDoesNotFitIsNotWritten) {
    addPicture(picture("one.bmp", 10, 8, 50), 5);
    int32_t needed = showBlockSize();
    EXPECT_EQ(needed, 334 + 298 + 5 * 56 + 4);
    // One byte less than the 916 needed. Writing must return 0 before it touches the buffer, so no
    // partial block is left behind.
    Block block(size_t(needed - 1), 0xEE);
    EXPECT_EQ(writeShow(block.data(), needed - 1), 0);
    for (uint8_t b : block) ASSERT_EQ(b, 0xEE);
}

TEST_F(ShowSerialiser, RoundTripsOfOneAndOfThirtyPictures) {
    addPicture(picture("one.bmp", 10, 8, 50), 1);
    showEngine->effects[0] = effectTint;
    showEngine->tintColors[0] = 0x00FF8040;
    showEngine->locked[0] = 1;
    showEngine->videoColors = false;
    std::strcpy(showEngine->backgroundFile.name, "C:\\clips\\background.bmp");
    Block block = write();
    ShowEngine* writer = readIntoFreshEngine(block);
    expectSameShow(*writer, *showEngine);
    EXPECT_EQ(showEngine->changeStamp, writer->changeStamp);
    delete writer;

    // Deletes the engine that did the reading and starts an empty show for the second round trip.
    fresh();
    // Widths run from 4 to 33, so an image loaded into the wrong slot fails the width comparison.
    for (int32_t i = 0; i < 30; ++i) addPicture(picture("p" + std::to_string(i) + ".bmp", 4 + i, 6, uint8_t(20 + i)), 63);
    EXPECT_EQ(showBlockSize(), 334 + 30 * 298 + 30 * 63 * 56 + 4);
    block = write();
    writer = readIntoFreshEngine(block);
    expectSameShow(*writer, *showEngine);
    delete writer;
}

// Turns a block written here into the same block as the other byte order writes it.
Block otherByteOrder(const Block& in) {
    Block out = in;
    auto swap = [&](size_t at, int n) { std::reverse(out.begin() + long(at), out.begin() + long(at) + n); };
    swap(0, 2), swap(2, 2), swap(4, 4);
    size_t at = 334;
    // Stops before the 4 closing bytes. With 3 and 2 keys the records start at 334 and 800 and end
    // at 1210; the block is 1214 bytes long, so no third record is tried.
    while (at + 298 <= in.size() - 4) {
        int32_t keys;
        // The count comes from the untouched input, since the copy in out is swapped further down
        // and could not be used to step to the next record.
        std::memcpy(&keys, in.data() + at + 294, 4);
        if (keys == 0) break;
        // Only the record's 32-bit numbers are turned round. File names are single bytes and read
        // the same in either order.
        for (size_t field : {262, 266, 270, 274, 294}) swap(at + field, 4);
        for (int32_t k = 0; k < keys; ++k) {
            size_t key = at + 298 + size_t(k) * 56;
            // A key is 13 words of 4 bytes followed by two 16-bit values at 52 and 54, 56 bytes in
            // all. Swapping the last two as one word would also exchange them with each other.
            for (int w = 0; w < 13; ++w) swap(key + 4 * w, 4);
            swap(key + 52, 2), swap(key + 54, 2);
        }
        at += 298 + size_t(keys) * 56;
    }
    return out;
}

TEST_F(ShowSerialiser, BlockOfTheOtherByteOrderReadsTheSame) {
    addPicture(picture("a.bmp", 10, 8, 50), 3);
    addPicture(picture("b.bmp", 6, 9, 70), 2);
    showEngine->effects[1] = effectBlur;
    showEngine->tintColors[1] = 0x123456;
    Block block = write();
    Block swapped = otherByteOrder(block);
    ASSERT_EQ(swapped[0], 0x12);
    ASSERT_EQ(swapped[1], 0x34);
    ShowEngine* writer = readIntoFreshEngine(swapped);
    expectSameShow(*writer, *showEngine);
    EXPECT_EQ(showEngine->changeStamp, writer->changeStamp);
    delete writer;
}

TEST_F(ShowSerialiser, SoundTrackReferenceSurvives) {
    addPicture(picture("a.bmp", 10, 8, 50), 2);
    std::strcpy(showEngine->soundTrackFile.name, "C:\\sound\\score.wav");
    Block block = write();
    // The sound track adds 266 bytes between the last key and the 4 closing bytes.
    EXPECT_EQ(block.size(), size_t(334 + 298 + 2 * 56 + 266 + 4));
    ShowEngine* writer = readIntoFreshEngine(block);
    expectSameShow(*writer, *showEngine);
    delete writer;

    // The other form: a record whose key count is 0 ends the list and names it.
    fresh();
    // The zero fill already gives the record its key count of 0, at 334 + 294. Its file name
    // starts 6 bytes into the record.
    Block zeroRecord(334 + 298 + 4, 0);
    zeroRecord[0] = 0x34, zeroRecord[1] = 0x12, zeroRecord[2] = 9;
    int32_t size = int32_t(zeroRecord.size()) + 40;  // room for the reader's look-ahead
    zeroRecord.resize(size_t(size), 0);
    // The stored size includes the 40 added bytes, so it agrees with the length passed to
    // readShow.
    std::memcpy(zeroRecord.data() + 4, &size, 4);
    std::strcpy(reinterpret_cast<char*>(zeroRecord.data() + 334 + 6), "D:\\music.wav");
    EXPECT_TRUE(readShow(zeroRecord.data(), size, false));
    EXPECT_EQ(showEngine->pictureCount, 0);
    EXPECT_STREQ(showEngine->soundTrackFile.name, "D:\\music.wav");
}

TEST_F(ShowSerialiser, MissingPictureKeepsItsSlot) {
    addPicture(picture("first.bmp", 10, 8, 50), 2);
    FileRef missing = picture("second.bmp", 12, 12, 60);
    addPicture(missing, 3);
    addPicture(picture("third.bmp", 14, 6, 70), 4);
    showEngine->effects[2] = effectDarken;
    Block block = write();
    // Removed only after writing, so the block still names the file while the reader can no longer
    // open it.
    std::remove(missing.name);

    // Static, so the lambda can reach it without a capture and still convert to a plain function
    // pointer.
    static std::string lastMessage;
    setMessageHook([](const char* message) { lastMessage = message; });
    for (bool showErrors : {false, true}) {
        lastMessage.clear();
        SCOPED_TRACE(showErrors ? "errors reported" : "no-picture sign");
        // The writer is set aside and put back at the end of each pass, so both passes compare
        // with the same original show.
        ShowEngine* writer = showEngine;
        showEngine = new ShowEngine();
        showEngine->showPictureErrors = showErrors;
        ASSERT_TRUE(readShow(block.data(), int32_t(block.size()), false));
        ASSERT_EQ(showEngine->pictureCount, 3);
        EXPECT_STREQ(showEngine->pictureFiles[1].name, missing.name) << "the reference to the missing file stays";
        EXPECT_EQ(showEngine->keyCounts[1], 3);
        // The keys after the gap must stay with slot 2. If the missing picture were dropped, the
        // third one would move down to slot 1.
        EXPECT_EQ(std::memcmp(showEngine->tracks[2], writer->tracks[2], 4 * sizeof(KeyFrame)), 0);
        EXPECT_EQ(showEngine->keyCounts[2], 4);
        EXPECT_EQ(showEngine->effects[2], effectDarken);
        EXPECT_EQ(showEngine->pictureImages[2].width(), 14) << "the third picture keeps its own image";
        if (showErrors) {
            EXPECT_EQ(lastMessage, "Can't open graphics file");
            EXPECT_EQ(showEngine->pictureImages[1].width(), 8);
            // Byte 3 of the fifth pixel in the fifth row, at 4 bytes a pixel, is its alpha.
            EXPECT_EQ(showEngine->pictureImages[1].rowPointer(4)[4 * 4 + 3], 0) << "an empty picture draws nothing";
        } else {
            Image sign(16, 16, 8);
            if (loadBitmapImage(sign, 133)) {  // a test program without the plug-in's resources has no sign
                EXPECT_EQ(showEngine->pictureImages[1].width(), sign.width()) << "the no-picture sign";
            }
        }
        delete showEngine;
        showEngine = writer;
    }
    setMessageHook(nullptr);
}

TEST_F(ShowSerialiser, UnknownBlocksAreRefused) {
    addPicture(picture("a.bmp", 10, 8, 50), 1);
    // One block has no magic; the other has it but ends well before the 334-byte header does.
    Block zeros(1000, 0), shortBlock(100, 0);
    shortBlock[0] = 0x34, shortBlock[1] = 0x12;
    EXPECT_FALSE(readShow(nullptr, 1000, false));
    EXPECT_FALSE(readShow(zeros.data(), 1000, false));
    EXPECT_FALSE(readShow(shortBlock.data(), 100, false));
    EXPECT_EQ(showEngine->pictureCount, 1) << "the engine keeps its show";
}

// Limits that must hold after any read, whether the block was accepted or not: at most 30
// pictures, each with 1 to 64 keys.
void expectSaneShow() {
    ASSERT_LE(showEngine->pictureCount, 30);
    ASSERT_GE(showEngine->pictureCount, 0);
    for (int32_t i = 0; i < showEngine->pictureCount; ++i) {
        ASSERT_GE(showEngine->keyCounts[i], 1);
        ASSERT_LE(showEngine->keyCounts[i], 64);
    }
}

TEST_F(ShowSerialiser, HostileBlocksAreReadSafely) {
    addPicture(picture("a.bmp", 10, 8, 50), 3);
    addPicture(picture("b.bmp", 6, 9, 70), 63);
    Block good = write();
    // Every truncation of a good block, read with the length that really exists.
    for (size_t length = 0; length <= good.size(); length += 7) {
        Block cut(good.begin(), good.begin() + long(length));
        readShow(cut.data(), int32_t(cut.size()), false);
        expectSaneShow();
    }
    // Size fields and key counts that point far beyond the end.
    struct Poke {
        size_t at;
        // Offset 4 is the block's size and 334 + 294 the first picture's key count. 65 is the
        // smallest count above the limit.
        int32_t value;
    } pokes[] = {{4, 0x7FFFFFFF}, {4, -1}, {334 + 294, 0x7FFFFFFF}, {334 + 294, -5}, {334 + 294, 100000},
                 {334 + 294, 65}};
    for (const Poke& p : pokes) {
        Block bad = good;
        std::memcpy(bad.data() + p.at, &p.value, 4);
        readShow(bad.data(), int32_t(bad.size()), false);
        expectSaneShow();
    }
    // Random bytes behind a valid magic.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 334 to 4333, so the header is always complete and the noise reaches the
        // code that reads records.
        Block noise(334 + random() % 4000);
        for (uint8_t& b : noise) b = uint8_t(random());
        noise[0] = 0x34, noise[1] = 0x12;
        readShow(noise.data(), int32_t(noise.size()), false);
        expectSaneShow();
    }
}

}  // namespace
