// The built Trundlewick.prm as the host sees it: loaded with LoadLibrary, its
// property list checked, xFilter called through the host's record and suites.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_loader.h"
#include "host/simulated_host.h"
#include "tests/editor_quit.h"
#include "tests/host/stored_show_fixture.h"

namespace {

// Runs the built plug-in end to end. The fixture loads it from the test program's own folder
// before each test and unloads it afterwards. The tests then check the property list that loading
// filled in, walk the export table of the mapped module, or give plugin.entry to a SimulatedHost
// and judge the frames and blocks that come back. Each host is local to its test body, so it is
// gone before TearDown unloads the code it calls.
std::string pluginPath() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of("\\/") + 1) + "Trundlewick.prm";
}

class PluginAsHostSeesIt : public ::testing::Test {
protected:
    void SetUp() override {
        char error[300] = {};
        // A failed load skips the test body, but TearDown still runs, so unloadPlugin must cope
        // with whatever loadPlugin left.
        ASSERT_TRUE(loadPlugin(pluginPath().c_str(), plugin, error, sizeof error)) << error;
    }
    void TearDown() override { unloadPlugin(plugin); }
    LoadedPlugin plugin;
};

TEST_F(PluginAsHostSeesIt, PropertyListNamesOurVideoFilter) {
    EXPECT_STREQ(plugin.pipl.kind, "VFlt");
    EXPECT_STREQ(plugin.pipl.name, " Trundlewick");
    EXPECT_STREQ(plugin.pipl.matchName, "Trundlewick");
    EXPECT_EQ(plugin.pipl.propertyCount, 6);
    EXPECT_EQ(plugin.pipl.pvr, 0u);
    EXPECT_EQ(plugin.pipl.svr, 3u);
    EXPECT_EQ(plugin.pipl.ver, 0u);
}

TEST_F(PluginAsHostSeesIt, ExportsOnlyTheEntryPoint) {
    // A module handle is the address the image is mapped at, so the relative addresses in its
    // headers are simply added to it.
    auto* base = static_cast<const uint8_t*>(plugin.module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The 32-bit header layout puts the data directories at another offset than the 64-bit one, so
    // this reading holds for a 32-bit plug-in.
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    // Fatal, because names[0] is read below. Exports by ordinal alone are not counted here.
    ASSERT_EQ(exports->NumberOfNames, 1u);
    auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + names[0]), "xFilter");
}

TEST_F(PluginAsHostSeesIt, ExecuteOnAFreshInstanceGivesTheSourceBack) {
    SimulatedHost host(plugin.entry);
    host.setFrameSize(720, 480);
    host.setPattern(SourcePattern::gradient);
    EXPECT_EQ(host.execute(3), 0);
    EXPECT_TRUE(sameFrame(host.source(), host.destination()));
}

TEST_F(PluginAsHostSeesIt, FirstSetupCreatesA64000ByteBlockAndReturnsOne) {
    SimulatedHost host(plugin.entry);
    // Ending the editor with 1 discards the edit and Setup passes that 1 on, yet the block has
    // been created by then.
    EXPECT_EQ(setupEndingWith(host, 1), 1);
    ASSERT_NE(host.block(), nullptr);
    EXPECT_EQ(host.blockSize(), 64000);
}

}  // namespace

namespace {

std::string writeSolidBmp(const std::string& path, uint8_t blue, uint8_t green, uint8_t red) {
    const int32_t w = 40, h = 40;
    // 54 is the 14-byte file header plus the 40-byte info header. A row is 40 * 3 = 120 bytes,
    // already a multiple of 4 as BMP requires; a width such as 41 would need padding.
    std::vector<uint8_t> file(54 + w * h * 3, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    file[26] = 1, file[28] = 24;
    for (int32_t i = 0; i < w * h; ++i) file[54 + 3 * i] = blue, file[55 + 3 * i] = green, file[56 + 3 * i] = red;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) std::fwrite(file.data(), 1, file.size(), f), std::fclose(f);
    return path;
}

// Where the picture's colour shows, as the centre of the pixels that carry it.
bool pictureCentre(HostFrameBuffer& frame, int32_t& cx, int32_t& cy) {
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t y = 0; y < frame.height(); ++y)
        for (int32_t x = 0; x < frame.width(); ++x) {
            const uint8_t* p = frame.row(y) + 4 * x;
            // Blue comes first in a pixel. The picture's 220, 30, 30 passes and a black background
            // does not.
            if (p[0] > 150 && p[1] < 60 && p[2] < 60) sx += x, sy += y, ++n;
        }
    // A 40 x 40 picture covers 1600 pixels; fewer than 900 matches count as not drawn, which also
    // keeps n from being zero below.
    if (n < 900) return false;
    cx = int32_t(sx / n), cy = int32_t(sy / n);
    return true;
}

TEST_F(PluginAsHostSeesIt, StoredShowIsRenderedAndReadAgainOnlyOnANewStamp) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string picture = writeSolidBmp(std::string(temp) + "trundlewick-host-picture.bmp", 220, 30, 30);
    SimulatedHost host(plugin.entry);
    host.setFrameSize(640, 480);
    host.setPattern(SourcePattern::black);
    std::vector<uint8_t> block = showWithOnePicture(picture, 101, 100.0f, 100.0f);
    host.loadBlock(block.data(), int32_t(block.size()));
    ASSERT_EQ(host.execute(0), 0);
    int32_t x0, y0;
    ASSERT_TRUE(pictureCentre(host.destination(), x0, y0)) << "the picture of the stored show is drawn";

    // The same stamp with other contents: the plug-in keeps the show it read.
    std::vector<uint8_t> moved = showWithOnePicture(picture, 101, 300.0f, 200.0f);
    // Written straight into the live block. It fits because the path and key count are unchanged,
    // so both shows have the same size.
    std::memcpy(*host.block(), moved.data(), moved.size());
    ASSERT_EQ(host.execute(1), 0);
    int32_t x1, y1;
    ASSERT_TRUE(pictureCentre(host.destination(), x1, y1));
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0);

    // A new stamp: read again, the picture moves by the key's change.
    moved = showWithOnePicture(picture, 102, 300.0f, 200.0f);
    std::memcpy(*host.block(), moved.data(), moved.size());
    ASSERT_EQ(host.execute(2), 0);
    ASSERT_TRUE(pictureCentre(host.destination(), x1, y1));
    // The key moves from (100, 100) to (300, 200), so the centre shifts by 200 and 100. Only the
    // distance is checked vertically, and 2 pixels are allowed for edges and the truncated
    // averages.
    EXPECT_NEAR(x1 - x0, 200, 2);
    EXPECT_NEAR(std::abs(y1 - y0), 100, 2);
    std::remove(picture.c_str());
}

}  // namespace
