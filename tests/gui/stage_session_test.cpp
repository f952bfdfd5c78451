// The stage as a person works it: the plug-in's editor opened by hostsim --setup on a
// stored show of four pictures, worked with real pointer and key input from xdotool,
// and the block that Setup hands back read again and checked key by key.
//
// Every gesture is one xdotool run that touches a marker file when it is done, so
// the gestures reach the X server in order (no --sync: xdotool waits long for a
// move to where the pointer already is); the show is checked after Ctrl+Q has
// applied it and hostsim has ended. Every wait is bounded; a failure prints the
// editor's windows and keeps a screenshot.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "platform/settings_file.h"
#include "views/stage_geometry.h"
#include "window_test_support.h"

namespace {

constexpr COLORREF litGreen = RGB(0, 255, 0), white = RGB(255, 255, 255);
constexpr int32_t stageWidth = 640, stageHeight = 480, showLength = 150;

// The repository's root, three folders above bin/ of the build tree.
std::string sourceFolder() {
    std::string folder = guitest::programFolder();
    for (int up = 0; up < 3; ++up) folder = folder.substr(0, folder.find_last_of('\\', folder.size() - 2) + 1);
    return folder;
}

KeyFrame key(int32_t frame, float x, float y, float width, float height, float rotation = 0) {
    KeyFrame k{};
    k.frame = frame, k.x = x, k.y = y, k.width = width, k.height = height, k.rotation = rotation;
    return k;
}

// The show every session opens: tiles (96 x 64, two keys), a turned sun, a star and
// a locked ring, all unlocked but the last.
struct FixturePicture {
    const char* file;
    std::vector<KeyFrame> keys;
    bool locked;
};
const std::vector<FixturePicture>& fixturePictures() {
    static const std::vector<FixturePicture> pictures = {
        {"tiles.tga", {key(0, 200, 160, 96, 64), key(100, 420, 300, 120, 80)}, false},
        {"sun.tga", {key(0, 480, 120, 96, 96, 30)}, false},
        {"star.tga", {key(0, 320, 360, 80, 80)}, false},
        {"ring.tga", {key(0, 560, 380, 112, 112)}, true},
    };
    return pictures;
}

// The windows of one process.
struct ProcessWindows {
    DWORD process;
    std::vector<HWND> windows;
};
BOOL CALLBACK collectProcessWindow(HWND window, LPARAM into) {
    ProcessWindows& found = *reinterpret_cast<ProcessWindows*>(into);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found.process && IsWindowVisible(window)) found.windows.push_back(window);
    return TRUE;
}
std::vector<HWND> windowsOf(DWORD process) {
    ProcessWindows found = {process, {}};
    EnumWindows(collectProcessWindow, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}
std::string describe(const std::vector<HWND>& windows) {
    std::string out;
    for (HWND w : windows) guitest::describeOneWindow(w, reinterpret_cast<LPARAM>(&out));
    return out.empty() ? "(no window)\n" : out;
}

// A Windows path for a Linux one, through the Z: drive.
std::string windowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Runs a Linux shell command and waits, bounded, until it has run: Wine cannot
// tell when a Linux program ends, so the command touches a marker file at its end.
bool runShell(const std::string& command, int timeoutMs = 20000) {
    static int count = 0;
    const std::string marker =
        "/tmp/trundlewick-stage-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    const std::string seen = windowsPath(marker);
    if (!guitest::startUnixProgram("/bin/sh -c \"" + command + "; touch " + marker + "\"")) return false;
    const bool ran =
        guitest::pumpUntil([&] { return GetFileAttributesA(seen.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs);
    DeleteFileA(seen.c_str());
    return ran;
}

// One pixel of the screen as the X server shows it, whatever process drew it (the
// system's own screen reading sees only this process's windows under Wine).
COLORREF screenPixel(int32_t x, int32_t y) {
    const char* display = std::getenv("DISPLAY");
    const std::string file = "/tmp/trundlewick-pixel-" + std::to_string(GetCurrentProcessId());
    if (!display || !runShell("/usr/bin/import -display " + std::string(display) + " -window root -crop 1x1+" +
                              std::to_string(x) + "+" + std::to_string(y) + " -depth 8 rgb:" + file))
        return CLR_INVALID;
    std::ifstream in(windowsPath(file), std::ios::binary);
    unsigned char rgb[3] = {};
    if (!in.read(reinterpret_cast<char*>(rgb), 3)) return CLR_INVALID;
    return RGB(rgb[0], rgb[1], rgb[2]);
}

// A rectangle of the screen read once, for many pixel checks.
struct ScreenArea {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool read = false;
    COLORREF at(int32_t x, int32_t y) const {
        if (!read || x < left || y < top || x >= left + width || y >= top + height) return CLR_INVALID;
        const size_t i = (size_t(y - top) * size_t(width) + size_t(x - left)) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
    // Whether the colour lies anywhere in the square of this half side around (x, y).
    bool holds(int32_t x, int32_t y, int32_t half, COLORREF colour) const {
        for (int32_t dy = -half; dy <= half; ++dy)
            for (int32_t dx = -half; dx <= half; ++dx)
                if (at(x + dx, y + dy) == colour) return true;
        return false;
    }
};
ScreenArea screenArea(int32_t left, int32_t top, int32_t width, int32_t height) {
    ScreenArea area;
    area.left = left, area.top = top, area.width = width, area.height = height;
    const char* display = std::getenv("DISPLAY");
    const std::string file = "/tmp/trundlewick-area-" + std::to_string(GetCurrentProcessId());
    if (!display || !runShell("/usr/bin/import -display " + std::string(display) + " -window root -crop " +
                              std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) +
                              "+" + std::to_string(top) + " -depth 8 rgb:" + file))
        return area;
    std::ifstream in(windowsPath(file), std::ios::binary);
    area.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    area.read = area.rgb.size() == size_t(width) * size_t(height) * 3;
    return area;
}

class StageSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guitest::haveXdotool() || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs xdotool and a display";
        engine = new ShowEngine;
        showEngine = engine;
        folder = guitest::programFolder() + "stage_session\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        showFile = folder + "show.twk";
        appliedFile = folder + "applied.twk";
        DeleteFileA(appliedFile.c_str());
        char path[MAX_PATH];
        settingsFilePath(path, sizeof path);
        settingsFile = path;
        std::ifstream kept(settingsFile, std::ios::binary);
        hadSettings = kept.good();
        keptSettings.assign(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>());
        writeFixtureShow();
    }

    void TearDown() override {
        if (HasFailure()) {
            std::printf("%s", describe(windowsOf(processId)).c_str());
            guitest::takeScreenshot(std::string("stage_session_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        }
        if (process) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
            CloseHandle(process);
        }
        if (!settingsFile.empty()) {
            std::ofstream restore(settingsFile, std::ios::binary | std::ios::trunc);
            restore << keptSettings;
            restore.close();
            if (!hadSettings) DeleteFileA(settingsFile.c_str());
        }
        showEngine = nullptr;
        delete engine;
    }

    void writeFixtureShow() {
        engine->resetShow();
        const std::vector<FixturePicture> none;
        const std::vector<FixturePicture>& pictures = withoutPictures ? none : fixturePictures();
        engine->pictureCount = int32_t(pictures.size());
        engine->showLength = length;
        for (size_t p = 0; p < pictures.size(); ++p) {
            const std::string file = sourceFolder() + "demo\\pictures\\" + pictures[p].file;
            std::snprintf(engine->pictureFiles[p].name, sizeof engine->pictureFiles[p].name, "%s", file.c_str());
            engine->keyCounts[p] = int32_t(pictures[p].keys.size());
            for (size_t k = 0; k < pictures[p].keys.size(); ++k) engine->tracks[p][k] = pictures[p].keys[k];
            engine->locked[p] = pictures[p].locked;
        }
        std::vector<uint8_t> block(static_cast<size_t>(showBlockSize()));
        const int32_t size = writeShow(block.data(), int32_t(block.size()));
        ASSERT_GT(size, 0);
        std::ofstream out(showFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    }

    // Starts the editor on the show with these settings (none: no settings file) and
    // waits until the stage has painted its control strip.
    void open(const char* settingsText) {
        if (withoutPictures) writeFixtureShow();
        if (!settingsText) {
            DeleteFileA(settingsFile.c_str());  // no settings file at all
        } else {
            std::ofstream settings(settingsFile, std::ios::binary | std::ios::trunc);
            settings << settingsText;
        }
        std::string line = "\"" + guitest::programFolder() + "hostsim.exe\" --setup \"" + showFile + "\" --out \"" +
                           appliedFile + "\" --total " + std::to_string(length) + " --quiet" + hostArguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &started))
            << line;
        CloseHandle(started.hThread);
        process = started.hProcess;
        processId = started.dwProcessId;
        threadId = started.dwThreadId;
        ASSERT_TRUE(guitest::pumpUntil([this] { return findViews(); }, 20000))
            << "no editor with two views appeared\n" << describe(windowsOf(processId));
        // The frame's white outline, then (when it is in view) the timecode box, which
        // the stage's paint draws last.
        // (Without a picture there is nothing to outline.)
        if (!withoutPictures) {
            ASSERT_TRUE(guitest::pumpUntil([&] { return screenPixel(frameX, frameY) == white; }, 10000))
                << "the stage did not paint its frame\n" << describe(windowsOf(processId));
        }
        if (zoom == 1.0f) {
            const Rect box = screenRect(timecodeBox());
            ASSERT_TRUE(guitest::pumpUntil([&] { return screenPixel(box.left + 40, box.top + 1) == white; }, 10000))
                << "the stage did not paint its timecode box";
        }
        // Keys go to the window under the pointer's last click: the stage.
        input("mousemove " + std::to_string(clientX + 5) + " " + std::to_string(clientY + 5) +
              " sleep 0.05 click 1 sleep 0.6");
    }

    bool findViews() {
        editor = stage = timeline = nullptr;
        std::vector<HWND> views;
        for (HWND w : windowsOf(processId)) {
            if (GetMenu(w)) editor = w;
            else if (GetWindow(w, GW_OWNER)) views.push_back(w);
        }
        if (!editor || views.size() < 2) return false;
        RECT a, b;
        GetWindowRect(views[0], &a);
        GetWindowRect(views[1], &b);
        stage = a.top < b.top ? views[0] : views[1];
        timeline = stage == views[0] ? views[1] : views[0];
        RECT client;
        GetClientRect(stage, &client);
        POINT origin = {0, 0};
        ClientToScreen(stage, &origin);
        const Rect frame = placeFrame(client.right, client.bottom, stageWidth, stageHeight, zoom);
        clientX = origin.x;
        clientY = origin.y;
        frameX = origin.x + frame.left;
        frameY = origin.y + frame.top;
        return client.right > 0;
    }

    // Frame coordinates at zoom 1 on the screen, as xdotool takes them.
    std::string at(int32_t fx, int32_t fy) const { return std::to_string(frameX + fx) + " " + std::to_string(frameY + fy); }
    std::string at(float fx, float fy) const { return at(int32_t(fx), int32_t(fy)); }
    Rect screenRect(const Rect& frameRect) const {
        return {frameX + frameRect.left, frameY + frameRect.top, frameX + frameRect.right, frameY + frameRect.bottom};
    }
    // The control strip below the frame, in frame coordinates.
    static Rect timecodeBox() { return {stageWidth - 184 + 76, stageHeight + 8, stageWidth - 184 + 156, stageHeight + 27}; }
    static Rect transportButton(int32_t index) {  // backward, stop, forward
        const int32_t left = stageWidth - 184 + 4 + 24 * index;
        return {left, stageHeight + 8, left + 19, stageHeight + 27};
    }
    static Rect addKeyButton() {  // 109 pixels on from play forward
        const int32_t left = stageWidth - 184 + 4 + 2 * 24 + 109;
        return {left, stageHeight + 8, left + 19, stageHeight + 27};
    }
    // A pixel of the button's symbol: green while playback runs that way.
    COLORREF buttonSymbol(int32_t index) const {
        const Rect r = screenRect(transportButton(index));
        return screenPixel(r.left + 8, r.top + 9);
    }

    // A double click on the timecode box opens the prompt, which shows the time now
    // (shownFirst); the text typed over it is confirmed with Enter.
    void typeTimecode(const std::string& text, const char* shownFirst) {
        const Rect box = screenRect(timecodeBox());
        input("mousemove " + std::to_string(box.left + 20) + " " + std::to_string(box.top + 8) +
              " sleep 0.05 click --repeat 2 --delay 80 1");
        HWND prompt = nullptr;
        ASSERT_TRUE(guitest::pumpUntil(
            [&] {
                for (HWND w : windowsOf(processId)) {
                    char title[64] = "";
                    GetWindowTextA(w, title, sizeof title);
                    if (std::string(title) == "Timecode") prompt = w;
                }
                return prompt != nullptr;
            },
            10000))
            << "no Timecode prompt\n" << describe(windowsOf(processId));
        HWND field = FindWindowExA(prompt, nullptr, "Edit", nullptr);
        ASSERT_TRUE(field);
        auto fieldText = [&] {
            char now[64] = "";
            DWORD_PTR length = 0;
            SendMessageTimeoutA(field, WM_GETTEXT, sizeof now, reinterpret_cast<LPARAM>(now), SMTO_ABORTIFHUNG, 5000,
                                &length);
            return std::string(now);
        };
        EXPECT_EQ(fieldText(), shownFirst);
        RECT fieldRect;
        GetWindowRect(field, &fieldRect);
        guitest::takeScreenshot("stage_timecode_prompt");
        input("mousemove " + std::to_string(fieldRect.left + 10) + " " +
              std::to_string((fieldRect.top + fieldRect.bottom) / 2) +
              " sleep 0.05 click 1 sleep 0.1 key End shift+Home sleep 0.05 type " + text);
        // The typed text has reached the field before Enter confirms it.
        ASSERT_TRUE(guitest::pumpUntil([&] { return fieldText() == text; }, 10000)) << "the field holds " << fieldText();
        input("key Return");
        ASSERT_TRUE(guitest::pumpUntil([&] { return !IsWindow(prompt) || !IsWindowVisible(prompt); }, 10000));
    }

    // One gesture: xdotool with these commands, then waits until it has run.
    void input(const std::string& commands) {
        ASSERT_TRUE(runShell("/usr/bin/xdotool " + commands)) << "xdotool did not finish: " << commands;
    }

    // A press, moves 30 ms apart through the points, and a release at the last one.
    void drag(const std::vector<std::string>& points, const char* modifier = nullptr) {
        std::string commands = "mousemove " + points.front() + " sleep 0.05 ";
        if (modifier) commands += std::string("keydown ") + modifier + " sleep 0.05 ";
        commands += "mousedown 1 sleep 0.05 ";
        for (size_t i = 1; i < points.size(); ++i) commands += "mousemove " + points[i] + " sleep 0.03 ";
        commands += "sleep 0.05 mouseup 1 sleep 0.05 ";
        if (modifier) commands += std::string("keyup ") + modifier + " ";
        commands += "sleep 0.6";  // the next click is no double click
        input(commands);
    }
    void shiftClick(const std::string& point) { drag({point}, "shift"); }

    // Applies with Ctrl+Q and reads the block Setup handed back into the engine.
    void applyAndRead() {
        input("key ctrl+q");
        ASSERT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0) << "the editor did not close";
        DWORD code = 1;
        GetExitCodeProcess(process, &code);
        ASSERT_EQ(code, 0u);
        std::ifstream in(appliedFile, std::ios::binary);
        std::vector<uint8_t> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(readShow(block.data(), int32_t(block.size()), false)) << "no show in " << appliedFile;
        ASSERT_EQ(engine->pictureCount, withoutPictures ? 0 : int32_t(fixturePictures().size()));
    }

    void expectKey(int32_t picture, int32_t k, int32_t frame, float x, float y, float width, float height,
                   float rotation, float amount = 0) {
        SCOPED_TRACE(testing::Message() << "picture " << picture << " key " << k);
        ASSERT_LT(k, engine->keyCounts[picture]);
        const KeyFrame& got = engine->tracks[picture][k];
        EXPECT_EQ(got.frame, frame);
        EXPECT_EQ(got.x, x);
        EXPECT_EQ(got.y, y);
        EXPECT_EQ(got.width, width);
        EXPECT_EQ(got.height, height);
        EXPECT_EQ(got.rotation, rotation);
        EXPECT_EQ(got.amount, amount);
    }
    // Every key of the picture as the fixture has it.
    void expectUnchanged(int32_t picture) {
        const std::vector<KeyFrame>& keys = fixturePictures()[size_t(picture)].keys;
        ASSERT_EQ(engine->keyCounts[picture], int32_t(keys.size())) << "picture " << picture;
        for (size_t k = 0; k < keys.size(); ++k)
            expectKey(picture, int32_t(k), keys[k].frame, keys[k].x, keys[k].y, keys[k].width, keys[k].height,
                      keys[k].rotation, keys[k].amount);
    }

    // The picture's state at a frame as these keys give it.
    KeyFrame stateAt(int32_t picture, const std::vector<KeyFrame>& keys, int32_t frame) {
        KeyFrame kept[keySlots];
        const int32_t keptCount = engine->keyCounts[picture];
        std::copy(engine->tracks[picture], engine->tracks[picture] + keySlots, kept);
        std::copy(keys.begin(), keys.end(), engine->tracks[picture]);
        engine->keyCounts[picture] = int32_t(keys.size());
        KeyFrame state{};
        engine->evaluatePicture(state, picture, frame, false);
        std::copy(kept, kept + keySlots, engine->tracks[picture]);
        engine->keyCounts[picture] = keptCount;
        return state;
    }

    // After playback stopped, Enter stored the picture's state at the frame playback
    // ended on, moved dx stage pixels right by the keys; every other key is the
    // fixture's. The frame of that key, or -1 when the track is not so.
    int32_t nudgedKeyFrame(int32_t picture, float dx) {
        const std::vector<KeyFrame>& fixture = fixturePictures()[size_t(picture)].keys;
        auto same = [](const KeyFrame& a, const KeyFrame& b) {
            return a.frame == b.frame && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
                   a.rotation == b.rotation && a.amount == b.amount;
        };
        std::vector<KeyFrame> added;
        for (int32_t k = 0; k < engine->keyCounts[picture]; ++k) {
            const KeyFrame& got = engine->tracks[picture][k];
            bool known = false;
            for (const KeyFrame& f : fixture) known = known || same(f, got);
            if (!known) added.push_back(got);
        }
        EXPECT_EQ(added.size(), 1u) << "picture " << picture << " should hold one key of its own";
        if (added.size() != 1) return -1;
        const KeyFrame& got = added[0];
        int32_t replaced = 0;
        for (const KeyFrame& f : fixture) replaced += f.frame == got.frame;
        EXPECT_EQ(engine->keyCounts[picture], int32_t(fixture.size()) + 1 - replaced);
        KeyFrame expected = stateAt(picture, fixture, got.frame);
        expected.x += dx;
        EXPECT_EQ(got.x, expected.x) << "at frame " << got.frame;
        EXPECT_EQ(got.y, expected.y);
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        EXPECT_EQ(got.rotation, expected.rotation);
        return got.frame;
    }

    ShowEngine* engine = nullptr;
    std::string folder, showFile, appliedFile, settingsFile, keptSettings;
    bool hadSettings = false;
    HANDLE process = nullptr;
    DWORD processId = 0, threadId = 0;
    HWND editor = nullptr, stage = nullptr, timeline = nullptr;
    float zoom = 1.0f;               // the "Scale" the session opens with, over 100
    bool withoutPictures = false;    // the show holds no picture at all
    int32_t length = showLength;     // frames of the show and of the clip
    std::string hostArguments;       // more for hostsim, such as the clip it plays
    int32_t clientX = 0, clientY = 0;  // the stage's client area's top-left on the screen
    int32_t frameX = 0, frameY = 0;    // the frame's top-left on the screen
};

const char* const pathAndSafeFrames = "[Trundlewick]\r\nAutoAddKey=1\r\nShowCameraPath=1\r\nShowTVSafe=1\r\nScale=100\r\n";

TEST_F(StageSession, BodyCornerAndRotateHandleDragsStoreKeys) {
    open(pathAndSafeFrames);
    // Tiles by its body: the grab point keeps its offset from the centre.
    drag({at(205, 165), at(225, 175), at(245, 185)});
    // For a person to look at: the outline, the tiles' path and the TV-safe frames.
    guitest::takeScreenshot("stage_outline_path_tvsafe");
    // Shift-click picks the sun (the press on its body stores its unchanged key),
    // then its turned first corner rotates it: half a degree a pixel, from 30.
    shiftClick(at(480, 120));
    StagePoint sunCorners[4];
    pictureCorners(key(0, 480, 120, 96, 96, 30), 1.0f, sunCorners);
    drag({at(sunCorners[0].x, sunCorners[0].y), at(sunCorners[0].x + 20, sunCorners[0].y + 5),
          at(sunCorners[0].x + 40, sunCorners[0].y + 3)});
    // The star by its bottom right corner: the image's proportions (square) stay.
    shiftClick(at(320, 360));
    drag({at(360, 400), at(370, 415), at(380, 430)});
    guitest::takeScreenshot("stage_star_sized");
    applyAndRead();

    expectKey(0, 0, 0, 240, 180, 96, 64, 0);
    expectKey(0, 1, 100, 420, 300, 120, 80, 0);
    expectKey(1, 0, 0, 480, 120, 96, 96, 50);
    expectKey(2, 0, 0, 320, 360, 120, 120, 0);
    expectUnchanged(3);
}

TEST_F(StageSession, ShiftDragsGaugeAndKeys) {
    open(pathAndSafeFrames);
    // Mostly sideways with Shift: the picture stays on its row.
    drag({at(200, 160), at(220, 165), at(250, 170)}, "shift");
    // The gauge below the frame: 50 pixels in read as 64 (1.3 a pixel, truncated).
    drag({at(50, stageHeight + 10)});
    // Page Up re-evaluates (it is also the previous-picture key) and then enlarges;
    // the arrows move by a stage pixel; Enter stores.
    input("key Prior sleep 0.1 key Right sleep 0.05 key Right sleep 0.05 key Down sleep 0.05 key Return sleep 0.2");
    // Shift on the rotate handle sets the rotation to 0.
    shiftClick(at(480, 120));
    StagePoint sunCorners[4];
    pictureCorners(key(0, 480, 120, 96, 96, 30), 1.0f, sunCorners);
    drag({at(sunCorners[0].x, sunCorners[0].y), at(sunCorners[0].x + 30, sunCorners[0].y)}, "shift");
    // The star sized with Shift: the height follows the pointer.
    shiftClick(at(320, 360));
    drag({at(360, 400), at(370, 410), at(390, 420)}, "shift");
    // A Shift-click on the locked ring keeps the star current: the arrow moves the star.
    shiftClick(at(560, 380));
    input("key Left sleep 0.05 key Return sleep 0.2");
    applyAndRead();

    expectKey(0, 0, 0, 252, 161, 97, 65, 0, 64);
    expectKey(1, 0, 0, 480, 120, 96, 96, 0);
    expectKey(2, 0, 0, 319, 360, 140, 120, 0);
    expectUnchanged(3);
}

TEST_F(StageSession, DragsEndWhereTheStageCannotSeeTheRelease) {
    open("[Trundlewick]\r\nAutoAddKey=1\r\nShowCameraPath=0\r\nShowTVSafe=0\r\nScale=100\r\n");
    // Pressed on the tiles, moved, released over the timeline: the stage never sees the
    // release. Back on the stage without the button the drag is over, so the pointer
    // no longer carries the picture; Enter stores where the drag left it.
    RECT line;
    GetWindowRect(timeline, &line);
    const std::string overTimeline = std::to_string((line.left + line.right) / 2) + " " +
                                     std::to_string((line.top + line.bottom) / 2);
    input("mousemove " + at(200, 160) + " sleep 0.05 mousedown 1 sleep 0.05 mousemove " +
          at(230, 160) + " sleep 0.05 mousemove " + overTimeline + " sleep 0.05 mouseup 1 sleep 0.1 " +
          "mousemove " + at(400, 300) + " sleep 0.05 mousemove " + at(420, 310) +
          " sleep 0.1 key Return sleep 0.6");
    // A press elsewhere released over the play button does not play: the frame stays 0.
    input("mousemove " + at(-10, stageHeight + 40) + " sleep 0.05 mousedown 1 sleep 0.05 mousemove " +
          at(transportButton(2).left + 9, transportButton(2).top + 9) + " sleep 0.05 mouseup 1 sleep 0.6");
    EXPECT_EQ(buttonSymbol(2), white);
    // The stop button pressed and the pointer released over the timeline: the button
    // shows pressed until the pointer comes back without the button, then goes up.
    const Rect stop = screenRect(transportButton(1));
    input("mousemove " + std::to_string(stop.left + 9) + " " + std::to_string(stop.top + 9) +
          " sleep 0.05 mousedown 1 sleep 0.05 mousemove " + overTimeline + " sleep 0.05 mouseup 1 sleep 0.3");
    const COLORREF pressed = buttonSymbol(1);
    EXPECT_TRUE(pressed != white && pressed != CLR_INVALID) << "the stop button did not show pressed";
    input("mousemove " + at(400, 300) + " sleep 0.05 mousemove " + at(410, 300) + " sleep 0.3");
    EXPECT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(1) == white; }, 5000)) << "the stop button stayed down";
    input("key Right sleep 0.05 key Return sleep 0.2");
    applyAndRead();

    expectKey(0, 0, 0, 231, 160, 96, 64, 0);
    expectKey(0, 1, 100, 420, 300, 120, 80, 0);
}

TEST_F(StageSession, TimecodePromptAndPlayback) {
    open(pathAndSafeFrames);
    // A double click on the timecode box asks for a time; +0:10 is ten frames on.
    typeTimecode("+0:10", "00:00:00:00");
    if (HasFatalFailure()) return;
    input("sleep 0.3 key Return sleep 0.2");  // a key at frame 10

    // P plays forwards; any key stops it and does nothing else (the Right key does
    // not move the picture); Enter stores a key where it stopped.
    input("key p");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == litGreen; }, 5000)) << "playback did not start";
    guitest::pumpFor(800);
    input("key Right");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == white; }, 5000)) << "a key did not stop it";
    input("sleep 0.2 key Return sleep 0.2");

    // 0 plays from the start to the show's last frame, 149, and stops there by itself:
    // one frame back and Enter stores a key at 148.
    input("key 0");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == litGreen; }, 5000)) << "0 did not play";
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == white; }, 20000)) << "playback did not end";
    input("sleep 0.2 key minus sleep 0.2 key Return sleep 0.2");

    // The transport buttons play the star backwards from 148 (picked there off its
    // key's ring, which would go to the key's frame, its press stores a key at 148),
    // then stop it.
    shiftClick(at(335, 375));
    const Rect backward = screenRect(transportButton(0)), stop = screenRect(transportButton(1));
    input("mousemove " + std::to_string(backward.left + 9) + " " + std::to_string(backward.top + 9) +
          " sleep 0.05 click 1");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(0) == litGreen; }, 5000)) << "backwards did not play";
    guitest::pumpFor(800);
    input("mousemove " + std::to_string(stop.left + 9) + " " + std::to_string(stop.top + 9) +
          " sleep 0.05 click 1");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(0) == white; }, 5000)) << "stop did not stop";
    EXPECT_TRUE(guitest::pumpUntil(
        [&] { return buttonSymbol(0) == white && buttonSymbol(1) == white && buttonSymbol(2) == white; }, 5000))
        << "the transport buttons did not all come up";
    // Playback drew the frame alone; the stage is painted whole again after it, the
    // frame's white outline with it.
    EXPECT_TRUE(guitest::pumpUntil([&] { return screenPixel(frameX, frameY + 240) == white; }, 5000))
        << "the stage was not painted again after playback";
    input("sleep 0.6 key Return sleep 0.2");
    guitest::takeScreenshot("stage_after_playback");
    applyAndRead();

    // The tiles: keys at 0, 10, where P stopped, 100 and 148 (however long each
    // playback ran, under load too).
    auto framesOf = [this](int32_t picture) {
        std::vector<int32_t> frames;
        for (int32_t k = 0; k < engine->keyCounts[picture]; ++k) frames.push_back(engine->tracks[picture][k].frame);
        return frames;
    };
    auto storedAt = [this](int32_t picture, const std::vector<int32_t>& known) -> const KeyFrame* {
        for (int32_t k = 0; k < engine->keyCounts[picture]; ++k)
            if (std::find(known.begin(), known.end(), engine->tracks[picture][k].frame) == known.end())
                return &engine->tracks[picture][k];
        return nullptr;
    };
    auto holds = [&](int32_t picture, int32_t frame) {
        const std::vector<int32_t> frames = framesOf(picture);
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    };
    ASSERT_EQ(engine->keyCounts[0], 5) << testing::PrintToString(framesOf(0));
    for (int32_t frame : {0, 10, 100, 148}) EXPECT_TRUE(holds(0, frame)) << frame << " in " << testing::PrintToString(framesOf(0));
    const KeyFrame* played = storedAt(0, {0, 10, 100, 148});
    ASSERT_TRUE(played) << testing::PrintToString(framesOf(0));
    EXPECT_GT(played->frame, 14) << "playback forwards went on";
    // It holds the show's state there (the track then had the keys at 0, 10 and 100):
    // the key that stopped playback (Right) moved nothing.
    std::vector<KeyFrame> before;
    for (int32_t k = 0; k < engine->keyCounts[0]; ++k)
        if (engine->tracks[0][k].frame == 0 || engine->tracks[0][k].frame == 10 || engine->tracks[0][k].frame == 100)
            before.push_back(engine->tracks[0][k]);
    const KeyFrame expected = stateAt(0, before, played->frame);
    EXPECT_EQ(played->x, expected.x) << "the key at " << played->frame;
    EXPECT_EQ(played->y, expected.y) << "the key at " << played->frame;
    expectKey(0, 0, 0, 200, 160, 96, 64, 0);
    // The star: keys at 0, 148 and where the stop button ended backward playback.
    ASSERT_EQ(engine->keyCounts[2], 3) << testing::PrintToString(framesOf(2));
    for (int32_t frame : {0, 148}) EXPECT_TRUE(holds(2, frame)) << frame << " in " << testing::PrintToString(framesOf(2));
    const KeyFrame* back = storedAt(2, {0, 148});
    ASSERT_TRUE(back) << testing::PrintToString(framesOf(2));
    EXPECT_LT(back->frame, 144) << "playback backwards went on";
    EXPECT_EQ(back->x, 320);
    EXPECT_EQ(back->y, 360);
    expectUnchanged(1);
    expectUnchanged(3);
}

TEST_F(StageSession, ATimeTypedPastTheEndGoesToTheLastFrame) {
    open(pathAndSafeFrames);
    // Ten seconds on from frame 0 lies far past the 150 frames: the time is the last
    // frame, 149, as the prompt shows when it opens again, and Enter stores the key
    // there.
    typeTimecode("+10:00", "00:00:00:00");
    if (HasFatalFailure()) return;
    input("sleep 0.6");  // the next click is no double click
    typeTimecode("+0:00", "00:00:04:29");
    if (HasFatalFailure()) return;
    input("sleep 0.3 key Return sleep 0.2");
    applyAndRead();
    ASSERT_EQ(engine->keyCounts[0], 3);
    expectKey(0, 2, showLength - 1, 420, 300, 120, 80, 0);  // the state after the key at 100
}

TEST_F(StageSession, PlaybackEndsOnFramesOfTheShowAndGoesOnFromAClickedTime) {
    // Without Auto-Add Keys the Shift-clicks that pick pictures store nothing.
    open("[Trundlewick]\r\nAutoAddKey=0\r\nShowCameraPath=1\r\nShowTVSafe=0\r\nScale=100\r\n");
    auto stopped = [this](int32_t button) {
        return guitest::pumpUntil([&] { return buttonSymbol(button) == white; }, 20000);
    };
    // Backwards (J) from the last frame (End) plays the show backwards and ends on
    // frame 0, where Right and Enter store the star one pixel on.
    shiftClick(at(320, 360));
    input("key End sleep 0.3 key j");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(0) == litGreen; }, 5000)) << "backwards did not play";
    ASSERT_TRUE(stopped(0)) << "backwards playback did not end";
    input("sleep 0.2 key Right sleep 0.05 key Return sleep 0.2");

    // The sun, played from 0: after two seconds (past frame 60) a click on the
    // timeline's ruler at its left end goes on from frame 0, and K stops soon after.
    shiftClick(at(480, 120));
    POINT ruler = {6, 5};
    ClientToScreen(timeline, &ruler);
    input("key 0");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == litGreen; }, 5000)) << "0 did not play";
    guitest::pumpFor(2000);
    input("mousemove " + std::to_string(ruler.x) + " " + std::to_string(ruler.y) +
          " sleep 0.05 click 1 sleep 0.3 key k");
    ASSERT_TRUE(stopped(2)) << "K did not stop playback";
    guitest::takeScreenshot("stage_playback_stopped");
    // Back on the stage for the keys.
    input("mousemove " + std::to_string(clientX + 5) + " " + std::to_string(clientY + 5) +
          " sleep 0.05 click 1 sleep 0.6 key Right sleep 0.05 key Return sleep 0.2");

    // On the last frame, the grave accent plays the tiles from the start again; a
    // release on the editor between the views stops it long before the last frame,
    // and Enter stores the tiles there. The release is posted: under Wine without a
    // window manager a real click brings the editor up over its views.
    input("key Home sleep 0.3");  // frame 0, where the tiles start
    shiftClick(at(200, 160));
    RECT view;
    GetWindowRect(stage, &view);
    POINT between = {(view.left + view.right) / 2, view.bottom + 6};
    ScreenToClient(editor, &between);
    input("key End sleep 0.3 key grave");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == litGreen; }, 5000)) << "` did not play";
    guitest::pumpFor(1000);  // past frame 30
    ASSERT_TRUE(PostMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(between.x, between.y)));
    ASSERT_TRUE(stopped(2)) << "a release on the editor did not stop playback";
    input("sleep 0.3 key Return sleep 0.2");
    applyAndRead();

    EXPECT_EQ(nudgedKeyFrame(2, 1), 0) << "backwards playback did not end on frame 0";
    const int32_t clicked = nudgedKeyFrame(1, 1);
    EXPECT_GE(clicked, 0);
    EXPECT_LT(clicked, 60) << "the click on the timeline did not move playback";
    const int32_t restarted = nudgedKeyFrame(0, 0);
    EXPECT_GT(restarted, 0);
    EXPECT_LT(restarted, 140) << "playback did not start again at 0, or the click did not stop it";
    expectUnchanged(3);
}

TEST_F(StageSession, TheStageDrawsItsAidsWhereTheyBelong) {
    hostArguments = " --source black";  // a black clip: every aid stands out
    open(pathAndSafeFrames);
    const COLORREF black = RGB(0, 0, 0), yellow = RGB(255, 255, 0), red = RGB(255, 0, 0);
    const COLORREF darkGrey = RGB(64, 64, 64);
    // The frame and the strip below it, read once.
    const ScreenArea area = screenArea(frameX - 2, frameY - 2, stageWidth + 4, stageHeight + 34);
    ASSERT_TRUE(area.read);
    guitest::takeScreenshot("stage_aids_on_black");
    auto pixel = [&](int32_t fx, int32_t fy) { return area.at(frameX + fx, frameY + fy); };
    auto around = [&](int32_t fx, int32_t fy, int32_t half, COLORREF colour) {
        return area.holds(frameX + fx, frameY + fy, half, colour);
    };
    // The frame's outline is white, the bevel's right and bottom edges dark grey.
    EXPECT_EQ(pixel(0, 240), white);
    EXPECT_EQ(pixel(stageWidth - 1, 240), white);
    EXPECT_EQ(pixel(stageWidth, 240), darkGrey);
    EXPECT_EQ(pixel(320, stageHeight), darkGrey);
    // Action-safe inset 30 and 23 pixels, title-safe 61 and 46 with rounded corners.
    EXPECT_EQ(pixel(30, 240), white);
    EXPECT_EQ(pixel(29, 240), black);
    EXPECT_EQ(pixel(31, 240), black);
    EXPECT_EQ(pixel(320, 23), white);
    EXPECT_EQ(pixel(stageWidth - 1 - 30, 240), white);
    EXPECT_EQ(pixel(320, stageHeight - 1 - 23), white);
    EXPECT_EQ(pixel(61, 240), white);
    EXPECT_EQ(pixel(320, 46), white);
    EXPECT_EQ(pixel(62, 47), black) << "the title-safe frame's corner is rounded";
    // The tiles' motion path in yellow, a red ring on its second key.
    EXPECT_TRUE(around(310, 230, 2, yellow)) << "no motion path half-way between the keys";
    EXPECT_TRUE(around(420, 300, 3, red)) << "no ring on the key at frame 100";
    EXPECT_NE(pixel(420, 300), red) << "the ring is filled";
    // The tiles' outline: black with a yellow edge on the top side, the centre cross,
    // the rotation handle by the first corner.
    bool edged = false;
    for (int32_t y = 124; y <= 134; ++y)
        edged = edged || (pixel(200, y) == black && pixel(200, y - 1) == yellow && pixel(200, y + 1) == yellow);
    EXPECT_TRUE(edged) << "no black and yellow outline across the tiles' top edge";
    EXPECT_EQ(pixel(200, 160 - 3), black);
    EXPECT_EQ(pixel(200 - 3, 160), black);
    EXPECT_TRUE(around(152 + 7, 128 + 7, 5, yellow)) << "no rotation handle";
    // The transport buttons' symbols are white while nothing plays.
    for (int32_t b = 0; b < 3; ++b) EXPECT_EQ(buttonSymbol(b), white) << "button " << b;

    // The pointer's shape by what lies under it: body, sizing corner, rotating corner,
    // a key's ring on the motion path, nothing.
    auto cursorAt = [&](int32_t fx, int32_t fy) {
        input("mousemove " + at(fx, fy) + " sleep 0.05 mousemove " + at(fx + 1, fy) + " sleep 0.3");
        CURSORINFO info = {};
        info.cbSize = sizeof info;
        GetCursorInfo(&info);
        return info.hCursor;
    };
    // The process's cursors cannot be told apart from here but by their handles: the
    // same kind of spot gives the same one, each kind another.
    const HCURSOR body = cursorAt(200, 150), sizing = cursorAt(246, 191), turning = cursorAt(153, 129),
                  dot = cursorAt(420, 300), nothing = cursorAt(100, 400);
    EXPECT_EQ(cursorAt(180, 170), body);
    EXPECT_EQ(cursorAt(246, 129), sizing) << "the top right corner sizes too";
    EXPECT_EQ(cursorAt(600, 60), nothing);
    const HCURSOR kinds[] = {body, sizing, turning, dot, nothing};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(kinds[i]) << "kind " << i;
        for (int j = i + 1; j < 5; ++j) EXPECT_NE(kinds[i], kinds[j]) << "kinds " << i << " and " << j;
    }

    // While the tiles are dragged their outline is drawn inverted (white on black)
    // where they go; the release draws them there in yellow and black.
    input("mousemove " + at(200, 160) + " sleep 0.05 mousedown 1 sleep 0.05 mousemove " + at(210, 180) +
          " sleep 0.05 mousemove " + at(220, 200) + " sleep 0.3");
    const ScreenArea dragging = screenArea(frameX + 250, frameY + 150, 20, 40);
    input("mouseup 1 sleep 0.6");
    const ScreenArea released = screenArea(frameX + 250, frameY + 150, 20, 40);
    ASSERT_TRUE(dragging.read && released.read);
    bool inverted = false, drawn = false;
    for (int32_t y = 160; y <= 176; ++y) {
        inverted = inverted || dragging.at(frameX + 260, frameY + y) == white;
        drawn = drawn || released.at(frameX + 260, frameY + y) == yellow;
        EXPECT_NE(released.at(frameX + 260, frameY + y), white) << "the inverted outline stayed at " << y;
    }
    EXPECT_TRUE(inverted) << "no inverted outline during the drag";
    EXPECT_TRUE(drawn) << "no outline where the drag ended";

    // The View menu's items take the safe frames and the path away at once.
    PostMessageA(editor, WM_COMMAND, commandShowTvSafe, 0);
    PostMessageA(editor, WM_COMMAND, commandShowMotionPath, 0);
    EXPECT_TRUE(guitest::pumpUntil([&] { return screenPixel(frameX + 30, frameY + 240) == black; }, 5000))
        << "the action-safe frame stayed";
    const ScreenArea plain = screenArea(frameX, frameY, stageWidth, stageHeight);
    EXPECT_EQ(plain.at(frameX + 61, frameY + 240), black);
    EXPECT_FALSE(plain.holds(frameX + 420, frameY + 300, 3, red)) << "the path stayed";
    EXPECT_EQ(plain.at(frameX, frameY + 240), white) << "the frame's outline went too";
    PostMessageA(editor, WM_COMMAND, commandShowTvSafe, 0);
    PostMessageA(editor, WM_COMMAND, commandShowMotionPath, 0);
    EXPECT_TRUE(guitest::pumpUntil([&] { return screenPixel(frameX + 30, frameY + 240) == white; }, 5000))
        << "the action-safe frame did not come back";

    // The locked ring made current (Page Down is the next-picture key): the stage
    // shows only the rendered frame, without outline, safe frames, path or bevel.
    input("key Next sleep 0.2 key Next sleep 0.2 key Next sleep 0.6");
    const ScreenArea locked = screenArea(frameX - 2, frameY - 2, stageWidth + 4, stageHeight + 4);
    ASSERT_TRUE(locked.read);
    guitest::takeScreenshot("stage_locked_current");
    EXPECT_EQ(locked.at(frameX, frameY + 240), black);
    EXPECT_EQ(locked.at(frameX + 30, frameY + 240), black);
    EXPECT_EQ(locked.at(frameX + 61, frameY + 240), black);
    EXPECT_EQ(locked.at(frameX + stageWidth, frameY + 240), RGB(192, 192, 192)) << "the bevel stayed";
    EXPECT_FALSE(locked.holds(frameX + 420, frameY + 300, 3, red)) << "a path is drawn for a locked picture";
    // The locked ring takes neither the gauge, nor a key's move, nor a stored key.
    drag({at(50, stageHeight + 10), at(60, stageHeight + 10)});
    input("key Right sleep 0.05 key Return sleep 0.3");
    applyAndRead();
    expectUnchanged(3);
}

TEST_F(StageSession, AShowWithoutPicturesOffersNothingToEdit) {
    withoutPictures = true;
    hostArguments = " --source black";
    open("[Trundlewick]\r\nAutoAddKey=1\r\nShowCameraPath=1\r\nShowTVSafe=1\r\nScale=100\r\n");
    // Drags, the gauge, the keys, the add-key button and a right click find nothing.
    drag({at(320, 240), at(340, 250), at(360, 260)});
    drag({at(0, 0), at(20, 10)});
    drag({at(50, stageHeight + 10), at(60, stageHeight + 10)});
    input("key Right sleep 0.05 key Prior sleep 0.05 key Next sleep 0.05 key Return sleep 0.2");
    const Rect addKey = screenRect(addKeyButton());
    input("mousemove " + std::to_string(addKey.left + 9) + " " + std::to_string(addKey.top + 9) +
          " sleep 0.05 click 1 sleep 0.6 mousemove " + at(320, 240) + " sleep 0.05 click 3 sleep 0.6");
    const ScreenArea area = screenArea(frameX - 2, frameY - 2, stageWidth + 4, stageHeight + 4);
    ASSERT_TRUE(area.read);
    guitest::takeScreenshot("stage_without_pictures");
    // No outline of a picture that does not exist, and no aids for it.
    for (int32_t x = 300; x <= 340; ++x) EXPECT_EQ(area.at(frameX + x, frameY + 240), RGB(0, 0, 0)) << "at " << x;
    EXPECT_EQ(area.at(frameX + 30, frameY + 240), RGB(0, 0, 0));
    applyAndRead();
    EXPECT_EQ(engine->pictureCount, 0);
}

TEST_F(StageSession, ExpandingTheTimelineShortensTheStageAndKeepsItsEdits) {
    open(pathAndSafeFrames);
    // Two stage pixels right by the keys, not stored yet.
    input("key Right sleep 0.05 key Right sleep 0.2");
    RECT before;
    GetWindowRect(stage, &before);
    RECT line;
    GetWindowRect(timeline, &line);
    RECT client;
    GetClientRect(editor, &client);
    POINT bottom = {0, client.bottom};
    ClientToScreen(editor, &bottom);
    const std::string expand = std::to_string(line.left - 14) + " " + std::to_string(bottom.y - 22);
    // Expanded, the timeline shows the four rows: the stage ends 15 x 4 + 54 pixels
    // above the editor's lower edge instead of 84, so 30 higher.
    input("mousemove " + expand + " sleep 0.05 click 1 sleep 0.6");
    RECT expanded = before;
    EXPECT_TRUE(guitest::pumpUntil(
        [&] {
            GetWindowRect(stage, &expanded);
            return expanded.bottom != before.bottom;
        },
        5000))
        << "the stage kept its height";
    EXPECT_EQ(expanded.bottom, before.bottom - 30);
    EXPECT_EQ(expanded.top, before.top);
    guitest::takeScreenshot("stage_timeline_expanded");
    // Collapsed again, the stage is as tall as before.
    input("mousemove " + expand + " sleep 0.05 click 1 sleep 0.6");
    RECT collapsed = expanded;
    EXPECT_TRUE(guitest::pumpUntil(
        [&] {
            GetWindowRect(stage, &collapsed);
            return collapsed.bottom == before.bottom;
        },
        5000))
        << "the stage did not grow back";
    // The repaints kept the working state: Enter stores the moved tiles.
    input("key Return sleep 0.3");
    applyAndRead();
    expectKey(0, 0, 0, 202, 160, 96, 64, 0);
    expectKey(0, 1, 100, 420, 300, 120, 80, 0);
}

TEST_F(StageSession, KeysReachTheEditorFirstAndChangeThePictureCurrentWhenTheyCame) {
    open("[Trundlewick]\r\nAutoAddKey=0\r\nShowCameraPath=0\r\nShowTVSafe=0\r\nScale=100\r\n");
    // With the sun current, Page Up selects the previous picture (the editor's key)
    // and then enlarges the sun, which was current when the key came.
    shiftClick(at(480, 120));
    input("key Prior sleep 0.3");
    // The sun picked again keeps its enlarged working state; the characters of the
    // arrow keys' codes move it: "(" down twice, "%" left. The add-key button stores it.
    shiftClick(at(480, 120));
    input("type '((%'");
    const Rect addKey = screenRect(addKeyButton());
    input("sleep 0.3 mousemove " + std::to_string(addKey.left + 9) + " " + std::to_string(addKey.top + 9) +
          " sleep 0.05 click 1 sleep 0.3");
    applyAndRead();
    expectUnchanged(0);
    expectKey(1, 0, 0, 479, 122, 97, 97, 30);
    ASSERT_EQ(engine->keyCounts[1], 1);
    expectUnchanged(2);
}

TEST_F(StageSession, AtHalfZoomTheStageHalvesTheFrameAndDragsGoTwiceAsFar) {
    zoom = 0.5f;
    open("[Trundlewick]\r\nAutoAddKey=1\r\nShowCameraPath=1\r\nShowTVSafe=1\r\nScale=50\r\n");
    // The tiles' centre, stage (200, 160), lies at (100, 80) in the halved frame; a drag
    // of (20, 10) view pixels moves it (40, 20) stage pixels, a key one stage pixel.
    drag({at(100, 80), at(110, 85), at(120, 90)});
    guitest::takeScreenshot("stage_zoom_half");
    input("key Right sleep 0.05 key Return sleep 0.2");
    // The halved frame's action-safe frame is inset by 15 and 11 pixels.
    const ScreenArea area = screenArea(frameX, frameY, stageWidth / 2, stageHeight / 2);
    ASSERT_TRUE(area.read);
    EXPECT_EQ(area.at(frameX + 15, frameY + 120), white);
    EXPECT_EQ(area.at(frameX + 160, frameY + 11), white);
    applyAndRead();
    expectKey(0, 0, 0, 241, 180, 96, 64, 0);
    expectKey(0, 1, 100, 420, 300, 120, 80, 0);
}

TEST_F(StageSession, WithoutSettingsTheStageStartsPlain) {
    hostArguments = " --source black";
    open(nullptr);  // the frame's outline is found where zoom 1 places it
    const ScreenArea area = screenArea(frameX, frameY, stageWidth, stageHeight);
    ASSERT_TRUE(area.read);
    EXPECT_EQ(area.at(frameX + 30, frameY + 240), RGB(0, 0, 0)) << "safe frames without the setting";
    EXPECT_EQ(area.at(frameX + 61, frameY + 240), RGB(0, 0, 0));
    EXPECT_FALSE(area.holds(frameX + 420, frameY + 300, 3, RGB(255, 0, 0))) << "a motion path without the setting";
}

TEST_F(StageSession, AClickOnAPathDotGoesToThatKey) {
    open(pathAndSafeFrames);
    // The tiles' second key lies at (420, 300), frame 100: clicking its dot makes 100
    // the current frame, where the Right key and Enter change that key.
    input("mousemove " + at(421, 301) + " sleep 0.05 click 1 sleep 0.6 key Right sleep 0.05 key Return");
    applyAndRead();
    expectKey(0, 0, 0, 200, 160, 96, 64, 0);
    expectKey(0, 1, 100, 421, 300, 120, 80, 0);
}

TEST_F(StageSession, ARightClickOnAHandleOpensTheKeyOptions) {
    open(pathAndSafeFrames);
    // The options panel is drawn into the stage 150 pixels left of the click and 30
    // below it (in the frame's coordinates), its title bar black on the grey.
    auto panelTitle = [this](int32_t fx, int32_t fy) {
        const int32_t left = fx + 100 - 250 > 8 ? fx + 100 - 250 : 8;
        return screenPixel(clientX + left + 10, clientY + fy + 30 + 14);
    };
    // The tiles moved three pixels by the keys, not stored; a right click on its
    // bottom right corner opens the options for that state, and Enter confirms them:
    // the state is stored as the key.
    input("key Right sleep 0.05 key Right sleep 0.05 key Right sleep 0.1 mousemove " + at(251, 192) +
          " sleep 0.05 click 3");
    ASSERT_TRUE(guitest::pumpUntil([&] { return panelTitle(251, 192) == RGB(0, 0, 0); }, 5000)) << "no options";
    guitest::takeScreenshot("stage_key_options");
    input("key Return sleep 0.6");
    // The star, picked and moved two pixels, its options cancelled with Esc: nothing
    // is stored.
    shiftClick(at(320, 360));
    input("key Right sleep 0.05 key Right sleep 0.1 mousemove " + at(362, 400) + " sleep 0.05 click 3");
    ASSERT_TRUE(guitest::pumpUntil([&] { return panelTitle(362, 400) == RGB(0, 0, 0); }, 5000)) << "no options";
    input("key Escape sleep 0.6");
    applyAndRead();
    expectKey(0, 0, 0, 203, 160, 96, 64, 0);
    expectUnchanged(2);
}

TEST_F(StageSession, AQuitDuringPlaybackEndsTheRun) {
    length = 9000;  // five minutes of playback
    open(pathAndSafeFrames);
    input("key 0");
    ASSERT_TRUE(guitest::pumpUntil([&] { return buttonSymbol(2) == litGreen; }, 5000)) << "0 did not play";
    // The thread's quit (as the editor's apply posts it) stops playback, and the run
    // ends with it, long before playback would have reached the end.
    ASSERT_TRUE(PostThreadMessageA(threadId, WM_QUIT, 0, 0));
    ASSERT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0) << "the quit did not end playback and the run";
    std::ifstream in(appliedFile, std::ios::binary);
    std::vector<uint8_t> block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(readShow(block.data(), int32_t(block.size()), false)) << "the quit did not apply the show";
    for (int32_t p = 0; p < 4; ++p) expectUnchanged(p);
}

TEST_F(StageSession, AtZoomTwoTheScrolledStageReactsWhereItDraws) {
    zoom = 2.0f;
    open("[Trundlewick]\r\nAutoAddKey=1\r\nShowCameraPath=1\r\nShowTVSafe=0\r\nScale=200\r\n");
    // One line (60 pixels) right and one down with the scroll bars' arrows.
    RECT view;
    GetWindowRect(stage, &view);
    const int32_t bar = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CXHSCROLL);
    const std::string right = std::to_string(view.right - 1 - bar - arrow / 2) + " " +
                              std::to_string(view.bottom - 1 - GetSystemMetrics(SM_CYHSCROLL) / 2);
    const std::string down = std::to_string(view.right - 1 - bar / 2) + " " +
                             std::to_string(view.bottom - 1 - GetSystemMetrics(SM_CYHSCROLL) -
                                            GetSystemMetrics(SM_CYVSCROLL) / 2);
    input("mousemove " + right + " sleep 0.05 click 1 sleep 0.6 mousemove " + down +
          " sleep 0.05 click 1 sleep 0.6");
    // The sun's centre, stage (480, 120), is drawn at content (960, 240): client
    // (900, 180) now. Shift-click picks it there; a drag of (40, 20) view pixels
    // moves it by (20, 10) stage pixels.
    auto client = [this](int32_t x, int32_t y) { return std::to_string(clientX + x) + " " + std::to_string(clientY + y); };
    shiftClick(client(900, 180));
    drag({client(901, 181), client(921, 191), client(941, 201)});
    guitest::takeScreenshot("stage_zoom2_scrolled");
    applyAndRead();
    expectUnchanged(0);
    expectKey(1, 0, 0, 500, 130, 96, 96, 30);
}

}  // namespace
