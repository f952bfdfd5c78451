// The built Trundlewick.prm as the host sees it: loaded with LoadLibrary, its
// property list checked, xFilter called through the host's record and suites.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "host/plugin_loader.h"
#include "host/simulated_host.h"

namespace {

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
        ASSERT_TRUE(loadPlugin(pluginPath().c_str(), plugin, error, sizeof error)) << error;
    }
    void TearDown() override { unloadPlugin(plugin); }
    LoadedPlugin plugin;
};

bool sameFrame(HostFrameBuffer& a, HostFrameBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int32_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), size_t(a.width()) * 4) != 0) return false;
    return true;
}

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
    auto* base = static_cast<const uint8_t*>(plugin.module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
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
    EXPECT_EQ(host.setup(), 1);
    ASSERT_NE(host.block(), nullptr);
    EXPECT_EQ(host.blockSize(), 64000);
}

}  // namespace
