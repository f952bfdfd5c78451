// The entry point as a host drives it, in process: the same record and suites the
// host simulator builds, calling xFilter directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "host/simulated_host.h"
#include "pictures/picture_loading.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "tests/editor_quit.h"
#include "tests/host/stored_show_fixture.h"
#include "tests/picture_fixtures.h"
#include "tests/test_settings_folder.h"

namespace {

class HostEntry : public ::testing::Test {
protected:
    void SetUp() override { useTemporarySettingsFolder(); }
    void TearDown() override { detachLibrary(); }
};

TEST_F(HostEntry, ExecuteWithoutBlockReturnsTheSourceUnchanged) {
    SimulatedHost host(xFilter);
    host.setFrameSize(720, 480);
    host.setPattern(SourcePattern::gradient);
    for (int32_t frame : {0, 1, 17}) {
        EXPECT_EQ(host.execute(frame), 0);
        EXPECT_TRUE(sameFrame(host.source(), host.destination())) << "frame " << frame;
    }
    EXPECT_EQ(host.callBackCount(), 0) << "Execute must not ask the host for frames";
    ASSERT_NE(showEngine, nullptr) << "the engine made by Execute lives on";
    EXPECT_EQ(showEngine->showLength, host.record().total);
}

TEST_F(HostEntry, FirstSetupCreatesTheBlockAndAppliesNothing) {
    SimulatedHost host(xFilter);
    EXPECT_EQ(host.block(), nullptr);
    EXPECT_EQ(setupEndingWith(host, 1), 1);
    ASSERT_NE(host.block(), nullptr);
    EXPECT_EQ(host.blockSize(), 64000);
    EXPECT_EQ(showEngine, nullptr) << "Setup destroys its engine";
    const uint8_t* bytes = static_cast<const uint8_t*>(*host.block());
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(bytes[i], 0) << "the block stays unwritten";
}

TEST_F(HostEntry, OtherSelectorsDoNothing) {
    SimulatedHost host(xFilter);
    std::memset(host.destination().pixels.data(), 0x5A, host.destination().pixels.size());
    for (int16_t selector : {2, 3, 4, -1, 100}) {
        EXPECT_EQ(host.call(selector), 0);
        EXPECT_EQ(host.block(), nullptr);
        EXPECT_EQ(host.destination().pixels[0], 0x5A);
    }
    EXPECT_EQ(showEngine, nullptr);
}

TEST_F(HostEntry, FrameRateFollowsTheTimeBase) {
    struct Case {
        int32_t scale, sampleSize, expected;
    } cases[] = {{2997, 100, 2997}, {25, 1, 2500}, {30000, 1001, 2997}, {24, 1, 2400},
                 {2997, 0, 299700}, {2997, -3, 299700}, {0, 100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(frameRateFromTimeBase(c.scale, c.sampleSize), c.expected) << c.scale << "/" << c.sampleSize;
        SimulatedHost host(xFilter);
        host.setFrameSize(8, 8);
        host.setTimeBase(c.scale, c.sampleSize);
        EXPECT_EQ(host.execute(0), 0);
        EXPECT_EQ(frameRate100, c.expected);
        EXPECT_GE(hostCall.sampleSize, 1);
    }
}

TEST_F(HostEntry, DestinationTheWorkImageCannotHoldIsLeftUntouched) {
    struct Case {
        int32_t width, height;
    } cases[] = {{8193, 1}, {1, 8193}, {0, 10}, {10, 0}};
    for (const Case& c : cases) {
        SimulatedHost host(xFilter);
        host.setFrameSize(4, 4);
        host.setDestinationSize(c.width, c.height);
        if (!host.destination().pixels.empty())
            std::memset(host.destination().pixels.data(), 0x77, host.destination().pixels.size());
        EXPECT_NE(host.execute(0), 0) << c.width << "x" << c.height;
        for (uint8_t b : host.destination().pixels) ASSERT_EQ(b, 0x77);
    }
}

TEST_F(HostEntry, SourceLargerThanDestinationIsResampledNotOverrun) {
    SimulatedHost host(xFilter);
    host.setFrameSize(64, 48);
    host.setDestinationSize(32, 24);
    host.setPattern(SourcePattern::bars);
    EXPECT_EQ(host.execute(0), 0);
    // Nearest-neighbour halving: destination pixel (x, y) is source pixel (2x, 2y).
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 32; ++x)
            ASSERT_EQ(std::memcmp(host.destination().row(y) + x * 4, host.source().row(2 * y) + 2 * x * 4, 4), 0);
}

}  // namespace

// The stored show between host calls.
namespace {

class HostBlock : public HostEntry {
protected:
    void SetUp() override {
        HostEntry::SetUp();
        folder = fixtures::temporaryFolder("trundlewick-host-block");
    }
    // A show of `pictures` opaque pictures with `keys` keys each, written as a block.
    std::vector<uint8_t> showBlock(int32_t pictures, int32_t keys) {
        showEngine = new ShowEngine();
        for (int32_t i = 0; i < pictures; ++i) {
            std::string path = folder + "picture" + std::to_string(i) + ".bmp";
            fixtures::writeFile(path, fixtures::solidBmp(40, 40, colour(i)));
            int32_t slot = loadPictureIntoSlot(fileRefFor(path.c_str()), -1);
            KeyFrame& key = showEngine->tracks[slot][0];
            key.x = 60.0f + 80.0f * float(i % 7);
            key.y = 60.0f + 80.0f * float(i / 7);
            for (int32_t k = 1; k < keys; ++k) {
                showEngine->tracks[slot][k] = key;
                showEngine->tracks[slot][k].frame = 10 * k;
            }
            showEngine->keyCounts[slot] = keys;
        }
        std::vector<uint8_t> block(static_cast<size_t>(showBlockSize()));
        writeShow(block.data(), int32_t(block.size()));
        detachLibrary();
        return block;
    }
    static fixtures::Pixel colour(int32_t i) { return fixtures::Pixel{uint8_t(40 + 20 * i), 120, 200, 255}; }
    // Pixels showing the opaque picture of colour c: blending and the video range
    // move each channel by a few steps at most.
    static int32_t pixelsOf(HostFrameBuffer& frame, fixtures::Pixel c) {
        auto near = [](int a, int b) { return a - b < 6 && b - a < 6; };
        int32_t n = 0;
        for (int32_t y = 0; y < frame.height(); ++y)
            for (int32_t x = 0; x < frame.width(); ++x) {
                const uint8_t* p = frame.row(y) + 4 * x;
                n += near(p[0], c.blue) && near(p[1], c.green) && near(p[2], c.red);
            }
        return n;
    }
    // A 640 x 480 host holding a show of `pictures` pictures over the pattern.
    void loadShow(SimulatedHost& host, int32_t pictures, SourcePattern pattern) {
        std::vector<uint8_t> block = showBlock(pictures, 1);
        host.setFrameSize(640, 480);
        host.setPattern(pattern);
        host.loadBlock(block.data(), int32_t(block.size()));
    }
    std::string folder;
};

TEST_F(HostBlock, ExecuteRendersEveryPictureOfALoadedBlock) {
    SimulatedHost host(xFilter);
    loadShow(host, 3, SourcePattern::black);
    EXPECT_EQ(host.execute(0), 0);
    ASSERT_NE(showEngine, nullptr);
    EXPECT_EQ(showEngine->pictureCount, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_GT(pixelsOf(host.destination(), colour(i)), 30 * 30) << "picture " << i << " is drawn";
}

// A host whose destination rows are padded gets, row for row, the frame a packed
// destination gets, and the bytes past each row stay the host's own.
TEST_F(HostBlock, PaddedDestinationRowsGetTheSameFrameAsPackedOnes) {
    SimulatedHost host(xFilter);
    loadShow(host, 3, SourcePattern::gradient);
    ASSERT_EQ(host.execute(0), 0);
    HostFrameBuffer& destination = host.destination();
    ASSERT_GT(pixelsOf(destination, colour(0)), 30 * 30);
    const std::vector<uint8_t> packed = destination.pixels;
    const int32_t rowBytes = destination.width() * 4;

    constexpr int32_t padding = 12;
    destination.rowBytes = rowBytes + padding;
    destination.pixels.assign(size_t(destination.rowBytes) * size_t(destination.height()), 0x77);
    ASSERT_EQ(host.execute(0), 0);
    for (int32_t y = 0; y < destination.height(); ++y) {
        ASSERT_EQ(std::memcmp(destination.row(y), packed.data() + size_t(y) * size_t(rowBytes), size_t(rowBytes)), 0)
            << "row " << y;
        for (int32_t i = 0; i < padding; ++i) ASSERT_EQ(destination.row(y)[rowBytes + i], 0x77) << "row " << y;
    }
}

// A host may hand one buffer as both source and destination (the tool draws raw
// frames where they came in): the frame is the one separate buffers get, with packed
// rows and with padded ones.
TEST_F(HostBlock, OneBufferAsSourceAndDestinationGetsTheSameFrame) {
    for (int32_t padding : {0, 12}) {
        SCOPED_TRACE(testing::Message() << "row padding " << padding);
        SimulatedHost host(xFilter);
        loadShow(host, 3, SourcePattern::gradient);
        HostFrameBuffer& source = host.source();
        HostFrameBuffer& destination = host.destination();
        const int32_t rowBytes = source.width() * 4 + padding;
        for (HostFrameBuffer* frame : {&source, &destination}) {
            frame->rowBytes = rowBytes;
            frame->pixels.assign(size_t(rowBytes) * size_t(frame->height()), 0x77);
        }
        ASSERT_EQ(host.execute(4), 0);
        ASSERT_GT(pixelsOf(destination, colour(0)), 30 * 30);
        const std::vector<uint8_t> separate = destination.pixels;

        destination.outside = source.pixels.data();
        ASSERT_EQ(host.execute(4), 0);
        for (int32_t y = 0; y < source.height(); ++y)
            ASSERT_EQ(std::memcmp(source.row(y), separate.data() + size_t(y) * size_t(rowBytes), size_t(rowBytes)), 0)
                << "row " << y;
        detachLibrary();  // the next show starts a new engine
    }
}

TEST_F(HostBlock, ExecuteReadsTheBlockOnlyWhenItsStampChanges) {
    std::vector<uint8_t> block = showBlock(1, 2);
    SimulatedHost host(xFilter);
    host.setFrameSize(64, 48);
    host.loadBlock(block.data(), int32_t(block.size()));
    hostCall.blockReads = 0;
    for (int32_t frame = 0; frame < 4; ++frame) EXPECT_EQ(host.execute(frame), 0);
    EXPECT_EQ(hostCall.blockReads, 1) << "an unchanged block is read once";
    static_cast<uint8_t*>(*host.block())[2] ^= 0x55;  // what an applied edit does
    for (int32_t frame = 4; frame < 8; ++frame) EXPECT_EQ(host.execute(frame), 0);
    EXPECT_EQ(hostCall.blockReads, 2) << "a new stamp is read once more";
}

// The editor's run decides what Setup hands back: applied, the block holds the
// edited show and Setup returns 0; discarded, the block keeps every byte and Setup
// returns 1. Windows only (Linux has no editor), and only with a display to open
// the editor on.
TEST_F(HostBlock, SetupStoresTheShowOnlyWhenTheEditorApplies) {
#ifdef _WIN32
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display for the editor";
    std::vector<uint8_t> block = showBlock(2, 3);
    SimulatedHost host(xFilter);
    host.setFrameSize(64, 48);
    host.loadBlock(block.data(), int32_t(block.size()));
    // A message the plug-in shows is kept instead, so that a run ending otherwise
    // than asked says why (an editor that could not open shows one).
    static std::string shown;
    shown.clear();
    setMessageHook([](const char* text) { shown += std::string(text) + "\n"; });
    struct Unhook {
        ~Unhook() { setMessageHook(nullptr); }
    } unhook;
    ASSERT_EQ(setupEndingWith(host, 1), 1) << "messages shown: " << shown;
    const uint8_t* bytes = static_cast<const uint8_t*>(*host.block());
    ASSERT_TRUE(std::equal(block.begin(), block.end(), bytes)) << "a discarded run leaves the block as it was";
    ASSERT_EQ(setupEndingWith(host, 0), 0) << "messages shown: " << shown;
    EXPECT_EQ(shown, "");
    bytes = static_cast<const uint8_t*>(*host.block());
    ASSERT_EQ(blockSizeField(bytes, host.blockSize()), int32_t(block.size()));
    EXPECT_EQ(showEngine, nullptr) << "Setup destroys its engine";
    showEngine = new ShowEngine();
    ASSERT_TRUE(readShow(bytes, host.blockSize(), false));
    ASSERT_EQ(showEngine->pictureCount, 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(showEngine->keyCounts[i], 3) << i;
#else
    GTEST_SKIP() << "Linux has no editor";
#endif
}

TEST_F(HostBlock, ShowLargerThanTheBlockGetsALargerBlock) {
    std::vector<uint8_t> big = showBlock(30, 63);
    ASSERT_GT(big.size(), 64000u);
    // A host resizes the block under its handle; an older one gives a new block, and
    // the old one is disposed of when the host can.
    struct Case { const char* what; bool setSize, getSize, dispose; bool sameHandle; int32_t disposed; };
    const Case cases[] = {
        {"a host with the size entries", true, true, true, true, 0},
        {"an older host", false, false, false, false, 0},
        {"a host that only disposes", false, false, true, false, 1},
        {"a host that only resizes", true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SimulatedHost host(xFilter);
        host.setFrameSize(64, 48);
        host.setMemoryEntries(c.setSize, c.getSize, c.dispose);
        ASSERT_EQ(setupEndingWith(host, 1), 1) << c.what;
        ASSERT_EQ(host.blockSize(), 64000) << c.what;
        Handle first = host.block();
        // Re-create that show and store it through the host, as an applied edit does.
        host.loadBlock(big.data(), int32_t(big.size()));
        ASSERT_EQ(host.execute(0), 0) << c.what;
        const int32_t blocks = host.liveBlockCount();
        host.record().specsHandle = first;
        hostCall.record = nullptr;
        ASSERT_TRUE(storeShowInBlock(host.record())) << c.what;
        EXPECT_EQ(host.block() == first, c.sameHandle) << c.what;
        EXPECT_EQ(host.blockSize(), int32_t(big.size())) << c.what;
        EXPECT_EQ(host.disposeCount(), c.disposed) << c.what;
        EXPECT_EQ(host.liveBlockCount(), blocks + (c.sameHandle ? 0 : 1) - c.disposed) << c.what;
        detachLibrary();
        ASSERT_EQ(host.execute(0), 0) << c.what;
        EXPECT_EQ(showEngine->pictureCount, 30) << c.what;
        for (int32_t i = 0; i < 30; ++i) ASSERT_EQ(showEngine->keyCounts[i], 63) << c.what;
        detachLibrary();
    }
}

TEST_F(HostBlock, DamagedBlocksAreNeverReadPastTheirHandle) {
    // Every block ends where a page that faults when touched begins. A host with
    // getHandleSize bounds every block; an older one only the block the plug-in made
    // (the first Setup's), into which each damaged show is put with a stamp of its own.
    const std::string picture = folder + "damaged.bmp";
    fixtures::writeFile(picture, fixtures::solidBmp(8, 8, colour(0)));
    SimulatedHost older(xFilter);
    older.setFrameSize(64, 48);
    older.setGuardedBlocks(true);
    older.setMemoryEntries(false, false, false);
    ASSERT_EQ(setupEndingWith(older, 1), 1);
    uint16_t stamp = 100;
    for (DamagedBlock block : damagedBlocks(picture)) {
        SCOPED_TRACE(block.what);
        SimulatedHost host(xFilter);
        host.setFrameSize(64, 48);
        host.setGuardedBlocks(true);
        host.loadBlock(block.bytes.data(), int32_t(block.bytes.size()));
#ifndef _WIN32
        // Setup reads the block too; here no editor opens, so it returns at once.
        EXPECT_EQ(host.setup(), 1);
#endif
        EXPECT_EQ(host.execute(0), 0);
        ASSERT_NE(showEngine, nullptr);
        EXPECT_LE(showEngine->pictureCount, 2);

        if (!boundedWithoutHandleSizes(block, older.blockSize())) continue;
        if (block.bytes.size() >= 4) std::memcpy(block.bytes.data() + 2, &++stamp, 2);
        std::memset(*older.block(), 0, size_t(older.blockSize()));
        if (!block.bytes.empty()) std::memcpy(*older.block(), block.bytes.data(), block.bytes.size());
        EXPECT_EQ(older.execute(0), 0) << "older host";
        EXPECT_LE(showEngine->pictureCount, 2);
    }
}

}  // namespace

namespace {

// Rendering a frame allocates nothing once the sizes are known: every Image keeps
// its buffer from one frame to the next.
TEST_F(HostBlock, ExecuteKeepsItsBuffersFromFrameToFrame) {
    std::vector<uint8_t> block = showBlock(4, 3);
    SimulatedHost host(xFilter);
    host.setFrameSize(320, 240);
    host.loadBlock(block.data(), int32_t(block.size()));
    ASSERT_EQ(host.execute(0), 0);
    const uint8_t* work = workImage.pixels;
    const uint8_t* background = showEngine->backgroundImage.pixels;
    const ImageHeader* workHeader = workImage.header;
    for (int32_t frame = 1; frame < 6; ++frame) {
        ASSERT_EQ(host.execute(frame), 0);
        EXPECT_EQ(workImage.pixels, work);
        EXPECT_EQ(workImage.header, workHeader);
        EXPECT_EQ(showEngine->backgroundImage.pixels, background);
    }
}

}  // namespace
