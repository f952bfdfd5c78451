// The editor as a person meets it outside the host: hostsim --setup opens it on a
// show file, the menus show the stored preferences, keys and clicks edit the show,
// and what was applied (or not) is read back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor_kit.h"
#include "tests/picture_fixtures.h"
#include "tests/test_keys.h"

namespace {

using editorkit::EditorSession;
using editorkit::EditorWindows;
using editorkit::HostsimSetup;
using editorkit::ShowPicture;

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        folder = fixtures::temporaryFolder("trundlewick-editor-window");
        picture = folder + "red.bmp";
        fixtures::writeFile(picture, fixtures::solidBmp(64, 48, fixtures::Pixel{0, 0, 255, 255}));
        show = folder + "show.twk";
        out = folder + "applied.twk";
        editorkit::removeSettings();
    }
    // A show of one picture with keys at frames 0 and 60, stored as the show file.
    std::vector<ShowPicture> twoKeyShow() {
        return {ShowPicture{picture, {testKey(0, 100, 120, 80, 60), testKey(60, 400, 300, 160, 120, 90)}}};
    }
    void writeShow(const std::vector<ShowPicture>& pictures) {
        stored = editorkit::storedShow(pictures);
        ASSERT_FALSE(stored.empty());
        ASSERT_TRUE(editorkit::writeBytes(show, stored));
    }
    void open(EditorSession& session) {
        ASSERT_TRUE(session.open(&stored)) << session.problem << session.describe("editor-window-not-open");
    }

    std::string folder, picture, show, out;
    editorkit::Bytes stored;
};

void expectSameKey(const KeyFrame& a, const KeyFrame& b) {
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.rotation, b.rotation);
}

TEST_F(EditorWindowTest, OpensWithTheMenusOfNoSettingsAndQuitKeepsTheShowButStoresThePreferences) {
    writeShow(twoKeyShow());
    EditorSession session;
    open(session);
    EXPECT_EQ(session.title(), "Quenthaven Trundlewick");
    // Every item of the menu bar: its text as shown, and its state with no settings.
    struct Item {
        int32_t id;
        const char* text;
        bool checked, greyed;
    };
    const Item items[] = {
        {commandLoadPicture, "Load Picture\tCtrl+L", false, false},
        {commandNewShow, "New Show\tCtrl+N", false, false},
        {commandLoadShow, "Load Show\tCtrl+O", false, false},
        {commandSaveShow, "Save Show\tCtrl+S", false, false},
        {commandApplyAndClose, "Apply Moves and Close\tCtrl+Q", false, false},
        {commandQuitWithoutApplying, "Quit - DON'T Apply changes", false, false},
        {commandUndo, "Undo\tCtrl+Z", false, true},
        {commandRedo, "Redo\tCtrl+Y", false, true},
        {commandCut, "Cut\tCtrl+X", false, true},
        {commandCopy, "Copy\tCtrl+C", false, true},
        {commandPaste, "Paste\tCtrl+V", false, true},
        {commandDelete, "Delete", false, true},
        {commandChangePicture, "Change Picture", false, false},
        {commandDeletePicture, "Delete Picture", false, false},
        {commandAutoAddKeys, "Auto-Add Keys", true, false},
        {commandShowMotionPath, "Show Motion Path", false, false},
        {commandFastDisplay, "Fast Display", false, false},
        {commandNormalImage, "Normal Image", true, false},
        {commandBlurBrush, "Blur Brush", false, false},
        {commandPixelateBrush, "Pixelate Brush", false, false},
        {commandDarkenBrush, "Darken Brush", false, false},
        {commandLightenBrush, "Lighten Brush", false, false},
        {commandTintBrush, "Tint Brush", false, false},
        {commandNoColorBrush, "No Color Brush", false, false},
        {commandLock, "Lock", false, false},
        {commandAspect4x3, "4:3 Aspect Ratio", true, false},
        {commandAspect16x9, "16:9 Aspect Ratio", false, false},
        {commandAdvancedOptions, "Advanced Options", false, false},
        {commandShowTvSafe, "Show TV Safe Area", false, false},
        {commandStageZoomIn, "Stage Zoom In", false, false},
        {commandStageZoomOut, "Stage Zoom Out", false, false},
        {commandEnlargeTimeline, "Enlarge Timeline\tCtrl+>", false, false},
        {commandContractTimeline, "Contract Timeline\tCtrl+<", false, false},
        {commandViewHelp, "View Help", false, false},
        {commandAbout, "About", false, false},
    };
    // Copy depends on whether the timeline has drawn itself yet (below).
    std::vector<std::string> wrong;
    for (const Item& item : items) {
        if (session.menuText(item.id) != item.text) wrong.push_back(session.menuText(item.id) + " for " + item.text);
        if (session.checked(item.id) != item.checked) wrong.push_back(std::string(item.text) + ": mark");
        if (item.id != commandCopy && session.greyed(item.id) != item.greyed)
            wrong.push_back(std::string(item.text) + ": greyed");
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    // The menus from left to right and their item counts with the separators.
    HMENU bar = GetMenu(session.editor);
    const std::vector<std::pair<std::string, int>> menus = {{"File", 8},    {"Edit", 10},  {"Options", 3},
                                                            {"Picture", 9}, {"Render", 4}, {"View", 7},
                                                            {"Help", 2}};
    ASSERT_EQ(GetMenuItemCount(bar), int(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        char title[32] = "";
        GetMenuStringA(bar, UINT(m), title, sizeof title, MF_BYPOSITION);
        EXPECT_EQ(title, menus[m].first);
        EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, int(m))), menus[m].second) << title;
    }
    // Once the timeline has drawn itself, key 0 stands under the current-time line at
    // frame 0: it can be copied, never cut or deleted.
    EXPECT_TRUE(editorkit::waitFor([&] { return !session.greyed(commandCopy); }, 3000));
    EXPECT_TRUE(session.greyed(commandCut));
    EXPECT_TRUE(session.greyed(commandDelete));
    guitest::takeScreenshot("editor-open");

    // Preferences changed during a run are stored even when the run is discarded.
    ASSERT_TRUE(session.command(commandAutoAddKeys));
    ASSERT_TRUE(session.command(commandShowTvSafe));
    ASSERT_TRUE(session.command(commandFastDisplay));
    EXPECT_TRUE(editorkit::waitFor([&] { return !session.checked(commandAutoAddKeys); }, 3000));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandShowTvSafe); }, 3000));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandFastDisplay); }, 3000));
    ASSERT_TRUE(session.command(commandQuitWithoutApplying));
    ASSERT_EQ(session.waitForEnd(), 1) << session.describe("editor-window-quit");
    EXPECT_EQ(session.block(), stored) << "a discarded run leaves the block as it was";
    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("AutoAddKey=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ShowTVSafe=1"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("Fast"), std::string::npos) << "Fast Display is not stored: " << settings;
}

TEST_F(EditorWindowTest, StoredPreferencesSetTheMarksAndTheCloseBoxApplies) {
    editorkit::writeSettings("AspectMode=6000\r\nShowCameraPath=1\r\nAutoAddKey=0\r\nScale=150\r\n");
    std::vector<ShowPicture> pictures = twoKeyShow();
    pictures.push_back(ShowPicture{picture, {testKey(0, 50, 50, 40, 40)}, 7000, true});
    writeShow(pictures);
    EditorSession session;
    open(session);
    EXPECT_FALSE(session.checked(commandAspect4x3)) << "6000 is neither aspect";
    EXPECT_FALSE(session.checked(commandAspect16x9));
    EXPECT_TRUE(session.checked(commandShowMotionPath));
    EXPECT_FALSE(session.checked(commandAutoAddKeys));

    // The second picture's stored effect is none of the brushes: no brush item is
    // marked, and its lock is.
    ASSERT_TRUE(session.focusEditor());
    ASSERT_TRUE(EditorWindows::keys("Next"));  // Page Down: the next picture
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, 3000));
    for (int32_t id = commandNormalImage; id <= commandNoColorBrush; ++id) EXPECT_FALSE(session.checked(id)) << id;
    ASSERT_TRUE(EditorWindows::keys("Prior"));  // Page Up: back to the first
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandNormalImage); }, 3000));
    EXPECT_FALSE(session.checked(commandLock));

    // A stored zoom off the four steps starts at 100 %: zooming out goes to 75, then
    // 50, where it stays.
    ASSERT_TRUE(session.command(commandStageZoomOut));
    ASSERT_TRUE(session.command(commandStageZoomOut));
    ASSERT_TRUE(session.command(commandStageZoomOut));
    ASSERT_TRUE(session.command(commandAspect16x9));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandAspect16x9); }, 3000));
    EXPECT_FALSE(session.checked(commandAspect4x3));
    guitest::takeScreenshot("editor-stored-preferences");

    // What the close box sends.
    ASSERT_TRUE(PostMessageA(session.editor, WM_SYSCOMMAND, SC_CLOSE, 0));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-close-box");
    const editorkit::ReadShow applied = editorkit::readStoredShow(session.block());
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.pictureCount, 2);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(applied.keys[i].size(), pictures[i].keys.size()) << i;
        for (size_t k = 0; k < pictures[i].keys.size(); ++k) expectSameKey(applied.keys[i][k], pictures[i].keys[k]);
    }
    EXPECT_EQ(applied.effects[1], 7000);
    EXPECT_TRUE(applied.locked[1]);
    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("Scale=50"), std::string::npos) << settings;
    EXPECT_NE(settings.find("AspectMode=5625"), std::string::npos) << settings;
}

TEST_F(EditorWindowTest, PlusStepsFramesEnterSetsAKeyAndCtrlQApplies) {
    const std::vector<ShowPicture> pictures = twoKeyShow();
    writeShow(pictures);
    // The key Enter stores is the picture's state at frame 15, as the engine
    // evaluates it.
    KeyFrame expected{};
    {
        ShowEngine* kept = showEngine;
        ShowEngine engine;
        showEngine = &engine;
        ASSERT_TRUE(readShow(stored.data(), int32_t(stored.size()), false));
        engine.evaluatePicture(expected, 0, 15, false);
        showEngine = kept;
    }
    expected.frame = 15;
    EditorSession session;
    open(session);
    ASSERT_TRUE(session.focusEditor());
    std::string steps;
    for (int i = 0; i < 15; ++i) steps += "plus ";
    // The keys arrive in their order: the frames, the key, the apply.
    ASSERT_TRUE(EditorWindows::keys(steps + "Return ctrl+q"));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-ctrl-q");
    const editorkit::ReadShow applied = editorkit::readStoredShow(session.block());
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.pictureCount, 1);
    ASSERT_EQ(applied.keys[0].size(), 3u);
    expectSameKey(applied.keys[0][0], pictures[0].keys[0]);
    expectSameKey(applied.keys[0][1], expected);
    expectSameKey(applied.keys[0][2], pictures[0].keys[1]);
}

// The render check ("d") draws the frame as the host gets it on the stage and steps
// one frame on without evaluating the show; Tab goes to the next key from the current
// picture on, over to the next pictures' keys, and back to frame 0 after the last.
// Each place is marked with a key, stored by Enter a few frames later (a store near a
// key would change that key instead).
TEST_F(EditorWindowTest, TheRenderCheckStepsWithoutEvaluatingAndTabFindsTheNextKey) {
    std::vector<ShowPicture> pictures = twoKeyShow();  // keys at 0 and 60
    pictures.push_back(ShowPicture{picture, {testKey(0, 50, 50, 40, 40), testKey(30, 60, 60, 40, 40),
                                             testKey(90, 70, 70, 40, 40)}});
    writeShow(pictures);
    // Frame 10 as the engine evaluates it: the state the render check leaves behind.
    KeyFrame atTen{};
    {
        ShowEngine* kept = showEngine;
        ShowEngine engine;
        showEngine = &engine;
        const bool read = readShow(stored.data(), int32_t(stored.size()), false);
        engine.evaluatePicture(atTen, 0, 10, false);
        showEngine = kept;
        ASSERT_TRUE(read);
    }
    EditorSession session;
    open(session);
    ASSERT_TRUE(session.focusEditor());
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "plus ";
    const COLORREF surround = RGB(192, 192, 192);
    ASSERT_EQ(EditorWindows::pixel(session.stage, 5, 5), surround);
    // The readouts follow the frames: after ten steps they are what a whole paint of
    // the editor shows.
    const auto readouts = [&] {
        const int b = EditorWindows::clientRect(session.editor).bottom;
        std::vector<COLORREF> pixels;
        for (int y = b - 40; y < b - 8; ++y)
            for (int x = 10; x < 90; ++x) pixels.push_back(EditorWindows::pixel(session.editor, x, y));
        return pixels;
    };
    ASSERT_TRUE(session.typeKeys("Home"));
    const std::vector<COLORREF> atFrameZero = readouts();
    ASSERT_TRUE(session.typeKeys(ten));
    // The keys may still be arriving: the readouts are taken once they have moved
    // off frame 0 and then stayed the same for ten looks in a row.
    std::vector<COLORREF> atFrameTen;
    int same = 0;
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            const std::vector<COLORREF> now = readouts();
            same = now == atFrameTen ? same + 1 : 0;
            atFrameTen = now;
            return now != atFrameZero && same >= 10;
        },
        5000))
        << "the readouts stayed at frame 0";
    InvalidateRect(session.editor, nullptr, FALSE);
    EXPECT_TRUE(editorkit::waitFor([&] { return readouts() == atFrameTen; }, 3000))
        << "the readouts were not the state at frame 10";
    // Frame 10 (both fields), then 11 (the whole frame): frame 12 holds frame 10's state.
    ASSERT_TRUE(session.typeKeys("d"));
    EXPECT_TRUE(editorkit::waitFor([&] { return EditorWindows::pixel(session.stage, 5, 5) != surround; }, 3000))
        << "the render check drew nothing at the stage's corner";
    guitest::takeScreenshot("editor-render-check");
    ASSERT_TRUE(session.typeKeys("d Return"));
    // From frame 12: 60 (its own key), then 90 (the next picture's; 30 lies before
    // the current frame), then none is left: frame 0.
    // Ctrl+Q comes after the keys; a posted command would overtake them.
    ASSERT_TRUE(session.typeKeys("Tab " + ten + "Return Tab " + ten + "Return Tab " + ten + ten + "Return ctrl+q"));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-tab");

    const editorkit::ReadShow applied = editorkit::readStoredShow(session.block());
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.pictureCount, 2);
    std::vector<int32_t> frames;
    for (const KeyFrame& key : applied.keys[0]) frames.push_back(key.frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 12, 20, 60, 70, 100}));
    ASSERT_EQ(applied.keys[1].size(), 3u) << "the other picture's keys stay";
    atTen.frame = 12;
    for (const KeyFrame& key : applied.keys[0])
        if (key.frame == 12) expectSameKey(key, atTen);
}

// Two keys a frame apart both stand under the current-time line at frame 60: one
// Backspace deletes one of them, not both (its character must not delete again). The
// comma key enlarges the timeline and the full-stop key contracts it, and the full
// stop's character deletes nothing.
TEST_F(EditorWindowTest, DeletionKeysActOnceAndTheCommaAndFullStopKeysScaleTheTimeline) {
    writeShow({ShowPicture{picture, {testKey(0, 100, 120, 80, 60), testKey(60, 400, 300, 160, 120),
                                     testKey(61, 410, 300, 160, 120)}}});
    EditorSession session;
    open(session);
    ASSERT_TRUE(session.focusEditor());
    const auto timelinePixels = [&] {
        const RECT r = EditorWindows::clientRect(session.timeline);
        std::vector<COLORREF> pixels;
        for (int x = 0; x < r.right; x += 2) pixels.push_back(EditorWindows::pixel(session.timeline, x, 8));
        return pixels;
    };
    ASSERT_TRUE(session.typeKeys("Home Tab BackSpace"));
    ASSERT_TRUE(session.idle());
    const std::vector<COLORREF> before = timelinePixels();
    ASSERT_TRUE(session.typeKeys("comma"));
    std::vector<COLORREF> enlarged;
    EXPECT_TRUE(editorkit::waitFor([&] { return (enlarged = timelinePixels()) != before; }, 3000))
        << "the comma key did not change the timeline's scale";
    ASSERT_TRUE(session.typeKeys("period"));
    EXPECT_TRUE(editorkit::waitFor([&] { return timelinePixels() == before; }, 3000))
        << "the full-stop key did not bring the scale back";
    ASSERT_TRUE(session.typeKeys("ctrl+q"));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-deletion");
    const editorkit::ReadShow applied = editorkit::readStoredShow(session.block());
    ASSERT_TRUE(applied.ok);
    ASSERT_EQ(applied.keys[0].size(), 2u) << "one Backspace and one full stop: exactly one key goes";
    EXPECT_EQ(applied.keys[0][0].frame, 0);
}

TEST_F(EditorWindowTest, TheZoomMarksSetTheZoomAndTheApplyButtonActsOnlyWhenPressed) {
    writeShow(twoKeyShow());
    EditorSession session;
    open(session);
    const RECT client = EditorWindows::clientRect(session.editor);
    const int b = client.bottom;
    // The 200 % mark, then the 75 % one; the last one chosen is stored.
    EXPECT_TRUE(editorkit::waitFor([&] { return session.zoomMarkFilled(1); }, 3000)) << "100 % at first";
    ASSERT_TRUE(session.clickAt(session.editor, 14, b - 78));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.zoomMarkFilled(0) && !session.zoomMarkFilled(1); }, 3000))
        << session.describe("editor-zoom-200");
    ASSERT_TRUE(session.clickAt(session.editor, 14, b - 57));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.zoomMarkFilled(2) && !session.zoomMarkFilled(0); }, 3000))
        << session.describe("editor-zoom-75");
    // A click on a row's edge keeps the zoom.
    ASSERT_TRUE(session.clickAt(session.editor, 14, b - 72));
    guitest::takeScreenshot("editor-zoom-75");
    // A drag from the stage released over the apply button neither applies nor
    // closes.
    const POINT apply = {66, b - 61};
    const POINT over = EditorWindows::between(session.editor, session.stage, apply.x, apply.y);
    ASSERT_TRUE(session.dragFrom(session.stage, 200, 200, over.x, over.y));
    EXPECT_FALSE(editorkit::waitFor([&] { return !session.running(); }, 1000))
        << "a release the apply button did not see pressed closed the editor";
    // A click on it applies.
    ASSERT_TRUE(session.clickAt(session.editor, apply.x, apply.y));
    ASSERT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-apply-button");
    EXPECT_NE(session.block(), stored) << "an applied show carries a new change stamp";
    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("Scale=75"), std::string::npos) << settings;
}

TEST_F(EditorWindowTest, TheButtonsBesideTheTimelineChooseThePictureAndExpandTheTimeline) {
    std::vector<ShowPicture> pictures = twoKeyShow();
    pictures.push_back(ShowPicture{picture, {testKey(0, 300, 200, 60, 60)}, 0, true});
    pictures.push_back(ShowPicture{picture, {testKey(0, 500, 300, 60, 60)}, 2000});
    writeShow(pictures);
    EditorSession session;
    open(session);
    // The timeline's top left corner in the editor's client coordinates.
    const auto corner = [&] {
        RECT r;
        GetWindowRect(session.timeline, &r);
        POINT p = {r.left, r.top};
        ScreenToClient(session.editor, &p);
        return p;
    };
    const int b = EditorWindows::clientRect(session.editor).bottom;
    const POINT tl = corner();
    const POINT next = {tl.x - 15, b - 42}, previous = {tl.x - 15, b - 69}, expand = {tl.x - 14, b - 22};
    // Next: picture 2 is locked; next again: picture 3 pixelates; once more stays.
    ASSERT_TRUE(session.clickAt(session.editor, next.x, next.y));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, 3000));
    ASSERT_TRUE(session.clickAt(session.editor, next.x, next.y));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandPixelateBrush); }, 3000));
    EXPECT_FALSE(session.checked(commandLock));
    ASSERT_TRUE(session.clickAt(session.editor, next.x, next.y));
    ASSERT_TRUE(session.clickAt(session.editor, previous.x, previous.y));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, 3000)) << "back to picture 2";
    // Expand: one row per picture, so the timeline grows and the stage gives way.
    RECT collapsed, stageBefore;
    GetWindowRect(session.timeline, &collapsed);
    GetWindowRect(session.stage, &stageBefore);
    ASSERT_TRUE(session.clickAt(session.editor, expand.x, expand.y));
    RECT now = collapsed;
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            GetWindowRect(session.timeline, &now);
            return now.top < collapsed.top;
        },
        3000))
        << session.describe("editor-window-expand");
    RECT stageAfter = stageBefore;
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            GetWindowRect(session.stage, &stageAfter);
            return stageBefore.bottom - stageAfter.bottom == collapsed.top - now.top;
        },
        3000))
        << "the stage gives the timeline its room";
    EXPECT_EQ(now.bottom - now.top, 15 * 3 + 54 - GetSystemMetrics(SM_CXHSCROLL));
    guitest::takeScreenshot("editor-expanded");
    const POINT tlExpanded = corner();
    ASSERT_TRUE(session.clickAt(session.editor, tlExpanded.x - 14, b - 22));
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            GetWindowRect(session.timeline, &now);
            return now.top == collapsed.top;
        },
        3000))
        << session.describe("editor-window-collapse");
    ASSERT_TRUE(session.command(commandQuitWithoutApplying));
    EXPECT_EQ(session.waitForEnd(), 1);
}

TEST_F(EditorWindowTest, CommandsWaitWhileAMessageIsUpAndAQuitThenStillEndsTheRun) {
    writeShow(twoKeyShow());
    {
        EditorSession session;
        open(session);
        // About shows its message; a discard arriving meanwhile is refused.
        std::string text;
        gui::DialogWatcher watcher(session.thread(), [&](HWND box) {
            for (const std::string& t : gui::childTexts(box)) text += t + "|";
            ASSERT_TRUE(session.command(commandQuitWithoutApplying));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(session.command(commandAbout));
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << watcher.screen;
        EXPECT_NE(text.find("Trundlewick v1.0"), std::string::npos) << text;
        EXPECT_FALSE(editorkit::waitFor([&] { return !session.running(); }, 800))
            << "a command that came while the message was up ran";
        // View Help without a help file says so.
        std::string help;
        gui::DialogWatcher helpWatcher(session.thread(), [&](HWND box) {
            for (const std::string& t : gui::childTexts(box)) help += t + "|";
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(session.command(commandViewHelp));
        helpWatcher.finish();
        EXPECT_NE(help.find("No help file is installed at c:\\Trundlewick.hlp."), std::string::npos) << help;
        ASSERT_TRUE(session.command(commandApplyAndClose));
        EXPECT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-after-about");
    }
    {
        // The editor's quit while a message is up: the message's loop ends on it and
        // passes it on, so the run ends with the quit's exit code.
        EditorSession session;
        open(session);
        gui::DialogWatcher watcher(session.thread(), [&](HWND) {
            guitest::takeScreenshot("editor-about");
            PostThreadMessageA(session.thread(), WM_QUIT, 0, 0);
        });
        ASSERT_TRUE(session.command(commandAbout));
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << watcher.screen;
        EXPECT_EQ(session.waitForEnd(), 0) << session.describe("editor-window-close-under-about");
        EXPECT_TRUE(watcher.stayedOpen.empty()) << watcher.stayedOpen;
    }
}

TEST_F(EditorWindowTest, HostsimSetupEditsAShowFileAsAPersonDoes) {
    writeShow(twoKeyShow());
    {
        // Discarded: every file stays as it was.
        HostsimSetup run;
        ASSERT_TRUE(run.start("--setup \"" + show + "\" --out \"" + out + "\"")) << run.output();
        ASSERT_TRUE(run.focusEditor());
        ASSERT_TRUE(PostMessageA(run.editor, WM_COMMAND, commandQuitWithoutApplying, 0));
        EXPECT_EQ(run.waitForEnd(), 1) << run.output();
        EXPECT_NE(run.output().find("not applied"), std::string::npos) << run.output();
        EXPECT_EQ(GetFileAttributesA(out.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    {
        // Applied with Ctrl+Q: the show is written to OUT, with the key Enter set.
        HostsimSetup run;
        ASSERT_TRUE(run.start("--setup \"" + show + "\" --out \"" + out + "\"")) << run.output();
        ASSERT_TRUE(run.focusEditor());
        ASSERT_TRUE(EditorWindows::keys("plus plus plus plus plus plus plus plus plus plus Return ctrl+q"));
        EXPECT_EQ(run.waitForEnd(), 0) << run.output();
        editorkit::Bytes written;
        ASSERT_TRUE(editorkit::readBytes(out, written)) << run.output();
        const editorkit::ReadShow applied = editorkit::readStoredShow(written);
        ASSERT_TRUE(applied.ok);
        ASSERT_EQ(applied.pictureCount, 1);
        ASSERT_EQ(applied.keys[0].size(), 3u);
        EXPECT_EQ(applied.keys[0][1].frame, 10);
    }
    editorkit::Bytes after;
    ASSERT_TRUE(editorkit::readBytes(show, after));
    EXPECT_EQ(after, stored) << "with --out the show file itself is untouched";
}

}  // namespace
