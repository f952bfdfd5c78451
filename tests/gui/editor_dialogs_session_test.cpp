// The editor's panels in a real editor session: hostsim --setup opens the editor on a
// show file, the test opens the panels the way the user does (menu commands, the tint
// brush, clicks on the stage and the timeline) and works them with real input, and
// the show the editor applies, the settings it leaves and what Execute then renders
// are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/colour_models.h"
#include "editor/editor_commands.h"
#include "editor_kit.h"
#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "platform/win32/fonts.h"
#include "tests/picture_fixtures.h"

namespace {

using editorkit::HostsimSetup;

constexpr COLORREF panelGrey = 0xC0C0C0;

// The dialog font's width of the widest label, as the dialog measures it.
int32_t widestLabel(const std::vector<std::string>& labels) {
    HDC dc = GetDC(nullptr);
    Font font = createFont("Sans", 10, 0);
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(font));
    int32_t m = 0;
    for (const std::string& label : labels) {
        SIZE size;
        GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &size);
        if (size.cx > m) m = size.cx;
    }
    SelectObject(dc, old);
    DeleteObject(static_cast<HFONT>(font));
    ReleaseDC(nullptr, dc);
    return m;
}

// What an applied show holds beyond the kit's reading: the pictures' files and tints.
struct Applied {
    bool ok = false;
    int32_t pictureCount = 0;
    std::string file;
    int32_t effect = 0;
    uint32_t tint = 0;
    bool videoColours = false;
};

Applied readApplied(const editorkit::Bytes& bytes) {
    Applied out;
    ShowEngine* kept = showEngine;
    {
        ShowEngine engine;
        showEngine = &engine;
        out.ok = readShow(bytes.data(), int32_t(bytes.size()), false);
        out.pictureCount = engine.pictureCount;
        out.file = engine.pictureFiles[0].name;
        out.effect = engine.effects[0];
        out.tint = engine.tintColors[0];
        out.videoColours = engine.videoColors;
        showEngine = kept;
    }
    return out;
}

class EditorDialogsSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        keptSettings = editorkit::settingsText();
        folder = fixtures::temporaryFolder("trundlewick-dialogs-session");
        CreateDirectoryA((folder + "alt").c_str(), nullptr);
        show = folder + "show.twk";
        out = folder + "applied.twk";
    }
    void TearDown() override {
        // The settings the session wrote must not reach the other tests.
        editorkit::writeBytes(editorkit::settingsFile(), editorkit::Bytes(keptSettings.begin(), keptSettings.end()));
    }

    // One picture at the stage's centre. Moved, its file is not where the show says
    // but in folder\alt\.
    void writeShowWithPicture(bool moved) {
        fixtures::writeFile(folder + (moved ? "alt\\sky.bmp" : "sky.bmp"),
                            fixtures::solidBmp(40, 30, {20, 200, 30, 255}));
        KeyFrame key{};
        key.x = 320;
        key.y = 240;
        key.width = 200;
        key.height = 150;
        ASSERT_TRUE(editorkit::writeBytes(show, editorkit::storedShow({{folder + "sky.bmp", {key}}})));
    }

    bool start(HostsimSetup& run) {
        return run.start("--setup \"" + show + "\" --out \"" + out + "\"");
    }
    // Applies and closes. A command posted while a panel still runs is dropped by the
    // panel, so it is posted again until the editor has ended.
    static int32_t applyAndClose(HostsimSetup& run) {
        for (int i = 0; i < 30 && IsWindow(run.editor); ++i) {
            run.command(commandApplyAndClose);
            editorkit::waitFor([&] { return !IsWindow(run.editor); }, 300);
        }
        return run.waitForEnd();
    }
    static bool panelShown(HostsimSetup& run, int x, int y) {
        return editorkit::waitFor([&] { return HostsimSetup::pixel(run.stage, x, y) == panelGrey; }, 5000);
    }
    // The system dialog the editor's thread shows, waited for.
    static HWND systemDialog(HostsimSetup& run) {
        const DWORD thread = GetWindowThreadProcessId(run.editor, nullptr);
        HWND dialog = nullptr;
        editorkit::waitFor([&] { return (dialog = gui::findDialog(thread)) != nullptr; }, 8000);
        return dialog;
    }

    // Rows of the advanced options panel at (50, 50).
    static int advancedRowY(int row) { return 50 + 36 + 20 * row + 8; }
    static int advancedValueX() {
        static const int m = widestLabel({"@CFlop Field Order", "@CFlop Top Field", "@FAlternative Image Folder",
                                          "@CShow Pic Errors", "@CVideoSafe Color?", "@CFeather Alpha?"});
        return 50 + m + 40;
    }

    std::string keptSettings, folder, show, out;
};

TEST_F(EditorDialogsSession, AdvancedOptionsFindAMissingPictureInTheNewFolder) {
    editorkit::removeSettings();
    writeShowWithPicture(true);
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();
    run.command(commandAdvancedOptions);
    ASSERT_TRUE(panelShown(run, 53, 53)) << "the panel did not show";
    guitest::takeScreenshot("advanced_options");

    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(2)));
    HWND dialog = systemDialog(run);
    ASSERT_NE(dialog, nullptr) << "no folder dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    guitest::takeScreenshot("advanced_options_folder_dialog");
    HWND name = nullptr;
    for (int id : {0x47C, 0x480}) {
        if (HWND box = GetDlgItem(dialog, id)) {
            name = FindWindowExA(box, nullptr, "Edit", nullptr);
            if (!name) name = box;
            break;
        }
    }
    ASSERT_NE(name, nullptr);
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((folder + "alt\\sky.bmp").c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(editorkit::waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
    ASSERT_TRUE(panelShown(run, 53, 53));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    guitest::takeScreenshot("advanced_options_folder_picked");
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(6)));  // the OK row
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    guitest::takeScreenshot("advanced_options_picture_found");
    ASSERT_EQ(applyAndClose(run), 0) << run.output();

    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("AltImageFolder=" + folder + "alt\\\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ShowPicError=0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("VideoColors=1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("AlphaBlur=1\r\n"), std::string::npos) << settings;
    editorkit::Bytes written;
    ASSERT_TRUE(editorkit::readBytes(out, written));
    const Applied applied = readApplied(written);
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.pictureCount, 1);
    // The show keeps the picture's own reference; the folder is where it is found.
    EXPECT_EQ(_stricmp(applied.file.c_str(), (folder + "sky.bmp").c_str()), 0) << applied.file;

    // Rendered by the host afterwards, the picture is there, not the no-picture sign.
    const std::string frames = folder + "frames";
    CreateDirectoryA(frames.c_str(), nullptr);
    std::string line = "\"" + guitest::programFolder() + "hostsim.exe\" --block \"" + out +
                       "\" --size 640x480 --source black --frames 0:0 --quiet --out \"" + frames + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION render = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &render));
    ASSERT_EQ(WaitForSingleObject(render.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(render.hThread);
    CloseHandle(render.hProcess);
    editorkit::Bytes frame;
    ASSERT_TRUE(editorkit::readBytes(frames + "\\frame_00000.bmp", frame));
    ASSERT_GT(frame.size(), 54u + 640u * 480u * 3u);
    // The centre pixel of the bottom-up frame.
    uint32_t offset;
    uint16_t bits;
    std::memcpy(&offset, frame.data() + 10, 4);
    std::memcpy(&bits, frame.data() + 28, 2);
    const size_t bytes = bits / 8, stride = (640 * bytes + 3) / 4 * 4;
    const uint8_t* centre = frame.data() + offset + 239 * stride + 320 * bytes;
    EXPECT_GT(centre[1], 150) << "green " << int(centre[1]) << " red " << int(centre[2]) << " blue " << int(centre[0]);
    EXPECT_LT(centre[2], 80);
}

TEST_F(EditorDialogsSession, EscAndCancelChangeNothing) {
    editorkit::writeSettings("VideoColors=1\r\nAltImageFolder=C:\\old\\\r\nFieldSwap=0\r\n");
    writeShowWithPicture(false);
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();

    // The video-safe colours unticked and the field order ticked, then Esc.
    run.command(commandAdvancedOptions);
    ASSERT_TRUE(panelShown(run, 53, 53));
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX() - 30, advancedRowY(4)));
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX() - 30, advancedRowY(0)));
    guitest::takeScreenshot("advanced_options_ticked");
    ASSERT_TRUE(HostsimSetup::keys("Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    // Again, with a cancelled folder pick, left through the Cancel row.
    run.command(commandAdvancedOptions);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(panelShown(run, 53, 53));
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX() - 30, advancedRowY(4)));
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(2)));
    HWND dialog = systemDialog(run);
    ASSERT_NE(dialog, nullptr) << "no folder dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(editorkit::waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000));
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(7)));  // the Cancel row
    ASSERT_EQ(applyAndClose(run), 0) << run.output();

    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("VideoColors=1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("FieldSwap=0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("AltImageFolder=C:\\old\\\r\n"), std::string::npos) << settings;
    editorkit::Bytes written;
    ASSERT_TRUE(editorkit::readBytes(out, written));
    const Applied applied = readApplied(written);
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.pictureCount, 1);
    EXPECT_TRUE(applied.videoColours);
}

// A right click on the current picture opens its five key options over the stage;
// the typed values become the key at the current frame, the ease stays.
TEST_F(EditorDialogsSession, StageRightClickTypesTheKeyAtTheCurrentFrame) {
    editorkit::removeSettings();
    fixtures::writeFile(folder + "sky.bmp", fixtures::solidBmp(40, 30, {20, 200, 30, 255}));
    KeyFrame first{};
    first.x = 320;
    first.y = 240;
    first.width = 200;
    first.height = 150;
    first.ease = 2031;
    ASSERT_TRUE(editorkit::writeBytes(show, editorkit::storedShow({{folder + "sky.bmp", {first}}})));
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();

    // The frame sits in the middle of the stage at 100 %, the picture in its middle;
    // the click goes beside the centre mark.
    const RECT client = HostsimSetup::clientRect(run.stage);
    const int frameLeft = std::max(0L, (client.right - 640) / 2), frameTop = std::max(0L, (client.bottom - 480) / 2);
    const int px = frameLeft + 350, py = frameTop + 260;
    ASSERT_TRUE(editorkit::waitFor([&] { return GetGValue(HostsimSetup::pixel(run.stage, px, py)) > 150; }, 5000))
        << "the picture is not where the test looks for it: " << std::hex << HostsimSetup::pixel(run.stage, px, py)
        << std::dec << " at " << px << "," << py << " of " << client.right << "x" << client.bottom;
    // Where the stage asks for the dialog, and where the dialog then opens.
    int x = std::max(px - frameLeft + 100 - 250, 8), y = std::min(py - frameTop + 30, int(client.bottom) - 160);
    const int m = widestLabel({"Horizontal Position", "Vertical Position", "Width", "Rotation", "@STransparency"});
    const int valueX = x + m + 40;
    const auto rowY = [&](int row) { return y + 36 + 20 * row + 8; };

    for (const char* ending : {"Escape", "type"}) {
        SCOPED_TRACE(ending);
        ASSERT_TRUE(run.clickAt(run.stage, px, py, "click 3"));
        ASSERT_TRUE(panelShown(run, x + 3, y + 3)) << "no key options at " << x << "," << y;
        if (std::string(ending) == "Escape") {
            ASSERT_TRUE(run.clickAt(run.stage, valueX, rowY(0)));  // a field, typed into and dropped
            ASSERT_TRUE(HostsimSetup::keys("Delete 9"));
            ASSERT_TRUE(run.clickAt(run.stage, valueX - 40, rowY(0)));  // the label column: the field goes
            ASSERT_TRUE(HostsimSetup::keys("Escape"));
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            continue;
        }
        ASSERT_TRUE(run.clickAt(run.stage, valueX, rowY(0)));
        ASSERT_TRUE(HostsimSetup::keys("1 0 0"));
        ASSERT_TRUE(run.clickAt(run.stage, valueX, rowY(2)));
        ASSERT_TRUE(HostsimSetup::keys("1 2 0 period 7"));
        ASSERT_TRUE(run.clickAt(run.stage, valueX, rowY(3)));
        ASSERT_TRUE(HostsimSetup::keys("minus 3 0"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        guitest::takeScreenshot("keyframe_options_stage_session");
        ASSERT_TRUE(run.clickAt(run.stage, valueX, rowY(5)));  // OK, directly under the amount
    }
    ASSERT_EQ(applyAndClose(run), 0) << run.output();

    editorkit::Bytes written;
    ASSERT_TRUE(editorkit::readBytes(out, written));
    const editorkit::ReadShow applied = editorkit::readStoredShow(written);
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.keys.size(), 1u);
    ASSERT_EQ(applied.keys[0].size(), 1u);
    const KeyFrame& key = applied.keys[0][0];
    EXPECT_EQ(key.x, 100.0f);
    EXPECT_EQ(key.y, 240.0f);
    EXPECT_EQ(key.width, 120.0f);
    EXPECT_EQ(key.rotation, -30.0f);
    EXPECT_EQ(key.height, 150.0f);
    EXPECT_EQ(key.ease, 2031.0f);
    EXPECT_EQ(key.frame, 0);
}

}  // namespace
