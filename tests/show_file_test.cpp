// Show files: the check that a file holds one whole show before the current show is
// given up, loading that never loses the current show, and saving through a
// temporary file that leaves the old file whole when anything fails.
#include "engine/show_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "pictures/picture_loading.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"
#include "tests/picture_fixtures.h"
#include "tests/engine_fixture.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes readWhole(const std::string& path) {
    Bytes bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

void put32At(Bytes& block, size_t at, int32_t value) { std::memcpy(block.data() + at, &value, 4); }
int32_t get32At(const Bytes& block, size_t at) {
    int32_t v;
    std::memcpy(&v, block.data() + at, 4);
    return v;
}

class ShowFile : public EngineWithMessages {
protected:
    void SetUp() override {
        EngineWithMessages::SetUp();
        folder = fixtures::temporaryFolder("trundlewick-show-file");
        showEngine->showPictureErrors = false;
    }
    FileRef ref(const std::string& name) { return fileRefFor((folder + name).c_str()); }
    // Adds a picture from a small BMP of its own with `keys` keys 5 frames apart.
    void addPicture(const std::string& name, int32_t keys, uint8_t shade) {
        fixtures::writeFile(folder + name, fixtures::solidBmp(6, 4, fixtures::Pixel{shade, 20, 30, 255}));
        const int32_t slot = loadPictureIntoSlot(ref(name), -1);
        ASSERT_GE(slot, 0);
        for (int32_t k = 1; k < keys; ++k) {
            KeyFrame key = showEngine->tracks[slot][0];
            key.frame = 5 * k;
            key.x = float(10 * k + shade);
            showEngine->tracks[slot][k] = key;
        }
        showEngine->keyCounts[slot] = keys;
    }
    // The engine's show as the writer writes it.
    static Bytes block() {
        Bytes bytes(size_t(showFileCapacity), 0);
        bytes.resize(size_t(writeShow(bytes.data(), showFileCapacity)));
        return bytes;
    }
    // The current show's pictures, as a comparable summary.
    static std::vector<std::string> summary() {
        std::vector<std::string> out;
        const ShowEngine& e = *showEngine;
        for (int32_t i = 0; i < e.pictureCount; ++i) {
            std::string line = e.pictureFiles[i].name;
            for (int32_t k = 0; k < e.keyCounts[i]; ++k)
                line += " " + std::to_string(e.tracks[i][k].frame) + ":" + std::to_string(e.tracks[i][k].x);
            out.push_back(line + " effect " + std::to_string(e.effects[i]));
        }
        return out;
    }
    std::string folder;
};

// Every way a block can fail to be one whole show, and the forms that are one.
TEST_F(ShowFile, WholeShowCheck) {
    addPicture("a.bmp", 3, 10);
    addPicture("b.bmp", 64, 20);
    const Bytes two = block();
    ASSERT_EQ(two.size(), size_t(334 + 298 * 2 + 56 * (3 + 64) + 4));
    const size_t second = 334 + 298 + 56 * 3;  // the second record

    struct Case {
        const char* what;
        void (*change)(Bytes&, size_t second);
        bool whole;
    };
    const Case cases[] = {
        {"as written, 64 keys in the second picture", [](Bytes&, size_t) {}, true},
        {"trailing bytes past the size are not read", [](Bytes& b, size_t) { b.resize(b.size() + 100, 0xAB); }, true},
        {"another magic", [](Bytes& b, size_t) { b[0] = 0x35; }, false},
        {"cut short: the size counts more than there is", [](Bytes& b, size_t) { b.resize(b.size() - 1); }, false},
        {"only the header", [](Bytes& b, size_t) { b.resize(334); }, false},
        {"size below the header", [](Bytes& b, size_t) { put32At(b, 4, 300); }, false},
        {"negative size", [](Bytes& b, size_t) { put32At(b, 4, -5); }, false},
        {"key count 0", [](Bytes& b, size_t at) { put32At(b, at + 294, 0); }, false},
        {"key count 65", [](Bytes& b, size_t at) { put32At(b, at + 294, 65); }, false},
        {"negative key count", [](Bytes& b, size_t at) { put32At(b, at + 294, -1); }, false},
        {"huge key count", [](Bytes& b, size_t at) { put32At(b, at + 294, 0x7FFFFFFF); }, false},
        {"a record's keys past the size",
         [](Bytes& b, size_t) { put32At(b, 4, get32At(b, 4) - 56); }, false},
        {"bytes inside the size after the last record",
         [](Bytes& b, size_t) {
             b.resize(b.size() + 10, 0);
             put32At(b, 4, get32At(b, 4) + 10);
         },
         false},
    };
    for (const Case& c : cases) {
        Bytes bytes = two;
        c.change(bytes, second);
        EXPECT_EQ(isWholeShow(bytes.data(), int32_t(bytes.size())), c.whole) << c.what;
    }
    EXPECT_FALSE(isWholeShow(nullptr, 1000));

    // The other byte order: magic, size and key counts read swapped.
    Bytes swapped = two;
    reverseBytes(swapped.data(), 2);
    reverseBytes(swapped.data() + 4, 4);
    reverseBytes(swapped.data() + 334 + 294, 4);
    reverseBytes(swapped.data() + second + 294, 4);
    EXPECT_TRUE(isWholeShow(swapped.data(), int32_t(swapped.size())));
    reverseBytes(swapped.data() + second + 294, 4);
    EXPECT_FALSE(isWholeShow(swapped.data(), int32_t(swapped.size())));
}

TEST_F(ShowFile, EmptyShowSoundTrackAndPictureCountLimits) {
    EXPECT_TRUE(isWholeShow(block().data(), 338));
    copyText(showEngine->soundTrackFile.name, "C:\\sound.wav", 256);
    const Bytes withSound = block();
    ASSERT_EQ(withSound.size(), size_t(334 + 266 + 4));
    EXPECT_TRUE(isWholeShow(withSound.data(), int32_t(withSound.size())));

    // 30 pictures are a show; a block of 31 cannot have been written by any show.
    auto ofPictures = [](int32_t count) {
        Bytes b(334, 0);
        b[0] = 0x34, b[1] = 0x12;
        for (int32_t i = 0; i < count; ++i) {
            Bytes record(298 + 56, 0);
            put32At(record, 294, 1);
            b.insert(b.end(), record.begin(), record.end());
        }
        b.resize(b.size() + 4, 0);
        put32At(b, 4, int32_t(b.size()));
        return b;
    };
    EXPECT_TRUE(isWholeShow(ofPictures(30).data(), int32_t(ofPictures(30).size())));
    EXPECT_FALSE(isWholeShow(ofPictures(31).data(), int32_t(ofPictures(31).size())));
}

TEST_F(ShowFile, SaveWritesExactlyTheBlockAndLoadGivesTheShowBack) {
    addPicture("a.bmp", 3, 10);
    addPicture("b.bmp", 2, 20);
    showEngine->effects[1] = effectBlur;
    showEngine->locked[0] = 1;
    const std::vector<std::string> built = summary();
    ASSERT_EQ(saveShowFile(ref("show.twk")), showFileDone);
    EXPECT_FALSE(showEngine->modified);
    EXPECT_EQ(std::string(showEngine->showFile.name), folder + "show.twk");
    EXPECT_FALSE(exists(folder + "show.twk.new"));

    // The file is the block the writer makes, stamp and all, and nothing else.
    const Bytes file = readWhole(folder + "show.twk");
    EXPECT_EQ(file[2] | (file[3] << 8), int(showEngine->changeStamp));
    Bytes again = block();
    ASSERT_EQ(file.size(), again.size());
    EXPECT_EQ(get32At(file, 4), int32_t(file.size()));
    std::memcpy(again.data() + 2, file.data() + 2, 2);  // each write draws a new stamp
    EXPECT_EQ(file, again);

    // Into a fresh engine: the same show, clean, with the file as its show file.
    delete showEngine;
    showEngine = new ShowEngine();
    showEngine->modified = true;
    showEngine->pushUndo(&showEngine->tracks[0][0], 0, 0);
    ASSERT_EQ(loadShowFile(ref("show.twk"), false), showFileDone);
    EXPECT_EQ(summary(), built);
    EXPECT_EQ(showEngine->locked[0], 1);
    EXPECT_FALSE(showEngine->modified);
    EXPECT_EQ(showEngine->undoRing.undoCount, 0);
    EXPECT_EQ(std::string(showEngine->showFile.name), folder + "show.twk");
    EXPECT_TRUE(messages().empty());

    // Saving again replaces the file.
    showEngine->effects[0] = effectTint;
    ASSERT_EQ(saveShowFile(ref("show.twk")), showFileDone);
    EXPECT_EQ(get32At(readWhole(folder + "show.twk"), 334 + 262), effectTint);
}

// A file that is not a whole show leaves everything as it was and says why.
TEST_F(ShowFile, LoadingSomethingElseKeepsTheShow) {
    addPicture("a.bmp", 3, 10);
    ASSERT_EQ(saveShowFile(ref("good.twk")), showFileDone);
    const Bytes good = readWhole(folder + "good.twk");
    addPicture("b.bmp", 2, 20);  // the show now differs from every file below
    showEngine->pushUndo(&showEngine->tracks[1][1], 1, 1);
    const std::vector<std::string> current = summary();

    fixtures::writeFile(folder + "truncated.twk", Bytes(good.begin(), good.end() - 30));
    fixtures::writeFile(folder + "picture.twk", fixtures::solidBmp(8, 8, fixtures::Pixel{1, 2, 3, 255}));
    fixtures::writeFile(folder + "empty.twk", Bytes());
    struct Case {
        const char* name;
        ShowFileResult result;
        const char* message;
    };
    const Case cases[] = {
        {"truncated.twk", showFileNotAShow, "This file is not a Trundlewick show"},
        {"picture.twk", showFileNotAShow, "This file is not a Trundlewick show"},
        {"empty.twk", showFileNotAShow, "This file is not a Trundlewick show"},
        {"missing.twk", showFileCannotOpen, "Can't open show file"},
        {"", showFileCannotOpen, "Can't open show file"},
    };
    for (const Case& c : cases) {
        messages().clear();
        EXPECT_EQ(loadShowFile(ref(c.name), true), c.result) << c.name;
        EXPECT_EQ(summary(), current) << c.name;
        EXPECT_TRUE(showEngine->modified) << c.name;
        EXPECT_EQ(std::string(showEngine->showFile.name), folder + "good.twk") << c.name;
        EXPECT_EQ(showEngine->undoRing.undoCount, 1) << c.name;
        ASSERT_EQ(messages().size(), 1u) << c.name;
        EXPECT_EQ(messages()[0], c.message) << c.name;
    }
}

TEST_F(ShowFile, OnlyTheFirst128000BytesAreRead) {
    addPicture("a.bmp", 2, 10);
    ASSERT_EQ(saveShowFile(ref("show.twk")), showFileDone);
    Bytes longer = readWhole(folder + "show.twk");
    longer.resize(size_t(showFileCapacity) + 5000, 0x5A);
    fixtures::writeFile(folder + "long.twk", longer);
    showEngine->resetShow();
    ASSERT_EQ(loadShowFile(ref("long.twk"), false), showFileDone);
    EXPECT_EQ(showEngine->pictureCount, 1);
    EXPECT_EQ(showEngine->keyCounts[0], 2);
}

// A save that cannot finish leaves the old file whole, the show still modified and
// no temporary file of its own behind, and says so.
TEST_F(ShowFile, FailedSaveLeavesTheOldFile) {
    addPicture("a.bmp", 2, 10);
    ASSERT_EQ(saveShowFile(ref("old.twk")), showFileDone);
    const Bytes old = readWhole(folder + "old.twk");
    addPicture("b.bmp", 3, 20);
    ASSERT_TRUE(showEngine->modified);
    const uint16_t stamp = showEngine->changeStamp;

    // The temporary file's place is taken by a folder.
    std::filesystem::create_directory(folder + "old.twk.new");
    messages().clear();
    EXPECT_EQ(saveShowFile(ref("old.twk")), showFileCannotWrite);
    EXPECT_EQ(readWhole(folder + "old.twk"), old);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "old.twk.new"));
    std::filesystem::remove(folder + "old.twk.new");

    // A folder that does not exist.
    EXPECT_EQ(saveShowFile(ref("nowhere/show.twk")), showFileCannotWrite);
    // The target is a folder: the temporary file is written but cannot replace it.
    std::filesystem::create_directory(folder + "folder.twk");
    EXPECT_EQ(saveShowFile(ref("folder.twk")), showFileCannotWrite);
    EXPECT_FALSE(exists(folder + "folder.twk.new"));

    ASSERT_EQ(messages().size(), 3u);
    for (const std::string& m : messages()) EXPECT_EQ(m, "Can't save show file");
    EXPECT_TRUE(showEngine->modified);
    EXPECT_EQ(showEngine->changeStamp, stamp);
    EXPECT_EQ(std::string(showEngine->showFile.name), folder + "old.twk");
}

#ifndef _WIN32
// A write that stops part way (here at a file size limit) is noticed.
TEST_F(ShowFile, WriteThatStopsPartWayIsNoticed) {
    addPicture("a.bmp", 2, 10);
    ASSERT_EQ(saveShowFile(ref("old.twk")), showFileDone);
    const Bytes old = readWhole(folder + "old.twk");
    addPicture("b.bmp", 40, 20);  // more than the limit below

    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ShowFileResult result = saveShowFile(ref("old.twk"));
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, handler);

    EXPECT_EQ(result, showFileCannotWrite);
    EXPECT_EQ(readWhole(folder + "old.twk"), old);
    EXPECT_FALSE(exists(folder + "old.twk.new"));
    EXPECT_TRUE(showEngine->modified);
}
#endif

}  // namespace
