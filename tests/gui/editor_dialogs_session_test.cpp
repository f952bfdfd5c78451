// The editor's panels in a real editor session: hostsim --setup opens the editor on a
// show file, the test opens the panels the way the user does (menu commands, the tint
// brush, clicks on the stage and the timeline) and works them with real input, and
// the show the editor applies, the settings it leaves and what Execute then renders
// are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "editor/colour_models.h"
#include "editor/dialog_layout.h"
#include "editor/editor_commands.h"
#include "editor/keyframe_values.h"
#include "editor_kit.h"
#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "pictures/picture_edits.h"
#include "platform/win32/fonts.h"
#include "tests/picture_fixtures.h"

namespace {

using editorkit::HostsimSetup;

constexpr COLORREF panelGrey = 0xC0C0C0;

// The dialog font's width of the widest label, as the dialog measures it.
int32_t widestLabel(const std::vector<std::string>& labels) { return editorkit::panelLabelWidth(labels); }

// The file name's edit field of an open-file dialog, wherever it sits among the
// dialog's combo boxes.
BOOL CALLBACK findFileNameEdit(HWND child, LPARAM found) {
    char type[16] = "";
    GetClassNameA(child, type, sizeof type);
    const int id = GetDlgCtrlID(child);
    if (_stricmp(type, "Edit") != 0 || (id != 0x47C && id != 0x480)) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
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
        if (HasFailure()) {
            std::printf("On screen:\n%s", guitest::describeScreen().c_str());
            guitest::takeScreenshot(std::string("editor_dialogs_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        }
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
    // The stage's surround is the panels' grey too: a panel whose top-left corner is
    // at (x - 3, y - 3) is shown when that grey has the black title bar beside it.
    // Applies and closes; the keys of the one picture of the show handed over.
    std::vector<KeyFrame> appliedTrack(HostsimSetup& run) {
        EXPECT_EQ(applyAndClose(run), 0) << run.output();
        editorkit::Bytes written;
        editorkit::ReadShow applied;
        if (editorkit::readBytes(out, written)) applied = editorkit::readStoredShow(written);
        EXPECT_TRUE(applied.ok && applied.keys.size() == 1u) << "no show with one picture handed over";
        return applied.ok && applied.keys.size() == 1u ? applied.keys[0] : std::vector<KeyFrame>();
    }
    // The frame sits in the middle of the stage at 100 %, the test's picture in its
    // middle: a point of it beside the centre mark.
    static POINT onThePicture(HostsimSetup& run) {
        const RECT client = HostsimSetup::clientRect(run.stage);
        return {std::max(0L, (client.right - 640) / 2) + 350, std::max(0L, (client.bottom - 480) / 2) + 260};
    }
    static bool showsPicture(COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) > 150 && GetBValue(c) < 80; }
    static bool panelOnScreen(HostsimSetup& run, int x, int y) {
        return HostsimSetup::pixel(run.stage, x, y) == panelGrey &&
               HostsimSetup::pixel(run.stage, x + 9, y + 11) == 0x000000;
    }
    static bool panelShown(HostsimSetup& run, int x, int y) {
        return editorkit::waitFor([&] { return panelOnScreen(run, x, y); }, 5000);
    }
    // The panel has ended and the stage has been painted again over it.
    static bool panelGone(HostsimSetup& run, int x, int y) {
        return editorkit::waitFor([&] { return !panelOnScreen(run, x, y); }, 5000);
    }
    // Whether a mark centred at (x, y) is set: a filled option mark or the cross of a
    // ticked check box darkens its middle, an empty one leaves it light.
    static bool markSet(HostsimSetup& run, int centreX, int centreY) {
        int dark = 0;
        for (int y = centreY - 1; y <= centreY + 1; ++y)
            for (int x = centreX - 1; x <= centreX + 1; ++x) {
                const COLORREF c = HostsimSetup::pixel(run.stage, x, y);
                if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) ++dark;
            }
        return dark >= 3;
    }
    // The system dialog the editor's thread shows, waited for.
    static HWND systemDialog(HostsimSetup& run) {
        const DWORD thread = GetWindowThreadProcessId(run.editor, nullptr);
        HWND dialog = nullptr;
        editorkit::waitFor([&] { return (dialog = gui::findDialog(thread)) != nullptr; }, 8000);
        return dialog;
    }

    // Chooses a menu item as a person does with the keyboard: F10 takes the menu bar,
    // Right moves to the menu (0 File ... 4 Render), Down opens it on its first item,
    // the steps reach the item and Return chooses it.
    static bool chooseFromMenu(HostsimSetup& run, int menu, const std::string& steps) {
        std::string keys = "F10";
        for (int i = 0; i < menu; ++i) keys += " Right";
        return run.focusEditor() && HostsimSetup::keys(keys + " Down " + steps + " Return");
    }
    // The editor's windows and a screenshot, for a failure message.
    static std::string failureView(HostsimSetup& run, const std::string& screenshot) {
        guitest::takeScreenshot(screenshot);
        return gui::describeThreadWindows(GetWindowThreadProcessId(run.editor, nullptr));
    }
    // Opens the folder item of the advanced options and answers the file dialog:
    // with that file picked, or cancelled when file is empty. Waits for the dialog
    // to go and the panel to show again.
    static void answerFolderDialog(HostsimSetup& run, const std::string& file) {
        ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(2)));
        HWND dialog = systemDialog(run);
        ASSERT_NE(dialog, nullptr) << "no folder dialog";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!file.empty()) {
            guitest::takeScreenshot("advanced_options_folder_dialog");
            // The file name's edit field, inside the name box or its combo boxes.
            HWND name = nullptr;
            EnumChildWindows(dialog, findFileNameEdit, reinterpret_cast<LPARAM>(&name));
            ASSERT_NE(name, nullptr) << failureView(run, "editor_dialogs_folder_dialog");
            SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
        }
        PostMessageA(dialog, WM_COMMAND, file.empty() ? IDCANCEL : IDOK, 0);
        ASSERT_TRUE(editorkit::waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000))
            << "the folder dialog stayed: " << failureView(run, "editor_dialogs_folder_dialog");
        ASSERT_TRUE(panelShown(run, 53, 53));
    }

    // Rows of the advanced options panel at (50, 50).
    static int advancedRowY(int row) { return 50 + 36 + 20 * row + 8; }
    static int advancedValueX() {
        static const int m = widestLabel({"@CFlop Field Order", "@CFlop Top Field", "@FAlternative Image Folder",
                                          "@CShow Pic Errors", "@CVideoSafe Color?", "@CFeather Alpha?"});
        return 50 + m + 40;
    }
    // The middle of a check box of the advanced options: where it is clicked and its
    // tick is read.
    static int advancedMarkX() { return advancedValueX() - 40 + 22; }
    // Clicks a ticked box of the advanced options and an unticked one, and waits for
    // the panel to show both changed.
    static void untickAndTick(HostsimSetup& run, int ticked, int unticked) {
        ASSERT_TRUE(run.clickAt(run.stage, advancedMarkX(), advancedRowY(ticked)));
        ASSERT_TRUE(run.clickAt(run.stage, advancedMarkX(), advancedRowY(unticked)));
        EXPECT_TRUE(editorkit::waitFor(
            [&] {
                return !markSet(run, advancedMarkX(), advancedRowY(ticked)) &&
                       markSet(run, advancedMarkX(), advancedRowY(unticked));
            },
            5000))
            << "the ticks did not change";
    }

    std::string keptSettings, folder, show, out;
};

TEST_F(EditorDialogsSession, AdvancedOptionsFindAMissingPictureInTheNewFolder) {
    editorkit::removeSettings();
    writeShowWithPicture(true);
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();
    // The stage painted, without the picture.
    const POINT onStage = onThePicture(run);
    const auto atCentre = [&] { return HostsimSetup::pixel(run.stage, onStage.x, onStage.y); };
    ASSERT_TRUE(editorkit::waitFor([&] { return atCentre() != 0 && atCentre() != CLR_INVALID; }, 5000));
    EXPECT_FALSE(showsPicture(atCentre())) << std::hex << atCentre();
    ASSERT_TRUE(chooseFromMenu(run, 4, "Up"));  // Render, its last item
    ASSERT_TRUE(panelShown(run, 53, 53)) << "the panel did not show";
    guitest::takeScreenshot("advanced_options");

    answerFolderDialog(run, folder + "alt\\sky.bmp");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    guitest::takeScreenshot("advanced_options_folder_picked");
    // The video-safe colours unticked, the top field flopped.
    untickAndTick(run, 4, 1);
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(6)));  // the OK row
    EXPECT_TRUE(editorkit::waitFor([&] { return showsPicture(atCentre()); }, 5000))
        << "the stage does not show the picture found: " << std::hex << atCentre() << std::dec << "; "
        << failureView(run, "editor_dialogs_picture_found");
    guitest::takeScreenshot("advanced_options_picture_found");
    ASSERT_EQ(applyAndClose(run), 0) << run.output();

    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("AltImageFolder=" + folder + "alt\\\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ShowPicError=0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("VideoColors=0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("FlopTopField=1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("FieldSwap=0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("AlphaBlur=1\r\n"), std::string::npos) << settings;
    editorkit::Bytes written;
    ASSERT_TRUE(editorkit::readBytes(out, written));
    const Applied applied = readApplied(written);
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.pictureCount, 1);
    EXPECT_FALSE(applied.videoColours);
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

// Esc, the Cancel row and a cancelled folder pick change nothing: not the engine's
// values, not the settings, not the folder.
TEST_F(EditorDialogsSession, EscAndCancelChangeNothing) {
    editorkit::writeSettings("VideoColors=1\r\nAltImageFolder=C:\\old\\\r\nFieldSwap=0\r\n");
    writeShowWithPicture(false);
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();

    // The video-safe colours unticked and the field order ticked, then Esc.
    run.command(commandAdvancedOptions);
    ASSERT_TRUE(panelShown(run, 53, 53));
    untickAndTick(run, 4, 0);
    guitest::takeScreenshot("advanced_options_ticked");
    ASSERT_TRUE(HostsimSetup::keys("Escape"));
    ASSERT_TRUE(panelGone(run, 53, 53));

    // Again, with a folder picked and a tick changed, left through the Cancel row.
    run.command(commandAdvancedOptions);
    ASSERT_TRUE(panelShown(run, 53, 53));
    ASSERT_TRUE(run.clickAt(run.stage, advancedMarkX(), advancedRowY(4)));
    answerFolderDialog(run, folder + "sky.bmp");
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(7)));  // the Cancel row
    ASSERT_TRUE(panelGone(run, 53, 53));

    // Once more, the folder pick cancelled and the panel confirmed: the folder stays.
    run.command(commandAdvancedOptions);
    ASSERT_TRUE(panelShown(run, 53, 53));
    answerFolderDialog(run, "");
    ASSERT_TRUE(run.clickAt(run.stage, advancedValueX(), advancedRowY(6)));  // the OK row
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
    const int px = onThePicture(run).x, py = onThePicture(run).y;
    ASSERT_TRUE(editorkit::waitFor([&] { return showsPicture(HostsimSetup::pixel(run.stage, px, py)); }, 5000))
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
            ASSERT_TRUE(panelGone(run, x + 3, y + 3));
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
    const std::vector<KeyFrame> track = appliedTrack(run);
    ASSERT_EQ(track.size(), 1u);
    const KeyFrame& key = track[0];
    EXPECT_EQ(key.x, 100.0f);
    EXPECT_EQ(key.y, 240.0f);
    EXPECT_EQ(key.width, 120.0f);
    EXPECT_EQ(key.rotation, -30.0f);
    EXPECT_EQ(key.height, 150.0f);
    EXPECT_EQ(key.ease, 2031.0f);
    EXPECT_EQ(key.frame, 0);
}

// A right click on a key of the timeline opens all twelve key options over the stage:
// the key's ease shows as its parts, and what is typed and chosen is stored in the
// key exactly.
TEST_F(EditorDialogsSession, TimelineRightClickEditsAKeyAndItsEase) {
    editorkit::removeSettings();
    fixtures::writeFile(folder + "sky.bmp", fixtures::solidBmp(40, 30, {20, 200, 30, 255}));
    KeyFrame first{}, second{};
    first.x = 320;
    first.y = 240;
    first.width = 200;
    first.height = 150;
    second = first;
    second.x = 400;
    second.width = 100;
    second.height = 80;
    second.ease = 2031;  // "In", speed 30, no curves
    second.frame = 60;
    ASSERT_TRUE(editorkit::writeBytes(show, editorkit::storedShow({{folder + "sky.bmp", {first, second}}})));
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();

    KeyframeForm form;
    fillKeyframeForm(form, second, effectNormal);
    std::vector<std::string> labels(std::begin(form.labels), std::end(form.labels));
    const int m = widestLabel(labels);
    RECT stageWindow, timelineWindow;
    GetWindowRect(run.stage, &stageWindow);
    GetWindowRect(run.timeline, &timelineWindow);
    const RECT stageClient = HostsimSetup::clientRect(run.stage);
    // Where the timeline asks for the dialog for a click at x, and where it opens.
    const auto panelAt = [&](int x) {
        int32_t left = keyframeDialogLeft(x + int32_t(timelineWindow.left - stageWindow.left));
        int32_t top = int32_t(stageWindow.bottom - stageWindow.top) - 340;
        keepPanelInside(left, top, 2 * m + 17, 20 * keyframeItemCount + 79, stageClient.right, stageClient.bottom);
        return POINT{left, top};
    };
    // 60 pixels a second for a 300-frame show: frame 60 at x 124, frame 0 at 4.
    const int keyY = 22, secondX = 4 + 60 * 60 / 30 + 2, firstX = 8;

    struct Pass {
        const char* name;
        int keyX;
        std::function<void(POINT)> work;
    };
    const auto rowY = [](POINT at, int row) { return at.y + 36 + 20 * row + 8; };
    const auto typeAt = [&](POINT at, int row, const std::string& keys) {
        ASSERT_TRUE(run.clickAt(run.stage, at.x + m + 40, rowY(at, row)));
        ASSERT_TRUE(HostsimSetup::keys(keys));
    };
    std::string shown;
    int speedPointer = 0, speedExpected = 0;
    const Pass passes[] = {
        {"the second key: shown, typed, None, curves", secondX,
         [&](POINT at) {
             // "In" chosen, no other radio, "No Curves" ticked.
             const int c = at.x + m;
             // The option marks' middle is 4 pixels into the row, the check box's 6.
             const auto marked = [&](int row) {
                 return markSet(run, c + 16 + (row == itemNoCurves ? 6 : 4), at.y + 36 + 20 * row + 8);
             };
             for (int row = itemUseDefault; row <= itemNone; ++row)
                 if (marked(row)) shown += form.labels[row] + 2 + std::string(" ");
             if (marked(itemNoCurves)) shown += "ticked";
             // The ease speed's gauge: its pointer, the middle of the bar-coloured
             // pixels just below the gauge's top, stands where 30 of 100 puts it.
             const int speedTop = at.y + 36 + 20 * itemEaseSpeed + 5, barLeft = c + 20, barRight = at.x + 2 * m - 15;
             int sum = 0, count = 0;
             for (int px = c + 16; px < barRight; ++px)
                 if (HostsimSetup::pixel(run.stage, px, speedTop + 1) == 0x606060) sum += px, ++count;
             speedPointer = count ? sum / count : -1;
             speedExpected = barLeft + (barRight - barLeft - 3) * 30 / 100 + 1;
             guitest::takeScreenshot("keyframe_options_timeline_session");
             typeAt(at, itemWidth, "1 5 0");
             typeAt(at, itemRotation, "4 5");
             ASSERT_TRUE(run.clickAt(run.stage, c + 20, rowY(at, itemNone)));
             ASSERT_TRUE(run.clickAt(run.stage, c + 20, rowY(at, itemNoCurves)));
             ASSERT_TRUE(run.clickAt(run.stage, c + 40, rowY(at, keyframeItemCount)));  // OK
         }},
        {"the first key: None", firstX,
         [&](POINT at) {
             ASSERT_TRUE(run.clickAt(run.stage, at.x + m + 20, rowY(at, itemNone)));
             ASSERT_TRUE(run.clickAt(run.stage, at.x + m + 40, rowY(at, keyframeItemCount)));
         }},
        {"the second key again: changed, then Cancel", secondX,
         [&](POINT at) {
             typeAt(at, itemHorizontal, "9");
             ASSERT_TRUE(run.clickAt(run.stage, at.x + m + 20, rowY(at, 6)));
             ASSERT_TRUE(run.clickAt(run.stage, at.x + m + 40, rowY(at, keyframeItemCount + 1)));  // Cancel
         }},
        {"the first key again: changed, then Esc", firstX,
         [&](POINT at) {
             ASSERT_TRUE(run.clickAt(run.stage, at.x + m + 20, rowY(at, 7)));
             ASSERT_TRUE(HostsimSetup::keys("Escape"));
         }},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        const POINT at = panelAt(pass.keyX);
        ASSERT_TRUE(run.clickAt(run.timeline, pass.keyX, keyY, "click 3"));
        ASSERT_TRUE(panelShown(run, at.x + 3, at.y + 3)) << "no key options at " << at.x << "," << at.y;
        pass.work(at);
        ASSERT_TRUE(panelGone(run, at.x + 3, at.y + 3));
    }
    const std::vector<KeyFrame> track = appliedTrack(run);
    EXPECT_EQ(shown, "In ticked");
    EXPECT_NEAR(speedPointer, speedExpected, 1) << "the ease speed does not show 30";
    ASSERT_EQ(track.size(), 2u);
    const KeyFrame& a = track[0];
    const KeyFrame& b = track[1];
    EXPECT_EQ(a.ease, 4000.0f);
    EXPECT_EQ(a.x, 320.0f);
    EXPECT_EQ(a.width, 200.0f);
    EXPECT_EQ(b.ease, 4030.0f) << "None with the speed kept and the curves back on";
    EXPECT_EQ(b.width, 150.0f);
    EXPECT_EQ(b.rotation, 45.0f);
    EXPECT_EQ(b.x, 400.0f);
    EXPECT_EQ(b.height, 80.0f);
    EXPECT_EQ(b.frame, 60);
}

// "Tint Brush" opens the colour chooser over the stage, starting from the picture's
// tint. A tint picked in the HLS model and then changed in the RGB model is stored;
// the model is kept from one use to the next; Cancel, Esc and a click beside the
// panel keep the tint. What the chooser shows is read back from the screen.
TEST_F(EditorDialogsSession, TintBrushPicksTheTintInBothModels) {
    editorkit::removeSettings();
    writeShowWithPicture(false);
    HostsimSetup run;
    ASSERT_TRUE(start(run)) << run.output();

    // The chooser at (50, 50): centre column cx, controls from d.
    const int x = 50, y = 50, cx = x + 115, d = y + 40;
    const auto swatch = [&] { return HostsimSetup::pixel(run.stage, cx - 24, d + 72); };
    // Where the pointer of gauge k stands: the middle of the bar-coloured pixels just
    // below the gauge's top.
    const auto pointerAt = [&](int k) {
        int sum = 0, count = 0;
        for (int px = cx + 8; px < cx + 78; ++px)
            if (HostsimSetup::pixel(run.stage, px, d + 3 + 18 * k + 1) == 0x606060) sum += px, ++count;
        return count ? sum / count : -1;
    };
    // Where the pointer stands for a component on the model's scale.
    const auto pointerFor = [&](int component, int maximum) { return cx + 13 + 59 * (component * 100 / maximum) / 100; };
    // The gauges are drawn after the swatch, so each is waited for (a loaded machine
    // may show the swatch a moment before the last pointer).
    const auto expectGauges = [&](int a, int b, int c, int maximum) {
        const int components[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const int expected = pointerFor(components[k], maximum);
            editorkit::waitFor([&] { return std::abs(pointerAt(k) - expected) <= 1; }, 3000);
            EXPECT_NEAR(pointerAt(k), expected, 1) << "gauge " << k;
        }
    };
    const auto modelMarked = [&](int model) { return markSet(run, cx + 13, d + 62 + 18 * model); };
    // The first time from the Picture menu; then as the menu's command.
    bool fromMenu = true;
    const auto open = [&] {
        if (fromMenu)
            chooseFromMenu(run, 3, "Up Up Up");  // past Lock and No Color Brush
        else
            run.command(tintBrushItem);
        fromMenu = false;
        return panelShown(run, x + 3, y + 3);
    };
    const auto dragRow = [&](int k, int toX) {
        const int py = d + 3 + 18 * k + 5;
        return run.dragFrom(run.stage, cx + 20, py, toX, py);
    };
    const POINT ok = {cx + 75, y + 210}, cancel = {cx + 5, y + 210};

    // HLS first: the tint of a new picture, red, is hue 0, luminance 120, saturation 240.
    ASSERT_TRUE(open()) << "no colour chooser";
    EXPECT_EQ(swatch(), RGB(255, 0, 0));
    EXPECT_TRUE(modelMarked(colorModelHls));
    EXPECT_FALSE(modelMarked(colorModelRgb));
    expectGauges(0, 120, 240, 240);
    guitest::takeScreenshot("colour_chooser_tint_hls");
    // The luminance dragged to 63 pixels right of the centre: 180.
    ASSERT_TRUE(dragRow(1, cx + 63));
    EXPECT_TRUE(editorkit::waitFor([&] { return swatch() == RGB(255, 128, 128); }, 3000)) << std::hex << swatch();
    ASSERT_TRUE(run.clickAt(run.stage, ok.x, ok.y));
    ASSERT_TRUE(panelGone(run, x + 3, y + 3));

    // Open again: still HLS, starting from the stored tint; switched to RGB.
    ASSERT_TRUE(open());
    EXPECT_TRUE(modelMarked(colorModelHls));
    EXPECT_EQ(swatch(), RGB(255, 128, 128));
    ASSERT_TRUE(run.clickAt(run.stage, cx + 13, d + 62));  // the RGB mark
    ASSERT_TRUE(editorkit::waitFor([&] { return modelMarked(colorModelRgb); }, 3000));
    EXPECT_FALSE(modelMarked(colorModelHls));
    expectGauges(255, 128, 128, 255);
    guitest::takeScreenshot("colour_chooser_tint_rgb");
    ASSERT_TRUE(dragRow(1, cx - 20));   // green to 0
    ASSERT_TRUE(dragRow(2, cx + 100));  // blue past 255
    EXPECT_TRUE(editorkit::waitFor([&] { return swatch() == RGB(255, 0, 255); }, 3000)) << std::hex << swatch();
    expectGauges(255, 0, 255, 255);
    ASSERT_TRUE(run.clickAt(run.stage, ok.x, ok.y));
    ASSERT_TRUE(panelGone(run, x + 3, y + 3));

    // Changes left through Cancel, Esc and a click beside the panel keep the tint.
    struct Leave {
        const char* name;
        POINT pick;  // a ramp swatch
        std::function<bool()> leave;
    };
    const Leave leaves[] = {
        {"Cancel", {cx, d + 120}, [&] { return run.clickAt(run.stage, cancel.x, cancel.y); }},
        {"Esc", {cx, d + 138}, [&] { return HostsimSetup::keys("Escape"); }},
        {"beside the panel", {cx - 100, d + 120}, [&] { return run.clickAt(run.stage, x + 300, y + 100); }},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(open());
        EXPECT_TRUE(modelMarked(colorModelRgb)) << "the model chosen last is kept";
        EXPECT_EQ(swatch(), RGB(255, 0, 255));
        ASSERT_TRUE(run.clickAt(run.stage, l.pick.x, l.pick.y));
        EXPECT_TRUE(editorkit::waitFor([&] { return swatch() != RGB(255, 0, 255); }, 3000));
        ASSERT_TRUE(l.leave());
        ASSERT_TRUE(panelGone(run, x + 3, y + 3));
    }
    ASSERT_EQ(applyAndClose(run), 0) << run.output();

    editorkit::Bytes written;
    ASSERT_TRUE(editorkit::readBytes(out, written));
    const Applied applied = readApplied(written);
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.effect, 5000);
    EXPECT_EQ(applied.tint, 0xFF00FFu);
}

// The host's quit, arriving while a panel runs, cancels the panel and still ends the
// editor's run as the quit says: applied with the chooser's colour put back, or not
// applied at all.
TEST_F(EditorDialogsSession, AQuitInAPanelEndsTheRun) {
    struct Case {
        const char* name;
        int32_t command;
        POINT change;  // a click that changes something in the panel
        std::function<int(HostsimSetup&)> shown;  // what the change shows: the chooser's swatch, a tick
        WPARAM quitCode;
    };
    const Case cases[] = {
        {"the colour chooser, applied", tintBrushItem, {165, 90 + 120},
         [](HostsimSetup& run) { return int(HostsimSetup::pixel(run.stage, 165 - 24, 90 + 72)); }, 0},
        {"the advanced options, discarded", commandAdvancedOptions, {advancedMarkX(), advancedRowY(4)},
         [](HostsimSetup& run) { return int(markSet(run, advancedMarkX(), advancedRowY(4))); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editorkit::removeSettings();
        writeShowWithPicture(false);
        DeleteFileA(out.c_str());
        HostsimSetup run;
        ASSERT_TRUE(start(run)) << run.output();
        run.command(c.command);
        ASSERT_TRUE(panelShown(run, 53, 53)) << "no panel";
        const int before = c.shown(run);
        ASSERT_TRUE(run.clickAt(run.stage, c.change.x, c.change.y));
        ASSERT_TRUE(editorkit::waitFor([&] { return c.shown(run) != before; }, 5000))
            << "the click changed nothing";
        ASSERT_TRUE(PostThreadMessageA(GetWindowThreadProcessId(run.editor, nullptr), WM_QUIT, c.quitCode, 0));
        ASSERT_EQ(run.waitForEnd(), int32_t(c.quitCode)) << run.output();
        editorkit::Bytes written;
        if (c.quitCode != 0) {
            EXPECT_FALSE(editorkit::readBytes(out, written)) << "a discarded run wrote the show";
            continue;
        }
        ASSERT_TRUE(editorkit::readBytes(out, written));
        const Applied applied = readApplied(written);
        ASSERT_TRUE(applied.ok);
        EXPECT_EQ(applied.effect, 5000);
        EXPECT_EQ(applied.tint, 0x0000FFu) << "the chooser's colour was not put back";
    }
}

}  // namespace
