// Whole sessions with the editor as a person works it, through the built plug-in's
// Setup, with real pointer and key input:
// - a show built from nothing: pictures loaded through the file dialog, placed,
//   sized and turned with the pointer, keyed at three frames, an ease chosen in the
//   key options, a blur and a tint brush with their strength, saved and applied; then
//   rendered three ways (the command-line tool from the saved file, Execute through
//   hostsim from the applied block, and the tool from the same show written as JSON
//   by hand), which must give the same frames;
// - a show made by the tool: rows reordered in the timeline, Undo twice, quit without
//   applying: the host's block stays as it was;
// - a show whose picture file has gone: the no-picture sign, then the advanced
//   options' alternative folder finds the picture, and apply hands it back.
// Screenshots of each step are kept under build/win32/screenshots/session-*/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/colour_layout.h"
#include "editor/editor_commands.h"
#include "editor/keyframe_values.h"
#include "editor_kit.h"
#include "tests/picture_fixtures.h"

namespace {

using editorkit::Bytes;
using editorkit::EditorSession;
using editorkit::EditorWindows;

// A screenshot of a session's step in screenshots/session-NAME/, once the editor is
// back in its loop; with a panel open (a nested loop) at once.
void step(const EditorWindows& windows, const std::string& session, const std::string& name,
          bool panelOpen = false) {
    if (!panelOpen) windows.idle();
    const std::string folder = guitest::programFolder() + "..\\screenshots\\session-" + session;
    CreateDirectoryA((guitest::programFolder() + "..\\screenshots").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    guitest::takeScreenshot("session-" + session + "\\" + name);
}

// Runs a Windows program of the build beside the test and waits for it; its exit
// code, or -1 when it did not end within timeoutMs.
int32_t runProgram(const std::string& commandLine, int timeoutMs = 60000) {
    std::string line = commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, DWORD(timeoutMs)) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return int32_t(code);
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// The colours of a BMP file's pixels (24 or 32 bits, rows as stored, without the
// alpha byte or the row padding), with its size.
bool bmpPixels(const std::string& path, int32_t& width, int32_t& height, Bytes& colours) {
    Bytes file;
    if (!editorkit::readBytes(path, file) || file.size() < 54) return false;
    auto u32 = [&](size_t at) { return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 |
                                       uint32_t(file[at + 2]) << 16 | uint32_t(file[at + 3]) << 24; };
    const uint32_t offset = u32(10), depth = uint32_t(file[28]) | uint32_t(file[29]) << 8;
    width = int32_t(u32(18));
    height = int32_t(u32(22));
    if (height < 0) height = -height;
    if (depth != 24 && depth != 32) return false;
    const size_t step = depth / 8, rowBytes = (size_t(width) * step + 3) & ~size_t(3);
    if (offset + rowBytes * size_t(height) > file.size()) return false;
    colours.clear();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = file.data() + offset + size_t(y) * rowBytes + size_t(x) * step;
            colours.insert(colours.end(), p, p + 3);
        }
    return true;
}

std::string jsonPath(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

struct Key {
    int32_t frame;
    float x, y, width, height, rotation;
};

class EditorSessions : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        folder = fixtures::temporaryFolder("trundlewick-sessions");
        editorkit::removeSettings();
    }
    std::string picture(const char* name, int32_t w, int32_t h, fixtures::Pixel colour) {
        const std::string path = folder + name;
        fixtures::writeFile(path, fixtures::solidBmp(w, h, colour));
        return path;
    }
    // A background with detail, so that a blur or a tint shows wherever it acts.
    std::string checkerBackground() {
        const std::string path = folder + "background.bmp";
        fixtures::writeFile(path, fixtures::bmpFile(320, 240, 24, [](int32_t x, int32_t y) {
                                return ((x / 6) + (y / 6)) % 2 ? fixtures::Pixel{40, 90, 200, 255}
                                                               : fixtures::Pixel{230, 220, 30, 255};
                            }));
        return path;
    }
    // The frame on the stage, in the stage's client coordinates: the white outline
    // that the light grey surround holds.
    static RECT frameOnStage(HWND stage) {
        const RECT client = EditorWindows::clientRect(stage);
        RECT frame = {-1, -1, -1, -1};
        const int midY = client.bottom / 2 - 60, midX = client.right / 2;
        const auto surround = [](COLORREF c) { return c == RGB(192, 192, 192); };
        for (int x = 0; x < client.right && frame.left < 0; ++x)
            if (!surround(EditorWindows::pixel(stage, x, midY))) frame.left = x;
        for (int y = 0; y < client.bottom && frame.top < 0; ++y)
            if (!surround(EditorWindows::pixel(stage, midX, y))) frame.top = y;
        return frame;
    }
    // The x of the timeline's red current-time line: the column with the most pure
    // red pixels; -1 when there is none.
    static int timeLineX(HWND timeline) {
        const RECT client = EditorWindows::clientRect(timeline);
        int best = -1, most = 4;
        for (int x = 0; x < client.right; ++x) {
            int red = 0;
            for (int y = 0; y < client.bottom; y += 2) red += EditorWindows::pixel(timeline, x, y) == RGB(255, 0, 0);
            if (red > most) most = red, best = x;
        }
        return best;
    }
    // Whether a panel stands at (x, y) of the stage: its black title bar and its grey
    // body below.
    static bool panelAt(HWND stage, int x, int y) {
        return EditorWindows::pixel(stage, x + 10, y + 10) == RGB(0, 0, 0) &&
               EditorWindows::pixel(stage, x + 3, y + 30) == RGB(192, 192, 192);
    }
    std::string folder;
};

// The client y of a row's middle in the timeline (0 the first row).
int rowY(int row) { return 22 + 15 * row; }

// The expand button beside the timeline, clicked; true when the timeline grew.
bool expandTimeline(EditorSession& session) {
    RECT before;
    GetWindowRect(session.timeline, &before);
    POINT corner = {before.left, before.top};
    ScreenToClient(session.editor, &corner);
    const int b = EditorWindows::clientRect(session.editor).bottom;
    if (!session.clickAt(session.editor, corner.x - 14, b - 22)) return false;
    return editorkit::waitFor(
        [&] {
            RECT now;
            GetWindowRect(session.timeline, &now);
            return now.top < before.top;
        },
        3000);
}

// Save Show, the save dialog answered with the file; the title then names the show.
void saveShowAs(EditorSession& session, const std::string& file, const std::string& title) {
    gui::DialogWatcher watcher(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, file.c_str()); });
    ASSERT_TRUE(session.command(commandSaveShow));
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    ASSERT_TRUE(editorkit::waitFor([&] { return session.title() == title; }, 3000)) << session.title();
}

TEST_F(EditorSessions, AShowBuiltFromNothingRendersAsItsHandWrittenTwin) {
    const std::string blue = picture("blue.bmp", 120, 60, fixtures::Pixel{255, 0, 0, 255});
    const std::string green = picture("green.bmp", 80, 80, fixtures::Pixel{0, 255, 0, 255});
    const std::string red = picture("red.bmp", 100, 80, fixtures::Pixel{0, 0, 255, 255});
    const std::string saved = folder + "built.twk";
    EditorSession session;
    ASSERT_TRUE(session.open(nullptr, 60)) << session.problem;
    step(session, "build", "1-empty");

    // Three pictures through Ctrl+L and the open dialog. Each new one is brought to
    // the front, the former first picture taking its place: red, green, blue give
    // blue, red, green.
    ASSERT_TRUE(session.focusEditor());
    for (const std::string& file : {red, green, blue}) {
        gui::DialogWatcher watcher(session.thread(), [&](HWND dialog) { gui::chooseName(dialog, file.c_str()); });
        ASSERT_TRUE(session.typeKeys("ctrl+l"));
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << "no open dialog for " << file << "\n" << watcher.screen;
        ASSERT_TRUE(watcher.stayedOpen.empty()) << watcher.stayedOpen;
    }
    step(session, "build", "2-loaded");

    // The blue picture (120 x 60, first) starts at the stage's centre. Frame 0: moved
    // to 200, 150. Frame 15: moved to 440, 150 and sized by its lower right corner to
    // 180 wide (its height follows its image: 90). Frame 30: turned by its first
    // corner 60 pixels to the right, 30 degrees. Auto-Add Keys stores each.
    ASSERT_TRUE(editorkit::waitFor([&] { return frameOnStage(session.stage).left >= 0; }, 3000));
    const RECT f = frameOnStage(session.stage);
    const auto at = [&](int x, int y) { return POINT{f.left + x, f.top + y}; };
    auto drag = [&](POINT a, POINT b) { return session.dragFrom(session.stage, a.x, a.y, b.x, b.y); };
    ASSERT_TRUE(drag(at(320, 240), at(200, 150)));
    step(session, "build", "3-frame0-moved");
    std::string steps;
    for (int i = 0; i < 15; ++i) steps += "plus ";
    ASSERT_TRUE(session.typeKeys(steps));
    ASSERT_TRUE(drag(at(200, 150), at(440, 150)));
    ASSERT_TRUE(drag(at(500, 180), at(530, 195)));
    step(session, "build", "4-frame15-sized");

    // The key at frame 15 stands under the timeline's current-time line: a right
    // click there opens its options over the stage; "Out" and OK give it that ease.
    int lineX = -1;
    ASSERT_TRUE(editorkit::waitFor([&] { return (lineX = timeLineX(session.timeline)) >= 0; }, 3000));
    ASSERT_TRUE(session.clickAt(session.timeline, lineX, rowY(0), "click 3"));
    RECT stageWindow, timelineWindow;
    GetWindowRect(session.stage, &stageWindow);
    GetWindowRect(session.timeline, &timelineWindow);
    const int panelLeft = keyframeDialogLeft(lineX + int(timelineWindow.left - stageWindow.left));
    const int panelTop = int(stageWindow.bottom - stageWindow.top) - 340;
    ASSERT_TRUE(editorkit::waitFor([&] { return panelAt(session.stage, panelLeft, panelTop); }, 3000))
        << session.describe("session-build-key-options");
    std::vector<std::string> labels;
    {
        KeyframeForm form;
        fillKeyframeForm(form, KeyFrame{}, 0);
        for (const ItemCell& label : form.labels) labels.push_back(label);
    }
    const int valueColumn = panelLeft + editorkit::panelLabelWidth(labels);
    const auto itemY = [&](int item) { return panelTop + 36 + 20 * item + 8; };
    constexpr int itemOut = itemNone - 1;
    ASSERT_TRUE(session.clickAt(session.stage, valueColumn + 22, itemY(itemOut)));
    step(session, "build", "5-key-options-out", true);
    ASSERT_TRUE(session.clickAt(session.stage, valueColumn + 40, itemY(keyframeItemCount)));  // OK
    ASSERT_TRUE(editorkit::waitFor([&] { return !panelAt(session.stage, panelLeft, panelTop); }, 3000))
        << session.describe("session-build-key-options-ok");

    // The right click also took the current frame to where it was made: Home and
    // thirty frames on reach frame 30.
    ASSERT_TRUE(session.typeKeys("Home " + steps + steps));
    ASSERT_TRUE(drag(at(350, 105), at(410, 105)));
    step(session, "build", "6-frame30-turned");

    // The red picture blurs and the green one tints, with a hue from the chooser's
    // ramp; each gets its strength from the gauge under the frame's left end, which
    // stores a key at frame 30.
    const int gaugeY = f.top + 480 + 8;
    const int gaugeTo = 40;
    ASSERT_TRUE(session.typeKeys("Next"));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandNormalImage); }, 3000));
    ASSERT_TRUE(session.command(commandBlurBrush));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandBlurBrush); }, 3000));
    ASSERT_TRUE(session.dragFrom(session.stage, f.left + 5, gaugeY, f.left + gaugeTo, gaugeY));
    ASSERT_TRUE(session.typeKeys("Next"));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandNormalImage); }, 3000));
    ASSERT_TRUE(session.command(commandTintBrush));
    const ColourChooserLayout chooser{50, 50};
    const Rect hue = chooser.rampSwatch(20, true);
    const Rect ok = chooser.okButton();
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandTintBrush); }, 1000) ||
                editorkit::waitFor([&] { return EditorWindows::pixel(session.stage, ok.left + 2, ok.top + 2) !=
                                                 EditorWindows::pixel(session.stage, 10, 10); }, 3000));
    step(session, "build", "7-tint-chooser", true);
    ASSERT_TRUE(session.clickAt(session.stage, (hue.left + hue.right) / 2, (hue.top + hue.bottom) / 2));
    ASSERT_TRUE(session.clickAt(session.stage, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandTintBrush); }, 3000))
        << session.describe("session-build-tint");
    ASSERT_TRUE(session.dragFrom(session.stage, f.left + 5, gaugeY, f.left + gaugeTo, gaugeY));
    ASSERT_TRUE(session.command(commandShowMotionPath));
    ASSERT_TRUE(session.command(commandShowTvSafe));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandShowTvSafe); }, 3000));
    step(session, "build", "8-brushes");
    // Back to the first picture: its outline, its path with a ring at each key and
    // the safe frames, as the guide shows the editor.
    ASSERT_TRUE(session.typeKeys("Prior Prior"));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandNormalImage); }, 3000));
    step(session, "build", "9-overview");

    // Saved through the save dialog, then applied with Ctrl+Q.
    ASSERT_NO_FATAL_FAILURE(saveShowAs(session, saved, "Quenthaven Trundlewick - built"));
    ASSERT_TRUE(session.typeKeys("ctrl+q"));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("session-build-apply");

    // The applied show holds what the gestures made, exactly: the gauge reads 1.3
    // per pixel from the frame's left edge.
    const float strength = float(int32_t(double(gaugeTo) * double(1.3f)));
    const Bytes block = session.block();
    const editorkit::ReadShow applied = editorkit::readStoredShow(block);
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.pictureCount, 3);
    struct Key {
        int32_t frame;
        float x, y, width, height, rotation, amount, ease;
    };
    const std::vector<std::vector<Key>> expected = {
        {{0, 200, 150, 120, 60, 0, 0, 0}, {15, 440, 150, 180, 90, 0, 0, 3000}, {30, 440, 150, 180, 90, 30, 0, 0}},
        {{0, 320, 240, 100, 80, 0, 0, 0}, {30, 320, 240, 100, 80, 0, strength, 0}},
        {{0, 320, 240, 80, 80, 0, 0, 0}, {30, 320, 240, 80, 80, 0, strength, 0}},
    };
    for (size_t p = 0; p < expected.size(); ++p) {
        ASSERT_EQ(applied.keys[p].size(), expected[p].size()) << "picture " << p;
        for (size_t k = 0; k < expected[p].size(); ++k) {
            const KeyFrame& got = applied.keys[p][k];
            const Key& want = expected[p][k];
            SCOPED_TRACE("picture " + std::to_string(p) + " key " + std::to_string(k));
            EXPECT_EQ(got.frame, want.frame);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_EQ(got.rotation, want.rotation);
            EXPECT_EQ(got.amount, want.amount);
            EXPECT_EQ(got.ease, want.ease);
        }
    }
    EXPECT_EQ(applied.effects, (std::vector<int32_t>{0, 1000, 5000}));
    Bytes file;
    ASSERT_TRUE(editorkit::readBytes(saved, file));
    const editorkit::ReadShow fromFile = editorkit::readStoredShow(file);
    ASSERT_EQ(fromFile.pictureCount, 3);
    for (size_t p = 0; p < 3; ++p) EXPECT_EQ(fromFile.keys[p].size(), expected[p].size()) << p;

    // The same show by hand, as JSON, built by the tool.
    uint32_t tint = 0;
    {
        ShowEngine* kept = showEngine;
        ShowEngine engine;
        showEngine = &engine;
        ASSERT_TRUE(readShow(block.data(), int32_t(block.size()), false));
        tint = engine.tintColors[2];
        showEngine = kept;
    }
    EXPECT_NE(tint, 255u) << "the chooser's hue was not taken";
    const std::string files[] = {blue, red, green};
    const char* effects[] = {"normal", "blur", "tint"};
    std::string json = "{\"length\": 60, \"aspect\": \"4:3\", \"videoColors\": true, \"softEdges\": true,"
                       " \"pictures\": [\n";
    for (size_t p = 0; p < 3; ++p) {
        json += std::string(p ? ",\n" : "") + "{\"file\": \"" + jsonPath(files[p]) + "\", \"effect\": \"" +
                effects[p] + "\"" + (p == 2 ? ", \"tint\": " + std::to_string(tint) : std::string()) +
                ", \"keys\": [";
        for (size_t k = 0; k < expected[p].size(); ++k) {
            const Key& key = expected[p][k];
            char text[300];
            std::snprintf(text, sizeof text,
                          "%s{\"frame\": %d, \"x\": %g, \"y\": %g, \"width\": %g, \"height\": %g, \"rotation\": %g,"
                          " \"amount\": %g, \"ease\": %g}",
                          k ? ", " : "", key.frame, key.x, key.y, key.width, key.height, key.rotation, key.amount,
                          key.ease);
            json += text;
        }
        json += "]}";
    }
    json += "]}\n";
    const std::string jsonFile = folder + "twin.json", twin = folder + "twin.twk";
    ASSERT_TRUE(editorkit::writeBytes(jsonFile, Bytes(json.begin(), json.end())));
    const std::string tool = quoted(guitest::programFolder() + "trundlewick.exe");
    ASSERT_EQ(runProgram(tool + " build " + quoted(jsonFile) + " -o " + quoted(twin)), 0) << json;

    // Rendered three ways over the same background: the frames are the same, at the
    // keys and between them, where the ease and the brushes' strength tell (hostsim
    // writes its own kind of picture file, so its pixels are compared).
    const std::string background = checkerBackground();
    const std::string appliedFile = folder + "applied.twk";
    ASSERT_TRUE(editorkit::writeBytes(appliedFile, block));
    struct Render {
        const char* name;
        std::string command;
    };
    const std::string common = " --background " + quoted(background) + " --frames 0:30 --length 60 --rate 2997/100 --quiet";
    const Render renders[] = {
        {"tool-saved", tool + " render " + quoted(saved) + " -o " + quoted(folder + "tool-saved") + common},
        {"tool-twin", tool + " render " + quoted(twin) + " -o " + quoted(folder + "tool-twin") + common},
        {"hostsim-applied", quoted(guitest::programFolder() + "hostsim.exe") +
                                " --timebase 2997/100 --frames 0:30 --total 60 --source " + quoted(background) +
                                " --block " + quoted(appliedFile) + " --out " + quoted(folder + "hostsim-applied") +
                                " --quiet"},
    };
    for (const Render& r : renders) {
        CreateDirectoryA((folder + r.name).c_str(), nullptr);
        ASSERT_EQ(runProgram(r.command), 0) << r.command;
    }
    Bytes plain;
    for (int frame : {0, 7, 15, 22, 30}) {
        char name[32];
        std::snprintf(name, sizeof name, "\\frame_%05d.bmp", frame);
        int32_t w0 = 0, h0 = 0;
        Bytes reference;
        ASSERT_TRUE(bmpPixels(folder + "tool-twin" + name, w0, h0, reference)) << name;
        for (const char* other : {"tool-saved", "hostsim-applied"}) {
            int32_t w = 0, h = 0;
            Bytes pixels;
            ASSERT_TRUE(bmpPixels(folder + other + name, w, h, pixels)) << other << name;
            EXPECT_EQ(w, w0);
            EXPECT_EQ(h, h0);
            EXPECT_TRUE(pixels == reference) << other << name << " differs from the hand-written show's frame";
        }
        // The tool writes both files the same way: they are the same to the byte.
        Bytes twinFile, savedFile;
        ASSERT_TRUE(editorkit::readBytes(folder + "tool-twin" + name, twinFile));
        ASSERT_TRUE(editorkit::readBytes(folder + "tool-saved" + name, savedFile));
        EXPECT_TRUE(twinFile == savedFile) << name;
        if (frame == 30) plain = reference;
    }
    // The brushes act at frame 30: under the middle (where only the red and green
    // pictures stand) the frame is not the background.
    int32_t bw = 0, bh = 0;
    Bytes under;
    ASSERT_TRUE(bmpPixels(background, bw, bh, under));
    ASSERT_EQ(under.size(), plain.size());
    const size_t middle = (size_t(bh / 2) * size_t(bw) + size_t(bw / 2)) * 3;
    EXPECT_FALSE(std::equal(under.begin() + long(middle) - 30, under.begin() + long(middle) + 30,
                            plain.begin() + long(middle) - 30))
        << "the brushes left the middle as it was";
}

// A show made by the tool, three rows reordered in the expanded timeline around two
// key drags, Undo twice, then saved: a row move renumbers the pictures and empties
// the undo journal, so the first Undo takes back only the drag after the move and
// the second finds nothing to take back. Quitting without applying leaves the host's
// block as it was.
TEST_F(EditorSessions, RowsReorderedAndUndoneThenQuitLeaveTheBlock) {
    const std::string files[] = {picture("one.bmp", 60, 40, fixtures::Pixel{255, 0, 0, 255}),
                                 picture("two.bmp", 60, 40, fixtures::Pixel{0, 255, 0, 255}),
                                 picture("three.bmp", 60, 40, fixtures::Pixel{0, 0, 255, 255})};
    std::string json = "{\"length\": 300, \"pictures\": [";
    for (int p = 0; p < 3; ++p) {
        char keys[300];
        std::snprintf(keys, sizeof keys,
                      "{\"frame\": 0, \"x\": %d, \"y\": 200, \"width\": 60, \"height\": 40, \"rotation\": 0,"
                      " \"amount\": 0}, {\"frame\": 30, \"x\": %d, \"y\": 300, \"width\": 60, \"height\": 40,"
                      " \"rotation\": 0, \"amount\": 0}",
                      100 + 100 * p, 150 + 100 * p);
        json += std::string(p ? ", " : "") + "{\"file\": \"" + jsonPath(files[p]) + "\", \"keys\": [" + keys + "]}";
    }
    json += "]}";
    const std::string jsonFile = folder + "rows.json", built = folder + "rows.twk", saved = folder + "rows-saved.twk";
    ASSERT_TRUE(editorkit::writeBytes(jsonFile, Bytes(json.begin(), json.end())));
    ASSERT_EQ(runProgram(quoted(guitest::programFolder() + "trundlewick.exe") + " build " + quoted(jsonFile) +
                         " -o " + quoted(built)),
              0)
        << json;
    Bytes given;
    ASSERT_TRUE(editorkit::readBytes(built, given));
    ASSERT_EQ(editorkit::readStoredShow(given).pictureCount, 3) << json;

    EditorSession session;
    ASSERT_TRUE(session.open(&given, 300)) << session.problem;
    step(session, "rows", "1-open");
    ASSERT_TRUE(expandTimeline(session)) << session.describe("session-rows-expand");
    step(session, "rows", "2-expanded");

    // Home, then Tab: the first picture's key at frame 30, whose mark is dragged 40
    // pixels later.
    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(session.typeKeys("Home Tab"));
    int lineX = -1;
    ASSERT_TRUE(editorkit::waitFor([&] { return (lineX = timeLineX(session.timeline)) > 20; }, 3000))
        << session.describe("session-rows-tab");
    ASSERT_TRUE(session.dragFrom(session.timeline, lineX, rowY(0), lineX + 40, rowY(0)));
    step(session, "rows", "3-key-dragged");
    // The first key of the third row dropped on the first row: the third picture
    // comes right after the first.
    ASSERT_TRUE(session.dragFrom(session.timeline, 6, rowY(2), 6, rowY(0)));
    step(session, "rows", "4-row-moved");
    // The second row (the third picture now) chosen with a click on its empty part,
    // its key at frame 30 dragged 30 pixels earlier; then Undo twice.
    const auto numberBesideTimeline = [&] {
        RECT r;
        GetWindowRect(session.timeline, &r);
        POINT corner = {r.left, r.top};
        ScreenToClient(session.editor, &corner);
        const int b = EditorWindows::clientRect(session.editor).bottom;
        std::vector<COLORREF> pixels;
        for (int y = b - 63; y < b - 49; ++y)
            for (int x = corner.x - 23; x < corner.x - 7; ++x) pixels.push_back(EditorWindows::pixel(session.editor, x, y));
        return pixels;
    };
    const std::vector<COLORREF> numberOne = numberBesideTimeline();
    ASSERT_TRUE(session.clickAt(session.timeline, lineX + 200, rowY(1)));
    // The number beside the timeline follows the choice at once, as a whole paint of
    // the editor draws it.
    std::vector<COLORREF> numberTwo;
    EXPECT_TRUE(editorkit::waitFor([&] { return (numberTwo = numberBesideTimeline()) != numberOne; }, 3000));
    InvalidateRect(session.editor, nullptr, FALSE);
    EXPECT_TRUE(editorkit::waitFor([&] { return numberBesideTimeline() == numberTwo; }, 3000))
        << "the number beside the timeline was not the chosen picture's";
    ASSERT_TRUE(session.dragFrom(session.timeline, lineX, rowY(1), lineX - 30, rowY(1)));
    step(session, "rows", "5-second-drag");
    ASSERT_TRUE(session.typeKeys("ctrl+z ctrl+z"));
    step(session, "rows", "6-undone");

    ASSERT_NO_FATAL_FAILURE(saveShowAs(session, saved, "Quenthaven Trundlewick - rows-saved"));
    // Quit through the File menu with the pointer: its title, then its last item,
    // "Quit - DON'T Apply changes", where the open menu shows them on the screen.
    HMENU bar = GetMenu(session.editor);
    const auto clickMenuItem = [&](HMENU menu, int index) {
        RECT r = {};
        if (!GetMenuItemRect(session.editor, menu, UINT(index), &r)) return false;
        return session.clickAt(GetDesktopWindow(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    ASSERT_TRUE(clickMenuItem(bar, 0));
    ASSERT_TRUE(editorkit::waitFor([] { return IsWindowVisible(FindWindowA("#32768", nullptr)) != 0; }, 3000))
        << session.describe("session-rows-file-menu");
    step(session, "rows", "7-file-menu", true);
    ASSERT_TRUE(clickMenuItem(GetSubMenu(bar, 0), 7));
    ASSERT_EQ(session.waitForEnd(), 1) << session.describe("session-rows-quit");
    EXPECT_EQ(session.block(), given) << "a run that was not applied changed the host's block";

    // The saved show: the pictures in the order one, three, two; the first drag
    // stands (the row move emptied the journal), the one after the move is undone.
    Bytes file;
    ASSERT_TRUE(editorkit::readBytes(saved, file));
    const editorkit::ReadShow shown = editorkit::readStoredShow(file);
    ASSERT_EQ(shown.pictureCount, 3);
    const editorkit::ReadShow before = editorkit::readStoredShow(given);
    const float firstX[] = {before.keys[0][0].x, before.keys[2][0].x, before.keys[1][0].x};
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(shown.keys[p].size(), 2u) << p;
        EXPECT_EQ(shown.keys[p][0].x, firstX[p]) << "picture " << p << " is not where the row move put it";
    }
    EXPECT_GT(shown.keys[0][1].frame, 30) << "the drag before the row move stands";
    EXPECT_EQ(shown.keys[1][1].frame, 30);
    EXPECT_EQ(shown.keys[2][1].frame, 30);
}

// A show whose picture file is no longer where the show says: the stage shows the
// no-picture sign in its place; the advanced options' alternative folder, picked in
// the folder dialog, finds the picture, which the stage then shows; apply hands the
// show back, and the folder is kept for every later run.
TEST_F(EditorSessions, AMissingPictureIsFoundInTheAlternativeFolder) {
    CreateDirectoryA((folder + "moved").c_str(), nullptr);
    const std::string gone = folder + "leaf.bmp", moved = folder + "moved\\leaf.bmp";
    fixtures::writeFile(moved, fixtures::solidBmp(160, 120, fixtures::Pixel{0, 255, 0, 255}));
    DeleteFileA(gone.c_str());
    KeyFrame key{};
    key.x = 320;
    key.y = 240;
    key.width = 160;
    key.height = 120;
    const Bytes given = editorkit::storedShow({editorkit::ShowPicture{gone, {key}}});
    EditorSession session;
    ASSERT_TRUE(session.open(&given, 300)) << session.problem;
    ASSERT_TRUE(editorkit::waitFor([&] { return frameOnStage(session.stage).left >= 0; }, 3000));
    const RECT f = frameOnStage(session.stage);
    // A point of the picture away from its centre's cross: the sign is dark there,
    // the picture green.
    const auto colourThere = [&] { return EditorWindows::pixel(session.stage, f.left + 320 + 60, f.top + 240 + 45); };
    const auto green = [&] {
        const COLORREF c = colourThere();
        return GetGValue(c) > 200 && GetRValue(c) < 60 && GetBValue(c) < 60;
    };
    const COLORREF sign = colourThere();
    EXPECT_TRUE(GetRValue(sign) < 60 && GetGValue(sign) < 60 && GetBValue(sign) < 60)
        << "no no-picture sign where the missing picture stands: " << std::hex << sign;
    step(session, "missing", "1-no-picture-sign");

    ASSERT_TRUE(session.command(commandAdvancedOptions));
    ASSERT_TRUE(editorkit::waitFor([&] { return panelAt(session.stage, 50, 50); }, 3000))
        << session.describe("session-missing-panel");
    step(session, "missing", "2-advanced-options", true);
    const int valueX = 50 + editorkit::panelLabelWidth({"@CFlop Field Order", "@CFlop Top Field",
                                                        "@FAlternative Image Folder", "@CShow Pic Errors",
                                                        "@CVideoSafe Color?", "@CFeather Alpha?"}) + 40;
    const auto rowOf = [](int row) { return 50 + 36 + 20 * row + 8; };
    {
        gui::DialogWatcher watcher(session.thread(), [&](HWND dialog) {
            guitest::takeScreenshot("session-missing\\3-folder-dialog");
            gui::chooseName(dialog, moved.c_str());
        });
        ASSERT_TRUE(session.clickAt(session.stage, valueX, rowOf(2)));
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << "no folder dialog\n" << watcher.screen;
        ASSERT_TRUE(watcher.stayedOpen.empty()) << watcher.stayedOpen;
    }
    ASSERT_TRUE(session.clickAt(session.stage, valueX, rowOf(6)));  // OK
    EXPECT_TRUE(editorkit::waitFor(green, 5000)) << session.describe("session-missing-found");
    step(session, "missing", "4-found");
    ASSERT_TRUE(session.typeKeys("ctrl+q"));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("session-missing-apply");

    // The show keeps the picture's own reference (a reader looks in the folder when
    // the file is not there); the folder is stored for the host's later runs.
    const Bytes block = session.block();
    int32_t count = 0;
    std::string reference;
    {
        ShowEngine* kept = showEngine;
        ShowEngine engine;
        showEngine = &engine;
        const bool read = readShow(block.data(), int32_t(block.size()), false);
        showEngine = kept;
        ASSERT_TRUE(read);
        count = engine.pictureCount;
        reference = engine.pictureFiles[0].name;
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(_stricmp(reference.c_str(), gone.c_str()), 0) << reference;
    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("AltImageFolder=" + folder + "moved\\\r\n"), std::string::npos) << settings;
}

}  // namespace
