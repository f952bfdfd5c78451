// The plug-in as a user installs it: Trundlewick.prm and KestoJpeg.dll copied into a
// plug-ins folder of their own, and a host program elsewhere that has no JPEG
// library beside it. JPEG pictures must still load.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/frame_files.h"
#include "tests/host/stored_show_fixture.h"
#include "tests/picture_fixtures.h"

namespace {

// Builds separate host and plug-ins folders under the temporary folder, runs the host simulator
// there on a one-picture show, and looks for the grey picture in the frame it writes. It needs a
// process of its own: Windows searches a program's own folder for libraries, and the test program
// has KestoJpeg.dll beside it, so a load in this process could succeed for the wrong reason.
std::string programFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of("\\/") + 1);
}

TEST(PluginFolder, JpegLibraryIsFoundBesideThePlugIn) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "trundlewick-plugin-folder\\";
    const std::string host = root + "host\\", plugins = root + "plugins\\", out = root + "out";
    // The root comes first because CreateDirectoryA makes only the last folder of a path. Folders
    // left by an earlier run make it fail, which is harmless.
    for (const std::string& folder : {root, host, plugins, out}) CreateDirectoryA(folder.c_str(), nullptr);
    const std::string bin = programFolder();
    ASSERT_TRUE(CopyFileA((bin + "hostsim.exe").c_str(), (host + "hostsim.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((bin + "Trundlewick.prm").c_str(), (plugins + "Trundlewick.prm").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((bin + "KestoJpeg.dll").c_str(), (plugins + "KestoJpeg.dll").c_str(), FALSE));
    // A copy left here would be found beside the host program and hide a failed search in the
    // plug-ins folder.
    DeleteFileA((host + "KestoJpeg.dll").c_str());

    const std::string picture = root + "grey.jpg";
    fixtures::writeFile(picture, fixtures::flatGreyJpeg(64, 64));
    std::vector<uint8_t> block = showWithOnePicture(picture, 77, 320.0f, 240.0f);
    ASSERT_TRUE(writeFile(root + "show.twk", block.data(), block.size()));
    // Otherwise a frame from an earlier run could pass for this one's.
    DeleteFileA((out + "\\frame_00000.bmp").c_str());

    // Paths are quoted because the temporary folder may contain spaces. The out path has no
    // trailing backslash, since one before the closing quote would be parsed as an escaped quote.
    std::string command = "\"" + host + "hostsim.exe\" --quiet --plugin \"" + plugins + "Trundlewick.prm\" --block \"" +
                          root + "show.twk\" --source black --size 640x480 --out \"" + out + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The current folder can be searched for libraries too, so it is set to the host's rather than
    // inherited.
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, host.c_str(), &startup,
                               &process));
    DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    // A hung host is ended and the handles closed before the assertions, which would return early
    // and leave them behind.
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "hostsim did not finish within a minute";
    ASSERT_EQ(code, 0u);

    HostFrameBuffer frame;
    std::string error;
    ASSERT_TRUE(readFrameBmp(out + "\\frame_00000.bmp", frame, error)) << error;
    int32_t grey = 0;
    for (int32_t y = 0; y < frame.height(); ++y)
        for (int32_t x = 0; x < frame.width(); ++x) {
            const uint8_t* p = frame.row(y) + 4 * x;
            // Adds 1 for each pixel with three equal channels from 101 to 139; the black
            // background, at 0, never counts.
            grey += p[0] > 100 && p[0] < 140 && p[0] == p[1] && p[1] == p[2];
        }
    EXPECT_GT(grey, 900) << "the JPEG picture is drawn: the plug-in found its JPEG library";
}

}  // namespace
