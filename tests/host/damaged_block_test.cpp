// Damaged settings blocks through the built Trundlewick.prm: every block ends at a
// page boundary followed by a page that faults when touched, so a read past the
// handle ends this program instead of passing unseen.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/plugin_loader.h"
#include "host/simulated_host.h"
#include "tests/editor_quit.h"
#include "tests/host/stored_show_fixture.h"

namespace {

std::string besideThisProgram(const char* name) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of("\\/") + 1) + name;
}

// A 24-bit BMP of 8 x 8 grey pixels for the damaged shows to name.
std::string writePicture() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "trundlewick-damaged-block.bmp";
    std::vector<uint8_t> file(54 + 8 * 8 * 3, 128);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    std::fill(file.begin(), file.begin() + 54, 0);
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 8);
    put32(22, 8);
    file[26] = 1, file[28] = 24;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fwrite(file.data(), 1, file.size(), f), std::fclose(f);
    return path;
}

class DamagedBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        char error[300] = {};
        ASSERT_TRUE(loadPlugin(besideThisProgram("Trundlewick.prm").c_str(), plugin, error, sizeof error)) << error;
        picture = writePicture();
    }
    void TearDown() override {
        unloadPlugin(plugin);
        std::remove(picture.c_str());
    }
    // Names the case on the standard output first: a fault ends the program at once.
    static void announce(const std::string& what) {
        std::printf("  block: %s\n", what.c_str());
        std::fflush(stdout);
    }
    LoadedPlugin plugin;
    std::string picture;
};

TEST_F(DamagedBlocks, TheGuardPageFollowsEveryBlock) {
    SimulatedHost host(plugin.entry);
    host.setGuardedBlocks(true);
    for (int32_t size : {0, 1, 1941, 4096, 5000}) {
        std::vector<uint8_t> bytes(size_t(size), 1);
        host.loadBlock(bytes.data(), size);
        MEMORY_BASIC_INFORMATION after{};
        ASSERT_NE(VirtualQuery(static_cast<uint8_t*>(*host.block()) + size, &after, sizeof after), 0u);
        EXPECT_EQ(after.Protect, DWORD(PAGE_NOACCESS)) << size;
    }
}

TEST_F(DamagedBlocks, AHostThatTellsHandleSizesIsNeverReadPast) {
    for (const DamagedBlock& block : damagedBlocks(picture)) {
        announce(block.what);
        SimulatedHost host(plugin.entry);
        host.setFrameSize(64, 48);
        host.setGuardedBlocks(true);
        host.loadBlock(block.bytes.data(), int32_t(block.bytes.size()));
        EXPECT_EQ(host.execute(0), 0) << block.what;
        EXPECT_EQ(host.execute(1), 0) << block.what;
    }
}

TEST_F(DamagedBlocks, SetupReadsADamagedBlockWithinItsHandle) {
    // Setup reads the block before the editor opens; the editor is then quit at once.
    const std::vector<DamagedBlock> blocks = damagedBlocks(picture);
    for (size_t i = 0; i < 2 && i < blocks.size(); ++i) {
        announce("Setup, " + blocks[i].what);
        SimulatedHost host(plugin.entry);
        host.setFrameSize(64, 48);
        host.setGuardedBlocks(true);
        host.loadBlock(blocks[i].bytes.data(), int32_t(blocks[i].bytes.size()));
        EXPECT_EQ(setupEndingWith(host, 1), 1) << blocks[i].what;
        EXPECT_EQ(host.execute(0), 0) << blocks[i].what;
    }
}

TEST_F(DamagedBlocks, AnOlderHostsBlockIsReadWithinWhatThePluginMadeIt) {
    // Without getHandleSize the plug-in knows the size of the block it asked for: the
    // block of the first Setup, into which each damaged show is put in turn, with a
    // change stamp of its own so that each is read.
    SimulatedHost host(plugin.entry);
    host.setFrameSize(64, 48);
    host.setGuardedBlocks(true);
    host.setMemoryEntries(false, false, false);
    ASSERT_EQ(setupEndingWith(host, 1), 1);
    ASSERT_EQ(host.blockSize(), 64000);
    uint16_t stamp = 100;
    for (DamagedBlock block : damagedBlocks(picture)) {
        if (!boundedWithoutHandleSizes(block, 64000)) continue;
        announce(block.what);
        if (block.bytes.size() >= 4) std::memcpy(block.bytes.data() + 2, &++stamp, 2);
        std::memset(*host.block(), 0, 64000);
        if (!block.bytes.empty()) std::memcpy(*host.block(), block.bytes.data(), block.bytes.size());
        EXPECT_EQ(host.execute(0), 0) << block.what;
    }
}

}  // namespace
