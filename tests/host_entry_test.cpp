// The entry point as a host drives it, in process: the same record and suites the
// host simulator builds, calling xFilter directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/host_entry.h"
#include "engine/show_engine.h"
#include "host/simulated_host.h"
#include "tests/test_settings_folder.h"

namespace {

class HostEntry : public ::testing::Test {
protected:
    void SetUp() override { useTemporarySettingsFolder(); }
    void TearDown() override { detachLibrary(); }
};

bool sameFrame(HostFrameBuffer& a, HostFrameBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int32_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), size_t(a.width()) * 4) != 0) return false;
    return true;
}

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
    EXPECT_EQ(host.setup(), 1);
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
