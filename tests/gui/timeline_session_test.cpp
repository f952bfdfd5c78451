// The timeline as a person works it, inside the built plug-in's Setup on a thread of
// this program: real pointer input from xdotool, with the button held while the show
// changes under a drag; the Edit menu read with GetMenuState as the time line moves
// over the keys; the timeline's pixels read back (the time line, the key discs, the
// drag markers inverted over the rows, the keys' places at each scale), the stage's
// timecode and the pointer's shape; and the block Setup hands back read key by key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor_kit.h"
#include "tests/picture_fixtures.h"
#include "tests/test_keys.h"

namespace {

using editorkit::EditorSession;
using editorkit::EditorWindows;
using editorkit::ShowPicture;

constexpr COLORREF red = RGB(255, 0, 0), black = RGB(0, 0, 0), cyan = RGB(0, 255, 255);
// How long any effect of an input may take to show, generous for a loaded machine.
constexpr int patience = 15000;

// A 300-frame show at 29.97 frames a second gets one second a ruler cell: a frame is
// two pixels, frame 0 at x 4; row k's middle is at y 22 + 15 k.
int frameX(int frame) { return 4 + frame * 2; }
int rowY(int row) { return 22 + 15 * row; }
// A key's disc (not its white middle) beside its frame: marks stand 6 pixels before
// the frame, except key 0's, which stands at the row's start.
int discX(int frame) { return frameX(frame) - 5; }
constexpr int firstDiscX = 7;

// A window's client area as the screen shows it, read at once.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, the top row first

    bool take(HWND window) {
        const RECT r = EditorWindows::clientRect(window);
        width = r.right, height = r.bottom;
        if (width <= 0 || height <= 0) return false;
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HDC screen = GetDC(window);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bool ok = bitmap != nullptr;
        if (ok) {
            HGDIOBJ kept = SelectObject(memory, bitmap);
            ok = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != 0;
            const uint32_t* p = static_cast<const uint32_t*>(bits);
            pixels.assign(p, p + size_t(width) * size_t(height));
            SelectObject(memory, kept);
            DeleteObject(bitmap);
        }
        DeleteDC(memory);
        ReleaseDC(window, screen);
        return ok;
    }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
    // The pixels of a rectangle, row by row.
    std::vector<uint32_t> part(const RECT& r) const {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom && y < height; ++y)
            for (int x = r.left; x < r.right && x < width; ++x) out.push_back(y >= 0 && x >= 0 ? at(x, y) : 0);
        return out;
    }
};

// The stage's timecode: the white box, about 80 pixels wide, below the stage picture.
// Its top row inside the frame is the first run of white of that width (the picture's
// white bevel is far longer); the box is taken with its frame around it.
bool findTimecodeBox(const Snapshot& stage, RECT& box) {
    for (int y = 0; y < stage.height; ++y) {
        int run = 0;
        for (int x = 0; x <= stage.width; ++x) {
            if (x < stage.width && stage.at(x, y) == 0xFFFFFF) {
                ++run;
                continue;
            }
            if (run >= 66 && run <= 80) {
                box = {x - run - 4, y - 2, x + 4, y + 20};
                return true;
            }
            run = 0;
        }
    }
    return false;
}

class TimelineSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        folder = fixtures::temporaryFolder("trundlewick-timeline-session");
        picture = folder + "blue.bmp";
        fixtures::writeFile(picture, fixtures::solidBmp(64, 48, fixtures::Pixel{255, 0, 0, 255}));
        editorkit::removeSettings();
    }
    void TearDown() override {
        if (HasFailure() && session.running()) std::printf("%s\n", session.describe("timeline-session-failure").c_str());
        session.end();
    }

    // Picture 0 (no brush) with keys at 0, 30 and 120; picture 1 (blur) at 0, 60, 90.
    void open(bool markSecondKeyOfPicture1 = false) {
        std::vector<ShowPicture> pictures = {
            ShowPicture{picture, {testKey(0, 100, 100, 64, 48), testKey(30, 200, 150, 64, 48), testKey(120, 300, 200, 64, 48)}},
            ShowPicture{picture, {testKey(0, 400, 100, 64, 48), testKey(60, 450, 150, 64, 48), testKey(90, 500, 200, 64, 48)},
                        1000},
        };
        if (markSecondKeyOfPicture1) pictures[1].keys[1].marked = 1;
        given = editorkit::storedShow(pictures);
        ASSERT_FALSE(given.empty());
        ASSERT_TRUE(session.open(&given)) << session.problem << session.describe("timeline-session-not-open");
        ASSERT_TRUE(settled());
        ASSERT_TRUE(session.focusEditor());
    }
    // The timeline has drawn the current picture's row.
    bool settled() {
        return editorkit::waitFor([&] { return EditorWindows::pixel(session.timeline, frameX(250), rowY(0)) != CLR_INVALID &&
                                               EditorWindows::pixel(session.timeline, frameX(250), rowY(0)) != RGB(192, 192, 192); },
                                  patience);
    }
    COLORREF at(int x, int y) const { return EditorWindows::pixel(session.timeline, x, y); }
    bool becomes(int x, int y, COLORREF colour) {
        return editorkit::waitFor([&] { return at(x, y) == colour; }, patience);
    }

    // Runs a pointer script over the timeline that ends at client (x, y), and waits
    // until the pointer is there with the button as asked: the script's last step
    // moves the pointer there, so its arrival says the script has run.
    bool pointer(const std::string& script, int x, int y, bool buttonDown) {
        const POINT p = EditorWindows::onScreen(session.timeline, x, y);
        if (!guitest::xdotool(script + " mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y)))
            return false;
        return editorkit::waitFor(
            [&] {
                POINT now = {};
                GetCursorPos(&now);
                const bool down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
                return now.x == p.x && now.y == p.y && down == buttonDown;
            },
            patience);
    }
    std::string moveTo(int x, int y) const {
        const POINT p = EditorWindows::onScreen(session.timeline, x, y);
        return "mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    // Press at (x, y) and move in steps 30 ms apart to (x1, y1), the button held. No
    // two steps go to one place: xdotool would wait for ever for that move.
    bool pressAndMove(int x, int y, int x1, int y1) {
        POINT now = {};
        GetCursorPos(&now);
        const POINT start = EditorWindows::onScreen(session.timeline, x, y);
        std::string script = now.x == start.x && now.y == start.y ? "" : moveTo(x, y);
        script += " sleep 0.6 mousedown 1";
        int lastX = x, lastY = y;
        for (int i = 1; i < 4; ++i) {
            const int sx = x + (x1 - x) * i / 4, sy = y + (y1 - y) * i / 4;
            if ((sx == lastX && sy == lastY) || (sx == x1 && sy == y1)) continue;
            script += " sleep 0.03 " + moveTo(sx, sy);
            lastX = sx, lastY = sy;
        }
        return pointer(script, x1, y1, true);
    }
    bool pressAndMove(int x, int y, int x1) { return pressAndMove(x, y, x1, y); }
    // Moves on to (x, y), releases there, and steps one pixel aside to say it is done.
    bool moveAndRelease(int x, int y) {
        return pointer(moveTo(x - 1, y) + " sleep 0.03 " + moveTo(x, y) + " sleep 0.05 mouseup 1", x + 1, y, false);
    }
    // A click in the ruler, clear of the keys (a press near a key would drag it),
    // scrubs the time to a frame: the release sets it.
    bool scrubTo(int frame) { return session.clickAt(session.timeline, frameX(frame), 8); }
    // The red time line crosses the row at x, pen 2 wide.
    bool lineShown(int x) const { return at(x, rowY(0) + 6) == red || at(x - 1, rowY(0) + 6) == red; }
    bool lineAt(int x) {
        return editorkit::waitFor([&] { return lineShown(x); }, patience);
    }

    // The key marker's ring, inverted over the cyan row, shows red around x.
    bool keyMarkerAt(int x) {
        Snapshot timeline;
        if (!timeline.take(session.timeline)) return false;
        for (int y = rowY(0) - 6; y <= rowY(0) + 6; ++y)
            for (int mx = x - 6; mx <= x + 6; ++mx)
                if (timeline.at(mx, y) == 0xFF0000) return true;
        return false;
    }

    // Black pixels where the editor reads out the current picture's position, size
    // and rotation (lower left, under the zoom marks and the apply button).
    int readoutInk() const {
        Snapshot editor;
        if (!editor.take(session.editor)) return -1;
        int ink = 0;
        for (int y = editor.height - 40; y < editor.height - 7; ++y)
            for (int x = 10; x < 110 && x < editor.width; ++x) ink += y >= 0 && editor.at(x, y) == 0;
        return ink;
    }

    void expand() {
        RECT r;
        GetWindowRect(session.timeline, &r);
        POINT corner = {r.left, r.top};
        ScreenToClient(session.editor, &corner);
        const int b = EditorWindows::clientRect(session.editor).bottom;
        ASSERT_TRUE(session.clickAt(session.editor, corner.x - 14, b - 22));
        ASSERT_TRUE(editorkit::waitFor([&] { return at(frameX(250), rowY(1)) == cyan; }, patience))
            << session.describe("timeline-session-expand");
    }

    // Applies with Ctrl+Q and reads the block Setup hands back.
    editorkit::ReadShow apply() {
        EXPECT_TRUE(session.command(commandApplyAndClose));
        EXPECT_EQ(session.waitForEnd(), 0) << session.describe("timeline-session-apply");
        return editorkit::readStoredShow(session.block());
    }
    static std::vector<int32_t> frames(const editorkit::ReadShow& show, int p) {
        std::vector<int32_t> f;
        if (p < int(show.keys.size()))
            for (const KeyFrame& k : show.keys[size_t(p)]) f.push_back(k.frame);
        return f;
    }

    std::string folder, picture;
    editorkit::Bytes given;
    EditorSession session;
};

TEST_F(TimelineSession, AScrubShowsItsTimeOnTheStageAndMovesTheTimeWhereTheButtonIsReleased) {
    open();
    ASSERT_TRUE(EditorWindows::keys("dollar"));  // the first frame
    ASSERT_TRUE(lineAt(frameX(0)));
    Snapshot stage;
    RECT box = {};
    ASSERT_TRUE(stage.take(session.stage));
    ASSERT_TRUE(findTimecodeBox(stage, box)) << session.describe("timeline-no-timecode");
    const std::vector<uint32_t> atStart = stage.part(box);
    const auto boxNow = [&] { return stage.take(session.stage) ? stage.part(box) : std::vector<uint32_t>(); };

    // A click in the ruler sets frame 45: the timecode that shows it.
    ASSERT_TRUE(scrubTo(45));
    std::vector<uint32_t> at45;
    ASSERT_TRUE(editorkit::waitFor([&] { return lineShown(frameX(45)) && (at45 = boxNow()) != atStart; }, patience))
        << session.describe("timeline-scrub-click");
    ASSERT_TRUE(EditorWindows::keys("dollar"));
    ASSERT_TRUE(editorkit::waitFor([&] { return boxNow() == atStart; }, patience));
    ASSERT_TRUE(lineAt(frameX(0)));

    // Held over frame 45 after a drag from frame 200 (pressed in the ruler, clear of
    // the keys): the stage's timecode follows the pointer to 45, the time line stays
    // at 0 until the release.
    ASSERT_TRUE(pressAndMove(frameX(200), 8, frameX(45), 8));
    EXPECT_TRUE(editorkit::waitFor([&] { return boxNow() == at45; }, patience)) << "the timecode did not follow the scrub";
    guitest::takeScreenshot("timeline_session_scrub");
    EXPECT_TRUE(lineAt(frameX(0)));
    EXPECT_NE(at(frameX(45), rowY(0) + 6), red);
    ASSERT_TRUE(moveAndRelease(frameX(45), 8));
    // Released: the time line moves there and the timecode shows that time.
    EXPECT_TRUE(lineAt(frameX(45)));
    EXPECT_TRUE(editorkit::waitFor([&] { return boxNow() == at45; }, patience));
    // Enter stores a key at the time the scrub set.
    ASSERT_TRUE(EditorWindows::keys("Return"));
    EXPECT_TRUE(becomes(discX(45), rowY(0), red));
    const editorkit::ReadShow applied = apply();
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(frames(applied, 0), (std::vector<int32_t>{0, 30, 45, 120}));
}

TEST_F(TimelineSession, TheEditMenuActsOnTheCurrentPicturesKeyUnderTheTimeLine) {
    open();
    EXPECT_TRUE(editorkit::waitFor([&] { return readoutInk() > 0; }, patience)) << "no readouts of picture 1";
    struct Step {
        const char* what;
        int frame;
        bool copy, cutAndDelete;
        int selectedDiscX;  // the disc drawn red, 0 for none
    };
    const Step steps[] = {
        {"on key 1", 30, true, true, discX(30)},
        {"between the keys", 75, false, false, 0},
        {"on key 2, three frames after it", 123, true, true, discX(120)},
        {"on key 0: copied, never cut", 0, true, false, firstDiscX},
        {"just past key 1's mark", 35, false, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(scrubTo(s.frame));
        // One drawing sets the time line, the discs and the menu: wait for all of it,
        // then say which part is wrong.
        const auto disc = [&](int x) { return x == s.selectedDiscX ? red : black; };
        const auto drawn = [&] {
            return lineShown(frameX(s.frame)) && at(firstDiscX, rowY(0)) == disc(firstDiscX) && at(discX(30), rowY(0)) == disc(discX(30)) &&
                   at(discX(120), rowY(0)) == disc(discX(120)) && session.enabled(commandCopy) == s.copy &&
                   session.enabled(commandCut) == s.cutAndDelete && session.enabled(commandDelete) == s.cutAndDelete;
        };
        EXPECT_TRUE(editorkit::waitFor(drawn, patience)) << session.describe("timeline-edit-menu");
        // The red time line stands where the release set the time, over the row.
        EXPECT_TRUE(lineAt(frameX(s.frame)));
        EXPECT_EQ(session.enabled(commandCopy), s.copy);
        EXPECT_EQ(session.enabled(commandCut), s.cutAndDelete);
        EXPECT_EQ(session.enabled(commandDelete), s.cutAndDelete);
        EXPECT_EQ(at(firstDiscX, rowY(0)), disc(firstDiscX)) << "disc of key 0";
        for (int frame : {30, 120}) EXPECT_EQ(at(discX(frame), rowY(0)), disc(discX(frame))) << "disc of the key at " << frame;
    }
    // A locked picture's keys are grey and never become selected through the time.
    // Lock itself redraws the row, before anything else moves.
    ASSERT_TRUE(session.command(commandLock));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, patience));
    EXPECT_TRUE(becomes(discX(30), rowY(0), RGB(128, 128, 128))) << session.describe("timeline-lock-redraw");
    guitest::takeScreenshot("timeline-locked");
    ASSERT_TRUE(scrubTo(30));
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            return lineShown(frameX(30)) && at(discX(30), rowY(0)) == RGB(128, 128, 128) &&
                   !session.enabled(commandCopy) && !session.enabled(commandCut) && !session.enabled(commandDelete);
        },
        patience))
        << session.describe("timeline-locked-keys");
    ASSERT_TRUE(session.command(commandLock));
    ASSERT_TRUE(editorkit::waitFor([&] { return !session.checked(commandLock); }, patience));
    // Unlocked on key 1, whose disc is then the selected one again.
    EXPECT_TRUE(becomes(discX(30), rowY(0), red)) << session.describe("timeline-unlock-redraw");
    // The time on key 2: Delete takes that key and no other.
    ASSERT_TRUE(scrubTo(121));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.enabled(commandDelete); }, patience));
    ASSERT_TRUE(session.command(commandDelete));
    EXPECT_TRUE(becomes(discX(120), rowY(0), cyan));
    const editorkit::ReadShow applied = apply();
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(frames(applied, 0), (std::vector<int32_t>{0, 30}));
    EXPECT_EQ(frames(applied, 1), (std::vector<int32_t>{0, 60, 90}));
}

TEST_F(TimelineSession, AShowWithoutPicturesOffersNoKeyAndReadsOutNoState) {
    given = editorkit::storedShow({});
    ASSERT_FALSE(given.empty());
    ASSERT_TRUE(session.open(&given)) << session.problem << session.describe("timeline-session-not-open");
    ASSERT_TRUE(settled());
    // No position, size or rotation of a picture that does not exist.
    EXPECT_EQ(readoutInk(), 0);
    // With the time at frame 0 the time line stands over the empty slot's first key,
    // which is no picture's key: it is not drawn as the selected one and the Edit
    // menu offers nothing to cut, copy or delete.
    ASSERT_TRUE(scrubTo(0));
    ASSERT_TRUE(lineAt(frameX(0)));
    EXPECT_TRUE(editorkit::waitFor(
        [&] {
            return session.greyed(commandCopy) && session.greyed(commandCut) && session.greyed(commandDelete);
        },
        patience))
        << session.describe("timeline-empty-show-menu");
    EXPECT_NE(at(firstDiscX, rowY(0)), red);
    EXPECT_EQ(readoutInk(), 0);
    guitest::takeScreenshot("timeline_empty_show");
}

TEST_F(TimelineSession, ExpandedAMarkedKeyOfAnotherRowNeverLetsDeleteInAndAClickBelowTheRowsChoosesTheLast) {
    open(true);
    expand();
    guitest::takeScreenshot("timeline_session_marked");
    // Picture 1's marked key shows the red disc on its cyan row; picture 0's row is
    // yellow and the time (frame 75 after a click between its keys) stands on no key.
    ASSERT_TRUE(scrubTo(75));
    EXPECT_TRUE(lineAt(frameX(75)));
    EXPECT_TRUE(becomes(discX(60), rowY(1), red));
    EXPECT_EQ(at(frameX(250), rowY(0)), RGB(255, 255, 0));
    EXPECT_TRUE(editorkit::waitFor(
        [&] { return !session.enabled(commandCopy) && !session.enabled(commandCut) && !session.enabled(commandDelete); },
        patience));
    EXPECT_FALSE(session.enabled(commandCut));
    EXPECT_FALSE(session.enabled(commandDelete));
    ASSERT_TRUE(session.command(commandDelete));
    ASSERT_TRUE(session.command(commandCut));
    // A click below the last row chooses the last picture (it has the blur brush).
    EXPECT_FALSE(session.checked(commandBlurBrush));
    ASSERT_TRUE(session.clickAt(session.timeline, frameX(250), EditorWindows::clientRect(session.timeline).bottom - 3));
    EXPECT_TRUE(editorkit::waitFor([&] { return session.checked(commandBlurBrush); }, patience));
    const editorkit::ReadShow applied = apply();
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(frames(applied, 0), (std::vector<int32_t>{0, 30, 120}));
    EXPECT_EQ(frames(applied, 1), (std::vector<int32_t>{0, 60, 90}));
}

TEST_F(TimelineSession, AKeyDragShowsItsMarkerAndEndsWithoutAChangeWhenTheShowChangesUnderIt) {
    open();
    // A drag of key 1 held over frame 90: the marker, inverted over the cyan row,
    // shows red where the row is cyan; the key has not moved yet.
    ASSERT_TRUE(pressAndMove(frameX(30), rowY(0), frameX(90)));
    EXPECT_TRUE(editorkit::waitFor([&] { return keyMarkerAt(frameX(90)); }, patience))
        << session.describe("timeline-key-marker");
    EXPECT_EQ(at(discX(30), rowY(0)), black);
    guitest::takeScreenshot("timeline_session_key_marker");
    // Another picture becomes current while the button is held ('"' is Next
    // Picture): the drag is over, and its release moves no key of either picture.
    ASSERT_TRUE(EditorWindows::keys("quotedbl"));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandBlurBrush); }, patience))
        << session.describe("timeline-next-picture");
    ASSERT_TRUE(moveAndRelease(frameX(100), rowY(0)));
    EXPECT_TRUE(lineAt(frameX(100))) << "the release still sets the time";

    // Back on picture 0, the button held on key 1: the picture is locked meanwhile.
    ASSERT_TRUE(EditorWindows::keys("exclam"));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandNormalImage); }, patience));
    ASSERT_TRUE(pressAndMove(frameX(30), rowY(0), frameX(80)));
    // The marker says the drag has begun; a posted command would overtake the press.
    ASSERT_TRUE(editorkit::waitFor([&] { return keyMarkerAt(frameX(80)); }, patience));
    ASSERT_TRUE(session.command(commandLock));
    ASSERT_TRUE(editorkit::waitFor([&] { return session.checked(commandLock); }, patience));
    ASSERT_TRUE(moveAndRelease(frameX(85), rowY(0)));
    // Locked, no key can be picked, but a press there still moves the time.
    ASSERT_TRUE(pressAndMove(frameX(30), rowY(0), frameX(55)));
    ASSERT_TRUE(moveAndRelease(frameX(60), rowY(0)));
    EXPECT_TRUE(lineAt(frameX(60)));
    EXPECT_TRUE(becomes(discX(30), rowY(0), RGB(128, 128, 128))) << "the key stays, grey";
    ASSERT_TRUE(session.command(commandLock));
    ASSERT_TRUE(editorkit::waitFor([&] { return !session.checked(commandLock); }, patience));
    // Unlocked away from its keys: the disc is black again at once.
    EXPECT_TRUE(becomes(discX(30), rowY(0), black)) << session.describe("timeline-unlock-black");

    // A drag whose release the stage gets is cancelled by the stage. (Under Wine a
    // real release outside the pressed window is not delivered, so the stage's
    // release is posted while the button is still held.) Its marker goes, and the
    // real release that follows in the timeline moves no key.
    ASSERT_TRUE(pressAndMove(frameX(30), rowY(0), frameX(70)));
    ASSERT_TRUE(editorkit::waitFor([&] { return keyMarkerAt(frameX(70)); }, patience));
    ASSERT_TRUE(PostMessageA(session.stage, WM_LBUTTONUP, 0, MAKELPARAM(200, 200)));
    EXPECT_TRUE(editorkit::waitFor([&] { return !keyMarkerAt(frameX(70)); }, patience)) << "the marker stays behind";
    guitest::takeScreenshot("timeline_session_released_over_stage");
    ASSERT_TRUE(moveAndRelease(frameX(72), rowY(0)));
    EXPECT_TRUE(lineAt(frameX(72)));
    // Enter while the key at 120 is held stores a key at the time, 72, which takes
    // the held key's index: the drag ends rather than move the new key.
    ASSERT_TRUE(pressAndMove(frameX(120), rowY(0), frameX(135)));
    ASSERT_TRUE(editorkit::waitFor([&] { return keyMarkerAt(frameX(135)); }, patience));
    ASSERT_TRUE(EditorWindows::keys("Return"));
    EXPECT_TRUE(becomes(discX(72), rowY(0), red)) << "no key stored at the time";
    ASSERT_TRUE(moveAndRelease(frameX(140), rowY(0)));
    EXPECT_TRUE(lineAt(frameX(140)));
    // A drag that goes on undisturbed moves the key, so the checks above can see one.
    ASSERT_TRUE(pressAndMove(frameX(120), rowY(0), frameX(145)));
    ASSERT_TRUE(moveAndRelease(frameX(150), rowY(0)));
    EXPECT_TRUE(becomes(discX(150), rowY(0), red)) << "the moved key stands under the time line";

    const editorkit::ReadShow applied = apply();
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(frames(applied, 0), (std::vector<int32_t>{0, 30, 72, 150}));
    EXPECT_EQ(frames(applied, 1), (std::vector<int32_t>{0, 60, 90}));
    EXPECT_FALSE(applied.locked[0]);
}

TEST_F(TimelineSession, ThePointerShowsWhatAPressWouldDoAndARowDragShowsTheBarSnappedToItsRow) {
    open();
    expand();
    // The pointer's shape says what a press would do: the arrow over no key, the
    // horizontal sizing arrows over a key of the current picture, the grab hand over
    // the first key (a row drag).
    const auto shape = [] {
        CURSORINFO info = {};
        info.cbSize = sizeof info;
        return GetCursorInfo(&info) ? info.hCursor : nullptr;
    };
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), sizing = LoadCursor(nullptr, IDC_SIZEWE);
    ASSERT_TRUE(pointer(moveTo(frameX(200), rowY(0)) + " sleep 0.03 " + moveTo(frameX(201), rowY(0)), frameX(202), rowY(0), false));
    EXPECT_TRUE(editorkit::waitFor([&] { return shape() == arrow; }, patience));
    ASSERT_TRUE(pointer(moveTo(frameX(31), rowY(0)) + " sleep 0.03 " + moveTo(frameX(30), rowY(0)), frameX(29), rowY(0), false));
    EXPECT_TRUE(editorkit::waitFor([&] { return shape() == sizing; }, patience));
    ASSERT_TRUE(pointer(moveTo(frameX(3), rowY(1)) + " sleep 0.03 " + moveTo(frameX(2), rowY(1)), frameX(1), rowY(1), false));
    EXPECT_TRUE(editorkit::waitFor([&] { return shape() != sizing && shape() != arrow && shape() != nullptr; }, patience));
    // The first key pressed and held over row 1: the bar, inverted, lies snapped to
    // row 1 (red where the row is cyan), not row 0.
    ASSERT_TRUE(pressAndMove(frameX(1), rowY(0), frameX(1), rowY(1) + 3));
    const int barTop = 16 + 15;  // the top of row 1's inner area
    EXPECT_TRUE(becomes(frameX(250), barTop, red)) << session.describe("timeline-row-marker");
    EXPECT_EQ(at(frameX(250), 16), RGB(255, 255, 0)) << "the bar left row 0";
    guitest::takeScreenshot("timeline_session_row_marker");
    ASSERT_TRUE(moveAndRelease(frameX(1), rowY(1) + 4));
    // Picture 0 now stands in row 1: its keys at 30 and 120 are drawn there.
    EXPECT_TRUE(becomes(discX(30), rowY(1), black));
    const editorkit::ReadShow applied = apply();
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(frames(applied, 0), (std::vector<int32_t>{0, 60, 90}));
    EXPECT_EQ(frames(applied, 1), (std::vector<int32_t>{0, 30, 120}));
    EXPECT_EQ(applied.effects[0], 1000);
}

TEST_F(TimelineSession, TheScaleIsFittedToTheShowAndEnlargeAndContractRescaleTheAxis) {
    // A stored scale is read and replaced at once by the one fitted to the show.
    editorkit::writeSettings("TimeScale=7\r\n");
    open();
    ASSERT_TRUE(EditorWindows::keys("dollar"));
    ASSERT_TRUE(lineAt(frameX(0)));
    // Where the discs of the keys at 30 and 120 stand at a scale, and how wide the
    // view stands: as wide as the axis, 300 frames at the scale, when that is narrower
    // than seven eighths of the editor.
    const auto discAt = [](int frame, int scale) { return 4 + frame * 60 / scale - 5; };
    struct Step {
        const char* what;
        const char* keys;
        int scale, viewWidth;
    };
    const Step steps[] = {
        {"fitted: a second a cell", "", 30, 603},
        {"Enlarge: two seconds a cell", "comma", 60, 303},
        {"Contract: back to one second", "period", 30, 603},
        {"Contract: half a second", "period", 15, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (*s.keys) {
            ASSERT_TRUE(EditorWindows::keys(s.keys));
        }
        const auto width = [&] {
            RECT r;
            GetWindowRect(session.timeline, &r);
            return int(r.right - r.left);
        };
        const auto drawn = [&] {
            return at(discAt(30, s.scale), rowY(0)) == black && at(discAt(120, s.scale), rowY(0)) == black &&
                   (!s.viewWidth || width() == s.viewWidth);
        };
        EXPECT_TRUE(editorkit::waitFor(drawn, patience)) << session.describe("timeline-scale");
        EXPECT_EQ(at(discAt(30, s.scale), rowY(0)), black);
        EXPECT_EQ(at(discAt(120, s.scale), rowY(0)), black);
        if (s.viewWidth) {
            EXPECT_EQ(width(), s.viewWidth);
        }
        if (HasFailure()) return;
    }
    apply();
    const std::string settings = editorkit::settingsText();
    EXPECT_NE(settings.find("TimeScale=7"), std::string::npos) << "nothing writes the scale: " << settings;
}

}  // namespace
