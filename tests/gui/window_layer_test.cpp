// The window layer on real windows under the system: native windows and their
// classes, the list of the layer's own windows, events reaching handleEvent unchanged
// (posted and from real input), the modal loop's exit codes and its filter, scroll
// requests, placement and the start and stop of the layer.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings_file.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "platform/win32/window_procedures.h"
#include "platform/window_layer.h"
#include "tests/test_settings_folder.h"
#include "window_test_support.h"

namespace {

// One event as a handler received it, in the integer widths the layer hands to handleEvent.
// Equality covers all three fields, so a whole record can be checked with one vector comparison,
// order included.
struct Seen {
    int32_t code;
    uint32_t wParam;
    int32_t lParam;
    bool operator==(const Seen& other) const {
        return code == other.code && wParam == other.wParam && lParam == other.lParam;
    }
};

// Lets gtest print a mismatch readably. lParam goes out in hex because mouse events pack y into
// the high 16 bits and x into the low 16: a left press at (30, 40) prints as {513, 1, 0x28001e}.
// The stream is set back to decimal because the rest of the message uses it too.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{" << seen.code << ", " << seen.wParam << ", 0x" << std::hex << seen.lParam << std::dec << "}";
}

// The codes the editor and the views act on; the many others the system sends
// (activation, non-client, focus) are left out of the record.
bool recorded(int32_t code) {
    // A code that is not listed here enters neither seen nor foreignSeen, so saw() stays false for
    // it. A test that waits for a new code has to add it here first.
    switch (code) {
        case WM_CLOSE: case WM_KEYDOWN: case WM_CHAR: case WM_COMMAND: case WM_HSCROLL: case WM_VSCROLL:
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: case ResetDragEvent:
            return true;
        default:
            return false;
    }
}

// A window that writes down what reaches its handler; with scrolls set it also
// scrolls as the views do, noting the vertical position after each request.
struct Recorder : Window {
    // Defined further down, because it needs recorderOperations, and the functions in that table
    // need the complete Recorder type.
    Recorder();
    std::vector<Seen> seen;
    int paints = 0;
    bool scrolls = false;
    // Tests with real input switch moves off: how many WM_MOUSEMOVE a pointer movement produces is
    // not predictable, so exact comparisons would fail at random.
    bool recordMoves = true;
    bool recordKeys = true;
    struct Scrolled {
        uint32_t request;
        int32_t vertical;  // the vertical position after it
    };
    std::vector<Scrolled> scrolled;

    // Looks through everything recorded since seen was last cleared, which makes it fit as the
    // condition of a pumpUntil.
    bool saw(int32_t code) const {
        for (const Seen& s : seen)
            if (s.code == code) return true;
        return false;
    }
};

// The cast relies on this function being installed only in Recorder objects. Putting
// recorderOperations on another kind of Window would make it read members that are not there.
int32_t recorderHandleEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    Recorder& recorder = static_cast<Recorder&>(window);
    const bool key = code == WM_KEYDOWN || code == WM_CHAR;
    if (recorded(code) && (recorder.recordMoves || code != WM_MOUSEMOVE) && (recorder.recordKeys || !key))
        recorder.seen.push_back({code, wParam, lParam});
    // Recording comes first and scrolling second, and the position is read after
    // handleScrollEvent, so each entry pairs a request with its result. 60 is the line step. Only
    // the low word names the request; for a thumb request the high word carries a position.
    if (recorder.scrolls && (code == WM_HSCROLL || code == WM_VSCROLL)) {
        recorder.handleScrollEvent(code, wParam, 60);
        recorder.scrolled.push_back({LOWORD(wParam), recorder.verticalScrollPos()});
    }
    return 0;
}

// Draws nothing and only counts, so a test can tell whether a scroll request led to a repaint.
void recorderPaint(Window& window) { ++static_cast<Recorder&>(window).paints; }

const WindowOperations recorderOperations = {recorderHandleEvent, recorderPaint};

// Runs once the Window base is built, so this table is the one in force afterwards. A test may
// still replace it, as the destruction test does with countingOperations.
Recorder::Recorder() { operations = &recorderOperations; }

// A window of somebody else's, like the host's: its own class and procedure.
std::vector<Seen> foreignSeen;
// Has no object to write to, hence the global record. The values are narrowed to 32 bits to fit
// Seen. Everything goes on to DefWindowProcA, whose answers to the creation messages are what let
// CreateWindowExA succeed.
LRESULT CALLBACK foreignProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    if (recorded(static_cast<int32_t>(code)))
        foreignSeen.push_back({static_cast<int32_t>(code), static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam)});
    return DefWindowProcA(window, code, wParam, lParam);
}

// The class is registered once for the whole process, by the initialiser of the static:
// registering the same name a second time would fail and later tests would get no window. The
// window is not shown, and the caller has to destroy it.
HWND openForeignWindow() {
    static const bool registered = [] {
        WNDCLASSA type = {};
        type.lpfnWndProc = foreignProcedure;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "HostLikeWindow";
        return RegisterClassA(&type) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExA(0, "HostLikeWindow", "host", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Runs the modal loop with a watchdog: when no quit came within timeoutMs it posts
// one with code 999, so a loop that never ends fails the test instead of hanging it.
constexpr int32_t watchdogCode = 999;
int32_t runModalLoopBounded(bool ownWindowsOnly, int timeoutMs = 5000) {
    // Taken here and not inside the lambda, where it would name the watchdog's own thread and the
    // quit would never reach the loop.
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        // Polling every 10 ms keeps the join below short: after a normal end the watchdog notices
        // done within about one sleep instead of sitting out the full timeout.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // PostQuitMessage would only put a quit in the watchdog's own queue, so the message is
        // posted to the thread that runs the loop.
        if (!done) PostThreadMessageA(thread, WM_QUIT, watchdogCode, 0);
    });
    const int32_t code = runModalLoop(ownWindowsOnly);
    // Must come before the join. Otherwise the watchdog would wait until its deadline and leave a
    // quit with code 999 in the queue for the next loop.
    done = true;
    watchdog.join();
    return code;
}

// Puts the global state of the layer (windowLayer, currentWindows, foreignSeen) back to a known
// start for each test and owns the windows the tests open through openView and foreign.
class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // A fatal failure in SetUp keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(display != nullptr && display[0] != 0) << "no X display: these tests open real windows";
        // Most tests never call initWindowLayer, so the module and icon that it would store are
        // filled in by hand before a window is created.
        windowLayer.module = GetModuleHandleA(nullptr);
        windowLayer.iconId = 101;
        clearOwnWindows();
        currentWindows = {};
        foreignSeen.clear();
        guitest::pumpFor(0);
    }
    void TearDown() override {
        // Has to happen before the windows below are destroyed, or the description and the
        // screenshot would show nothing of the failure.
        if (HasFailure()) {
            std::printf("On screen:\n%s", guitest::describeScreen().c_str());
            guitest::takeScreenshot(std::string("window_layer_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        }
        // The references go before the objects they point at. The other way round, a message
        // arriving during the destruction could be led through a reference to a Recorder that is
        // already going.
        currentWindows = {};
        views.clear();
        // Foreign windows have no owning object, only a handle, so they are destroyed explicitly.
        for (HWND foreign : foreigns) DestroyWindow(foreign);
        guitest::pumpFor(0);
    }

    // A shown view-style window whose kind's reference points at it, placed where
    // the pointer is not, so that no real pointer movement joins the record.
    // The fixture keeps it until after TearDown, so that a failure can show it.
    Recorder* openView(Window*& reference, WNDPROC procedure, int width = 300, int height = 200) {
        // Each Recorder is held by pointer, so its address stays the same when the vector grows
        // and the reference set below remains valid after further views are opened.
        views.push_back(std::make_unique<Recorder>());
        Recorder* view = views.back().get();
        // Set before the native window exists, so messages from creating, placing and showing it
        // can already reach the recorder. That is why the record is cleared at the end.
        reference = view;
        // The view comes back even when creation failed, with a null handle. Callers check the
        // handle before they use it.
        if (!view->createNativeWindow(nullptr, viewWindowStyle, procedure)) return view;
        POINT pointer = {};
        GetCursorPos(&pointer);
        // With the pointer at x = 200 the window starts at 700; with the pointer at 900 it starts
        // at 60 and, 300 wide, ends at 360. The widths used here, up to 320, keep the left
        // placement clear of a pointer at 640 or beyond.
        const int left = pointer.x < 640 ? 700 : 60, top = 80;
        view->moveWindowTo(left, top, left + width, top + height, true);
        view->showWindow(windowShown);
        guitest::pumpFor(50);
        view->seen.clear();
        return view;
    }
    // Enters the window in foreigns so that TearDown destroys it. A failed creation returns null
    // and is not entered.
    HWND foreign() {
        HWND window = openForeignWindow();
        if (window) foreigns.push_back(window);
        return window;
    }

    std::vector<std::unique_ptr<Recorder>> views;
    std::vector<HWND> foreigns;
};

// ---- the list of the layer's own windows

TEST_F(WindowLayerTest, OwnWindowListKeepsOrderAndCapacity) {
    // Made-up values are enough here: the test only looks at how entries are stored and compared,
    // and opens no window for them.
    HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20), c = reinterpret_cast<HWND>(0x30);
    // Copies just the first count entries, since what lies beyond them in the array is not part of
    // the list.
    auto list = [] {
        return std::vector<HWND>(windowLayer.ownWindows.handles,
                                 windowLayer.ownWindows.handles + windowLayer.ownWindows.count);
    };
    addOwnWindow(a);
    addOwnWindow(b);
    addOwnWindow(c);
    removeOwnWindow(reinterpret_cast<HWND>(0x40));  // not in the list: nothing changes
    EXPECT_EQ(list(), (std::vector<HWND>{a, b, c}));
    removeOwnWindow(a);
    EXPECT_EQ(list(), (std::vector<HWND>{b, c}));
    // The list is now b, c, b. Removing b takes the entry at the front and leaves c, b; removing
    // the last match would have left b, c, and removing both would have left c alone.
    addOwnWindow(b);
    removeOwnWindow(b);  // only the first entry equal to it goes
    EXPECT_EQ(list(), (std::vector<HWND>{c, b}));
    EXPECT_TRUE(isOwnWindow(c));
    EXPECT_FALSE(isOwnWindow(a));
    EXPECT_FALSE(isOwnWindow(nullptr));

    clearOwnWindows();
    for (int i = 0; i < ownWindowCapacity; ++i) EXPECT_TRUE(addOwnWindow(reinterpret_cast<HWND>(0x1000 + i)));
    EXPECT_FALSE(addOwnWindow(a));  // full: not entered
    EXPECT_EQ(windowLayer.ownWindows.count, ownWindowCapacity);
    EXPECT_FALSE(isOwnWindow(a));
    // Removal from the front moves the others down by one: slot 0 now holds what was in slot 1,
    // and the last used slot, capacity - 2, holds the handle entered last. The literal 255 in that
    // check also pins the capacity at 256.
    removeOwnWindow(reinterpret_cast<HWND>(0x1000));
    EXPECT_EQ(windowLayer.ownWindows.handles[0], reinterpret_cast<HWND>(0x1001));
    EXPECT_EQ(windowLayer.ownWindows.handles[ownWindowCapacity - 2], reinterpret_cast<HWND>(0x1000 + 255));
}

// ---- native windows and their classes

TEST_F(WindowLayerTest, StyleFlagsAddTheirNativeBits) {
    struct Case {
        uint32_t flags;
        DWORD style;
    };
    // Pairs of layer flags and the native style they must give. The mapping is checked on its own,
    // with no window involved; the last two rows show that no flags, or unknown ones, add nothing.
    const Case cases[] = {
        {viewWindowStyle, WS_BORDER | WS_POPUP | WS_HSCROLL | WS_VSCROLL},  // 99
        {editorWindowStyle, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX},
        {styleMainFrame, WS_OVERLAPPEDWINDOW},
        {styleBorder | styleSizingFrame | styleCaption | styleSystemMenu, WS_BORDER | WS_THICKFRAME | WS_CAPTION | WS_SYSMENU},
        {0, 0},
        {512 | 1024, 0},  // no such bits
    };
    for (const Case& c : cases) EXPECT_EQ(nativeWindowStyle(c.flags), c.style) << "flags " << c.flags;
    // Pins the numeric values as well. The two differ by 0x00020000, which is WS_MINIMIZEBOX: the
    // editor window has every part of an overlapped window except the minimise box.
    EXPECT_EQ(static_cast<DWORD>(WS_OVERLAPPEDWINDOW), 0x00CF0000u);
    EXPECT_EQ(static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX), 0x00CD0000u);
}

TEST_F(WindowLayerTest, CreatingAWindowDeclaresItsOwnClassAndEntersIt) {
    // Locals are destroyed in reverse order, so the owned second window goes before its owner, and
    // both are gone before TearDown runs.
    Recorder first, second;
    EXPECT_EQ(first.handle, nullptr);
    EXPECT_EQ(first.owner, nullptr);
    ASSERT_TRUE(first.createNativeWindow(nullptr, viewWindowStyle, stageViewProcedure));
    ASSERT_TRUE(second.createNativeWindow(first.handle, editorWindowStyle, editorWindowProcedure));

    for (const Recorder* window : {&first, &second}) {
        const std::string name = window->className;
        ASSERT_GT(name.size(), 3u);
        EXPECT_EQ(name.substr(0, 3), "Win");
        // Starts looking at index 3, past the "Win" prefix, so everything after the prefix has to
        // be a digit.
        EXPECT_EQ(name.find_first_not_of("0123456789", 3), std::string::npos) << name;
        // The title starts as "x" so that a buffer nobody wrote to cannot pass for an empty title.
        char native[80] = "", title[16] = "x";
        GetClassNameA(window->handle, native, sizeof native);
        EXPECT_EQ(name, native);
        GetWindowTextA(window->handle, title, sizeof title);
        EXPECT_STREQ(title, "");
        WNDCLASSEXA type = {};
        type.cbSize = sizeof type;
        ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), window->className, &type));
        // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK at all; without it the second
        // press of a double click would arrive as another WM_LBUTTONDOWN. The two redraw flags
        // invalidate the whole client area when the size changes.
        EXPECT_EQ(type.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
        EXPECT_EQ(type.hbrBackground, nullptr);  // the system never erases
        EXPECT_EQ(type.cbClsExtra, 0);
        EXPECT_EQ(type.cbWndExtra, 0);
    }
    EXPECT_STRNE(first.className, second.className);
    const DWORD viewStyle = static_cast<DWORD>(GetWindowLongA(first.handle, GWL_STYLE));
    // Masked to the requested bits, because the system may add others of its own to a window's
    // style, such as WS_CLIPSIBLINGS.
    EXPECT_EQ(viewStyle & (WS_BORDER | WS_POPUP | WS_HSCROLL | WS_VSCROLL), WS_BORDER | WS_POPUP | WS_HSCROLL | WS_VSCROLL);
    // For a window without WS_CHILD, the handle given as parent at creation becomes its owner,
    // which is why GW_OWNER is asked.
    EXPECT_EQ(GetWindow(second.handle, GW_OWNER), first.handle);
    EXPECT_EQ(windowLayer.ownWindows.count, 2);
    EXPECT_TRUE(isOwnWindow(first.handle));
    EXPECT_TRUE(isOwnWindow(second.handle));
}

TEST_F(WindowLayerTest, AWindowThatCannotBeCreatedKeepsANullHandle) {
    Recorder window;
    // The parent is a value that names no window, which makes the native creation fail.
    EXPECT_FALSE(window.createNativeWindow(reinterpret_cast<HWND>(0x7777), viewWindowStyle, stageViewProcedure));
    EXPECT_EQ(window.handle, nullptr);
    EXPECT_EQ(windowLayer.ownWindows.count, 0);
    // Every operation on it is without effect.
    Rect rect = {1, 2, 3, 4};
    // The rectangle starts with non-zero values, so the check shows that the call cleared it and
    // did not just leave it alone.
    window.getClientRect(rect);
    EXPECT_EQ(rect.right, 0);
    window.showWindow(windowShown);
    window.handleScrollEvent(WM_VSCROLL, SB_LINEDOWN, 60);
    // With a native window the same line-down request paints once, so zero here means the request
    // ended before the paint.
    EXPECT_EQ(window.paints, 0);
    EXPECT_EQ(window.verticalScrollPos(), 0);
}

// Counts what reaches a handler after its object began to go.
int lateEvents = 0;
// Writes to a global and ignores the window, since it may be called for an object that is already
// being destroyed.
int32_t countingHandleEvent(Window&, int32_t, uint32_t, int32_t) {
    ++lateEvents;
    return 0;
}
const WindowOperations countingOperations = {countingHandleEvent, recorderPaint};

TEST_F(WindowLayerTest, DestroyingPutsTheBaseTableBackFirstAndDropsTheClass) {
    auto window = std::make_unique<Recorder>();
    // Replaced before the native window is created, so this table is in place for the object's
    // whole life, up to the moment its destructor takes it away.
    window->operations = &countingOperations;
    ASSERT_TRUE(window->createNativeWindow(nullptr, viewWindowStyle, stageViewProcedure));
    window->showWindow(windowShown);
    guitest::pumpFor(20);
    const HWND handle = window->handle;
    // Copied because the object and its className are gone by the time the class is looked up
    // again.
    const std::string name = window->className;
    // The reference still points at it while it goes: the tear-down messages
    // (destroy, focus, activation) must reach the empty base handler.
    currentWindows.stageView = window.get();
    // Zeroed directly before the destruction, so that only messages sent during it are counted.
    lateEvents = 0;
    window.reset();
    currentWindows.stageView = nullptr;
    // Destroying a window sends it messages such as WM_DESTROY, and the reference still leads them
    // to the object. A count of zero therefore means the object had given up countingOperations
    // before its native window went.
    EXPECT_EQ(lateEvents, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(isOwnWindow(handle));
    WNDCLASSEXA type = {};
    type.cbSize = sizeof type;
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), name.c_str(), &type));
}

TEST_F(WindowLayerTest, AWindowCreatedWhenTheListIsFullIsNotEnteredAndItsMessagesAreDropped) {
    // Fills every slot with made-up handles, so the real window created next finds no room.
    for (int i = 0; i < ownWindowCapacity; ++i) addOwnWindow(reinterpret_cast<HWND>(0x1000 + i));
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    EXPECT_FALSE(isOwnWindow(view->handle));
    postEvent(view->handle, WM_COMMAND, 5, 0);
    postEvent(view->handle, WM_QUIT, 0, 0);
    // The command is dropped because its window is not in the list, yet the quit for the same
    // window still ends the loop. A result of 0, not 999, shows that it was this quit and not the
    // watchdog's.
    EXPECT_EQ(runModalLoopBounded(true), 0);
    EXPECT_TRUE(view->seen.empty());
}

// ---- events

TEST_F(WindowLayerTest, PostedEventsReachTheHandlerUnchanged) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    // The values are picked to expose changes on the way. MAKELPARAM(65535, 40000) sets the top
    // bit and is negative as a signed number, the thumb request carries 77 in its high word, and
    // F5 yields no character, so no extra WM_CHAR joins the record.
    const std::vector<Seen> events = {
        {WM_KEYDOWN, VK_F5, 0x003F0001},  // a key without a character
        {WM_CHAR, 1, 0x001E0001},         // Ctrl+A
        {WM_COMMAND, 1003, 0},
        {WM_HSCROLL, SB_PAGEDOWN, 0},
        {WM_VSCROLL, SB_THUMBTRACK | (77u << 16), 0},
        {WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(10, 20)},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, static_cast<int32_t>(MAKELPARAM(65535, 40000))},
        {WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(3, 4)},
        {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 6)},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL, MAKELPARAM(7, 8)},
        {WM_RBUTTONUP, 0, MAKELPARAM(7, 8)},
        {ResetDragEvent, 0, 0},
    };
    // Everything is queued before the loop starts. Posted messages come out in the order they went
    // in, so the record can be compared with the list as a whole.
    for (const Seen& event : events) ASSERT_TRUE(postEvent(view->handle, event.code, event.wParam, event.lParam));
    ASSERT_TRUE(postEvent(view->handle, WM_QUIT, 7, 0));
    EXPECT_EQ(runModalLoopBounded(false), 7);
    EXPECT_EQ(view->seen, events);
}

TEST_F(WindowLayerTest, DeliveringTranslatesKeysIntoCharacters) {
    Recorder* view = openView(currentWindows.timelineView, timelineViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    postEvent(view->handle, WM_KEYDOWN, 'A', 0x001E0001);
    HWND window = nullptr;
    int32_t code = 0, lParam = 0;
    uint32_t wParam = 0, time = 0;
    POINT point = {-1, -1};
    // Waiting only takes the event off the queue and reports its parts; the handler sees nothing
    // until dispatchEvent is given the same parts.
    ASSERT_TRUE(waitEvent(window, code, wParam, lParam, &time, &point));
    EXPECT_EQ(window, view->handle);
    EXPECT_EQ(code, WM_KEYDOWN);
    EXPECT_EQ(wParam, static_cast<uint32_t>('A'));
    EXPECT_EQ(lParam, 0x001E0001);
    dispatchEvent(window, code, wParam, lParam, time, point);
    // Translating the key posts the character as a message of its own, so it needs another turn of
    // the queue to arrive. It is a lower-case 'a' because Shift is not down.
    guitest::pumpUntil([&] { return view->saw(WM_CHAR); }, 1000);
    ASSERT_EQ(view->seen.size(), 2u);
    EXPECT_EQ(view->seen[0], (Seen{WM_KEYDOWN, 'A', 0x001E0001}));
    EXPECT_EQ(view->seen[1].code, WM_CHAR);
    EXPECT_EQ(view->seen[1].wParam, static_cast<uint32_t>('a'));
}

TEST_F(WindowLayerTest, PeekingReportsWithoutDeliveringAndSaysWhenTheQueueIsEmpty) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    guitest::pumpFor(20);
    HWND window = nullptr;
    int32_t code = 0, lParam = 0;
    uint32_t wParam = 0;
    // Empties the queue of what opening the window left behind. Otherwise the next peek could
    // report one of those messages instead of an empty queue.
    while (peekEvent(window, code, wParam, lParam)) {
    }
    EXPECT_FALSE(peekEvent(window, code, wParam, lParam));
    postEvent(view->handle, WM_COMMAND, 77, 5);
    ASSERT_TRUE(peekEvent(window, code, wParam, lParam));  // time and point are optional
    EXPECT_EQ(window, view->handle);
    EXPECT_EQ(code, WM_COMMAND);
    EXPECT_EQ(wParam, 77u);
    EXPECT_EQ(lParam, 5);
    // Gives a delivery the chance to happen, so that the empty record below means something.
    guitest::pumpFor(20);
    EXPECT_TRUE(view->seen.empty());  // taken off the queue, never delivered

    PostQuitMessage(4);
    // A quit makes waitEvent return false but still fills in the code and wParam, so the caller
    // can read the exit code from wParam.
    EXPECT_FALSE(waitEvent(window, code, wParam, lParam));
    EXPECT_EQ(code, WM_QUIT);
    EXPECT_EQ(wParam, 4u);
}

TEST_F(WindowLayerTest, MessagesBeforeTheReferenceIsSetReachOnlyDefaultProcessing) {
    // Made by hand, because openView sets the reference before it creates the window, and this
    // test needs the opposite order.
    Recorder view;
    // As a view's constructor does: the reference stays clear while the window is
    // created, placed and shown.
    ASSERT_TRUE(view.createNativeWindow(nullptr, viewWindowStyle, stageViewProcedure));
    view.moveWindowTo(60, 80, 300, 200, true);
    view.showWindow(windowShown);
    postEvent(view.handle, WM_COMMAND, 41, 0);
    postEvent(view.handle, ResetDragEvent, 0, 0);
    guitest::pumpFor(50);
    EXPECT_TRUE(view.seen.empty());
    EXPECT_EQ(view.paints, 0);

    currentWindows.stageView = &view;
    postEvent(view.handle, WM_COMMAND, 42, 0);
    guitest::pumpUntil([&] { return view.saw(WM_COMMAND); }, 1000);
    // Only 42 is there: 41 and the drag reset were not kept back for the moment the reference was
    // set, they were lost to the handler for good.
    EXPECT_EQ(view.seen, (std::vector<Seen>{{WM_COMMAND, 42, 0}}));
}

TEST_F(WindowLayerTest, EachKindsProcedureLooksOnlyAtItsOwnReference) {
    Recorder* stage = openView(currentWindows.stageView, stageViewProcedure);
    Recorder timeline;  // its reference stays clear
    ASSERT_TRUE(timeline.createNativeWindow(nullptr, viewWindowStyle, timelineViewProcedure));
    // Posted before the stage's event on the same thread, so by the time the stage has seen its
    // command the timeline's has already left the queue. The short pump after that leaves room for
    // a stray delivery.
    postEvent(timeline.handle, WM_COMMAND, 9, 0);
    postEvent(stage->handle, WM_COMMAND, 10, 0);
    guitest::pumpUntil([&] { return stage->saw(WM_COMMAND); }, 1000);
    guitest::pumpFor(30);
    EXPECT_EQ(stage->seen, (std::vector<Seen>{{WM_COMMAND, 10, 0}}));
    EXPECT_TRUE(timeline.seen.empty());
}

TEST_F(WindowLayerTest, CloseIsSeenByTheHandlerAndThenDestroysTheWindow) {
    Recorder* view = openView(currentWindows.editorWindow, editorWindowProcedure);
    ASSERT_NE(view->handle, nullptr);
    // Kept separately so that IsWindow is asked about the same value after the close, whatever the
    // object then holds.
    const HWND handle = view->handle;
    postEvent(handle, WM_CLOSE, 0, 0);
    guitest::pumpUntil([&] { return !IsWindow(handle); }, 1000);
    EXPECT_TRUE(view->saw(WM_CLOSE));
    EXPECT_FALSE(IsWindow(handle));
}

// ---- the modal loop

TEST_F(WindowLayerTest, ModalLoopReturnsTheQuitCode) {
    Recorder* view = openView(currentWindows.editorWindow, editorWindowProcedure);
    ASSERT_NE(view->handle, nullptr);
    // Each code is tried with the filter off and on, and each run must take exactly the one quit
    // posted for it. A leftover quit would show up as a wrong code in the next run.
    for (int32_t code : {0, 1, 12345}) {
        for (bool ownWindowsOnly : {false, true}) {
            ASSERT_TRUE(postEvent(view->handle, WM_QUIT, static_cast<uint32_t>(code), 0));
            EXPECT_EQ(runModalLoopBounded(ownWindowsOnly), code) << "own windows only " << ownWindowsOnly;
        }
    }
    PostQuitMessage(3);  // a quit without a window ends it as well
    EXPECT_EQ(runModalLoopBounded(true), 3);
}

TEST_F(WindowLayerTest, OwnWindowsOnlyDropsMessagesForForeignWindows) {
    Recorder* view = openView(currentWindows.editorWindow, editorWindowProcedure);
    HWND host = foreign();
    ASSERT_NE(view->handle, nullptr);
    ASSERT_NE(host, nullptr);
    // The same five messages go through both modes; only what the foreign window receives may
    // differ between them.
    for (bool ownWindowsOnly : {false, true}) {
        SCOPED_TRACE(ownWindowsOnly ? "own windows only" : "every window");
        view->seen.clear();
        foreignSeen.clear();
        postEvent(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        postEvent(view->handle, WM_COMMAND, 5, 0);
        // A message without a window must show up in neither record: with the filter off there is
        // no procedure to deliver it to, and with it on it belongs to none of the layer's windows.
        PostThreadMessageA(GetCurrentThreadId(), WM_COMMAND, 6, 0);  // no window at all
        postEvent(host, WM_COMMAND, 7, 0);
        postEvent(view->handle, WM_QUIT, 0, 0);
        EXPECT_EQ(runModalLoopBounded(ownWindowsOnly), 0);
        EXPECT_EQ(view->seen, (std::vector<Seen>{{WM_COMMAND, 5, 0}}));
        if (ownWindowsOnly) {
            EXPECT_TRUE(foreignSeen.empty());
        } else {
            EXPECT_EQ(foreignSeen, (std::vector<Seen>{{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)}, {WM_COMMAND, 7, 0}}));
        }
    }
    // A quit always ends the run, even one that names a foreign window.
    postEvent(host, WM_QUIT, 1, 0);
    EXPECT_EQ(runModalLoopBounded(true), 1);
}

TEST_F(WindowLayerTest, ModalLoopWaitsBeforeEachFetch) {
    Recorder* view = openView(currentWindows.editorWindow, editorWindowProcedure);
    ASSERT_NE(view->handle, nullptr);
    constexpr int messages = 20;
    for (int i = 0; i < messages; ++i) postEvent(view->handle, WM_COMMAND, static_cast<uint32_t>(i), 0);
    postEvent(view->handle, WM_QUIT, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runModalLoopBounded(false), 0);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(view->seen.size(), static_cast<size_t>(messages));
    // Twenty commands and the quit make 21 fetches with a wait of about 10 ms before each, so at
    // least 210 ms, less 5 ms of slack for timer rounding. There is no upper limit, as a busy
    // machine may take longer.
    EXPECT_GE(elapsed, (messages + 1) * 10 - 5);  // at most about 100 messages a second
}

// ---- real input through the X server

class RealInputTest : public WindowLayerTest {
protected:
    // Skipping here leaves out the test body but not TearDown, so the cleanup of the base fixture
    // still runs.
    void SetUp() override {
        WindowLayerTest::SetUp();
        if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    }
    // The screen point of a client point of the window.
    static POINT onScreen(const Window& window, int x, int y) {
        // Events report client coordinates while xdotool moves in screen coordinates. The system
        // does the conversion, which takes the window's border into account.
        POINT point = {x, y};
        ClientToScreen(window.handle, &point);
        return point;
    }
    // Only builds the command text, so the caller can append clicks to it and send everything in
    // one xdotool run. --sync makes xdotool wait until the pointer has moved, so a click that
    // follows lands on the new spot.
    static std::string at(const Window& window, int x, int y) {
        const POINT point = onScreen(window, x, y);
        return "mousemove --sync " + std::to_string(point.x) + " " + std::to_string(point.y);
    }
};

TEST_F(RealInputTest, ClicksArriveWithTheirPositionButtonsAndModifiers) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    view->recordMoves = false;
    view->recordKeys = false;  // the modifier keys themselves
    struct Case {
        const char* name;
        int x, y;
        const char* input;  // after moving the pointer there
        std::vector<Seen> expected;
    };
    const auto position = [](int x, int y) { return static_cast<int32_t>(MAKELPARAM(x, y)); };
    // A release no longer carries its own button in wParam, only the modifiers still held, hence
    // MK_SHIFT alone after a shift click. In the double click the second press arrives as
    // WM_LBUTTONDBLCLK in place of a WM_LBUTTONDOWN.
    const Case cases[] = {
        {"click", 30, 40, "click 1",
         {{WM_LBUTTONDOWN, MK_LBUTTON, position(30, 40)}, {WM_LBUTTONUP, 0, position(30, 40)}}},
        {"double click", 150, 60, "click --repeat 2 --delay 80 1",
         {{WM_LBUTTONDOWN, MK_LBUTTON, position(150, 60)},
          {WM_LBUTTONUP, 0, position(150, 60)},
          {WM_LBUTTONDBLCLK, MK_LBUTTON, position(150, 60)},
          {WM_LBUTTONUP, 0, position(150, 60)}}},
        {"shift click", 60, 120, "keydown shift click 1 keyup shift",
         {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, position(60, 120)}, {WM_LBUTTONUP, MK_SHIFT, position(60, 120)}}},
        {"control click", 200, 150, "keydown ctrl click 1 keyup ctrl",
         {{WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, position(200, 150)},
          {WM_LBUTTONUP, MK_CONTROL, position(200, 150)}}},
        {"right click", 250, 20, "click 3",
         {{WM_RBUTTONDOWN, MK_RBUTTON, position(250, 20)}, {WM_RBUTTONUP, 0, position(250, 20)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->seen.clear();
        ASSERT_TRUE(guitest::xdotool(at(*view, c.x, c.y) + " " + c.input));
        const int32_t last = c.expected.back().code;
        const size_t count = c.expected.size();
        // Waits until the closing event has come as often as the case needs. The double click is
        // the one case with four events and ends on its second button-up; the others end on their
        // first. The pump after it lets surplus events in, so that the comparison catches them.
        guitest::pumpUntil(
            [&] {
                size_t ups = 0;
                for (const Seen& s : view->seen) ups += s.code == last;
                return view->seen.size() >= count && view->seen.back().code == last &&
                       ups == (last == WM_LBUTTONUP && count == 4 ? 2u : 1u);
            },
            3000);
        guitest::pumpFor(50);
        EXPECT_EQ(view->seen, c.expected);
        guitest::pumpFor(600);  // past the double-click time before the next case
    }
}

TEST_F(RealInputTest, KeysArriveAsKeyDownAndCharacters) {
    Recorder* view = openView(currentWindows.timelineView, timelineViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    view->recordMoves = false;
    // Keys go to the window with the focus: a click gives it.
    ASSERT_TRUE(guitest::xdotool(at(*view, 20, 20) + " click 1"));
    guitest::pumpUntil([&] { return view->saw(WM_LBUTTONUP); }, 3000);
    struct Case {
        const char* keys;
        int32_t code;
        uint32_t wParam;
    };
    const Case cases[] = {
        {"F5", WM_KEYDOWN, VK_F5},
        {"Left", WM_KEYDOWN, VK_LEFT},
        {"a", WM_CHAR, 'a'},
        {"ctrl+d", WM_CHAR, 4},  // Ctrl and a letter arrive as 1 to 26
        {"shift+z", WM_CHAR, 'Z'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        view->seen.clear();
        ASSERT_TRUE(guitest::xdotool(std::string("key ") + c.keys));
        // Searches the whole record instead of comparing it, because a character comes with other
        // events: "ctrl+d" also records key-downs for Ctrl and for D before the character 4, d
        // being the fourth letter.
        const auto arrived = [&] {
            for (const Seen& s : view->seen)
                if (s.code == c.code && s.wParam == c.wParam) return true;
            return false;
        };
        EXPECT_TRUE(guitest::pumpUntil(arrived, 3000)) << testing::PrintToString(view->seen);
    }
}

TEST_F(RealInputTest, DraggingTheThumbMovesThePositionAsItGoes) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure, 300, 300);
    ASSERT_NE(view->handle, nullptr);
    // A page of 100 in a range of 1000 gives a thumb shorter than its track, which leaves room to
    // drag it.
    view->setScrollRanges(1000, 1000, 100, 100, true);
    view->scrolls = true;
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(view->handle, OBJID_VSCROLL, &bar));
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    // The bar's rectangle is in screen coordinates, but the thumb's ends count from the top of the
    // bar. A bar at 100 with a thumb from 20 to 50 gives 100 + 35 = 135.
    const int thumbMiddle = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    ASSERT_GT(bar.xyThumbBottom, bar.xyThumbTop) << "no thumb to drag";
    ASSERT_TRUE(guitest::xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(thumbMiddle) +
                                 " mousedown 1 sleep 0.1 mousemove_relative --sync 0 40 sleep 0.1 mousemove_relative --sync 0 40"
                                 " sleep 0.1 mouseup 1"));
    // SB_ENDSCROLL is the last request of a scroll, so once it is noted the drag is complete and
    // the record can be judged.
    guitest::pumpUntil(
        [&] { return !view->scrolled.empty() && view->scrolled.back().request == SB_ENDSCROLL; }, 4000);
    std::string requests;
    int32_t lastDragged = 0, tracks = 0;
    for (const Recorder::Scrolled& s : view->scrolled) {
        requests += std::to_string(s.request) + ":" + std::to_string(s.vertical) + " ";
        if (s.request != SB_THUMBTRACK) continue;
        ++tracks;
        // Equal values are allowed, since several track requests may report the same position.
        EXPECT_GE(s.vertical, lastDragged) << requests;  // follows the pointer down
        lastDragged = s.vertical;
    }
    EXPECT_GT(tracks, 0) << "no thumb-track request arrived: " << requests;
    EXPECT_GT(lastDragged, 0) << requests;
    // Releasing and ending the scroll leave it where the drag put it.
    EXPECT_EQ(view->verticalScrollPos(), lastDragged) << requests;
}

// ---- scroll bars

TEST_F(WindowLayerTest, ScrollRequestsMoveThePositionAndIgnoredOnesDoNot) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure, 320, 240);
    ASSERT_NE(view->handle, nullptr);
    Rect client;
    // Measured and not worked out from 320 by 240, because the border and the scroll bars take
    // their share. A page request moves by exactly this client size.
    view->getClientRect(client);
    const int32_t width = rectWidth(client, false), height = rectHeight(client, false);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    struct Case {
        int32_t code;
        uint32_t wParam;
        int32_t horizontal, vertical;  // the positions afterwards, from 1000 and 1000
        bool paints;
    };
    // Each row starts from 1000 in both directions. With a line step of 60, a line up ends at 940
    // and a line down at 1060, and the other direction has to stay at 1000.
    const Case cases[] = {
        {WM_VSCROLL, SB_LINEUP, 1000, 940, true},
        {WM_VSCROLL, SB_LINEDOWN, 1000, 1060, true},
        {WM_VSCROLL, SB_PAGEUP, 1000, 1000 - height, true},
        {WM_VSCROLL, SB_PAGEDOWN, 1000, 1000 + height, true},
        {WM_HSCROLL, SB_LINEUP, 940, 1000, true},
        {WM_HSCROLL, SB_LINEDOWN, 1060, 1000, true},
        {WM_HSCROLL, SB_PAGEUP, 1000 - width, 1000, true},
        {WM_HSCROLL, SB_PAGEDOWN | (999u << 16), 1000 + width, 1000, true},  // only the low 16 bits count
        {WM_VSCROLL, SB_THUMBPOSITION, 1000, 1000, false},  // thumb released
        {WM_VSCROLL, SB_ENDSCROLL, 1000, 1000, false},
        {WM_HSCROLL, SB_TOP, 1000, 1000, false},
        {WM_HSCROLL, SB_BOTTOM, 1000, 1000, false},
        {WM_COMMAND, SB_LINEDOWN, 1000, 1000, false},  // not a scroll event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " request " << c.wParam);
        // Setting the ranges puts both positions back to 0, so 1000 is set after it, through the
        // system directly and without a paint from the layer.
        view->setScrollRanges(5000, 5000, 100, 100, false);
        SetScrollPos(view->handle, SB_HORZ, 1000, FALSE);
        SetScrollPos(view->handle, SB_VERT, 1000, FALSE);
        view->paints = 0;
        view->handleScrollEvent(c.code, c.wParam, 60);
        EXPECT_EQ(view->horizontalScrollPos(), c.horizontal);
        EXPECT_EQ(view->verticalScrollPos(), c.vertical);
        EXPECT_EQ(view->paints, c.paints ? 1 : 0);
    }
}

TEST_F(WindowLayerTest, ScrollPositionsStayWithinTheRangeAndRangesStartAtZero) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    view->setScrollRanges(1000, 500, 100, 50, true);
    view->handleScrollEvent(WM_VSCROLL, SB_LINEUP, 60);
    EXPECT_EQ(view->verticalScrollPos(), 0);
    EXPECT_EQ(view->paints, 1);  // a request that cannot move still repaints
    // Twenty pages are far more than the range holds, so the position has to stop at its limit:
    // 500 - 50 + 1 = 451.
    for (int i = 0; i < 20; ++i) view->handleScrollEvent(WM_VSCROLL, SB_PAGEDOWN, 60);
    EXPECT_EQ(view->verticalScrollPos(), 500 - 50 + 1);  // the last page fills the bar
    view->setHorizontalScrollPos(120, true);
    EXPECT_EQ(view->horizontalScrollPos(), 120);
    // A thumb-track request outside a drag has no track position of its own to go to.
    view->handleScrollEvent(WM_HSCROLL, SB_THUMBTRACK | (700u << 16), 60);
    EXPECT_EQ(view->horizontalScrollPos(), 120);

    // The old positions, 120 and 451, would both fit the new ranges, so finding 0 shows a
    // deliberate reset and not a clamp.
    view->setScrollRanges(2000, 3000, 10, 10, true);
    EXPECT_EQ(view->horizontalScrollPos(), 0);
    EXPECT_EQ(view->verticalScrollPos(), 0);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(view->handle, SB_VERT, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 3000);
    EXPECT_EQ(info.nPage, 10u);
}

TEST_F(WindowLayerTest, ScrollBarsShowAndHide) {
    Recorder* view = openView(currentWindows.stageView, stageViewProcedure);
    ASSERT_NE(view->handle, nullptr);
    view->setScrollRanges(1000, 1000, 100, 100, true);
    // Read anew at each check, because the system updates these two style bits as the bars appear
    // and disappear.
    const auto style = [&] { return static_cast<DWORD>(GetWindowLongA(view->handle, GWL_STYLE)); };
    const struct {
        bool horizontal, vertical;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        view->showScrollBars(c.horizontal, c.vertical);
        EXPECT_EQ((style() & WS_HSCROLL) != 0, c.horizontal);
        EXPECT_EQ((style() & WS_VSCROLL) != 0, c.vertical);
    }
}

// ---- placement and titles

TEST_F(WindowLayerTest, PlacementTitlesAndShowing) {
    Recorder* view = openView(currentWindows.editorWindow, editorWindowProcedure);
    ASSERT_NE(view->handle, nullptr);
    view->moveWindowTo(40, 50, 340, 250, true);
    Rect rect;
    // Right and bottom are edges, not sizes: a window at 40 that is 300 wide must report 340.
    view->getWindowRect(rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 340);
    EXPECT_EQ(rect.bottom, 250);
    view->moveWindowToRect({100, 110, 200, 260}, false);
    view->getWindowRect(rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.bottom, 260);
    view->getClientRect(rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_GT(rect.right, 0);
    // The outer width is now 200 - 100 = 100, and the client area can be no wider than that.
    EXPECT_LE(rect.right, 100);

    view->setTitle("Trundlewick");
    char title[32] = "";
    GetWindowTextA(view->handle, title, sizeof title);
    EXPECT_STREQ(title, "Trundlewick");

    struct Case {
        int32_t mode;
        bool visible, maximised;
    };
    // The rows run in order on one window, each starting from what the last one left. Mode 3 comes
    // after hiding and the window stays hidden; -1 and 7 come after showing and it stays visible.
    // The last row shows that hiding a maximised window does not take away its maximised state.
    const Case cases[] = {
        {windowHidden, false, false}, {3, false, false},  {windowShown, true, false},  {-1, true, false},
        {7, true, false},             {windowMaximised, true, true}, {windowHidden, false, true},
    };
    for (const Case& c : cases) {
        view->showWindow(c.mode);
        guitest::pumpFor(10);
        EXPECT_EQ(IsWindowVisible(view->handle) != 0, c.visible) << "mode " << c.mode;
        EXPECT_EQ(IsZoomed(view->handle) != 0, c.maximised) << "mode " << c.mode;
    }
}

// ---- starting and stopping the layer

TEST_F(WindowLayerTest, StartingTheLayerKeepsItsModuleIconAndAShortenedName) {
    // Comes before the start and stop, because the stop writes a settings file, which this sends
    // to a temporary folder.
    useTemporarySettingsFolder();
    // Planted so that the count of 0 further down proves that starting the layer empties the list.
    addOwnWindow(reinterpret_cast<HWND>(0x10));
    const std::string longName(70, 'n');
    initWindowLayer(GetModuleHandleA(nullptr), longName.c_str(), 101);
    EXPECT_EQ(windowLayer.module, GetModuleHandleA(nullptr));
    EXPECT_EQ(windowLayer.iconId, 101);
    // Of the 70 characters 63 are kept. The settings must hold the same shortened name, since the
    // name of the settings file is built from it.
    EXPECT_EQ(std::string(windowLayer.applicationName), longName.substr(0, 63));
    EXPECT_EQ(windowLayer.ownWindows.count, 0);
    EXPECT_STREQ(settings.applicationName, windowLayer.applicationName);
    shutdownWindowLayer();
    char folder[300];
    // Nothing is put between folder and name, so folderOverride has to end with a separator
    // already.
    std::snprintf(folder, sizeof folder, "%s%s.ini", settings.folderOverride, windowLayer.applicationName);
    EXPECT_NE(GetFileAttributesA(folder), INVALID_FILE_ATTRIBUTES) << folder;
    DeleteFileA(folder);

    // A second start after a stop must work as well, and a name that fits is kept whole.
    initWindowLayer(GetModuleHandleA(nullptr), "Trundlewick", 101);
    EXPECT_STREQ(windowLayer.applicationName, "Trundlewick");
    shutdownWindowLayer();
    // The settings are global and outlive this test, so their text is emptied for whatever runs
    // next.
    settings.text[0] = 0;
}

}  // namespace
