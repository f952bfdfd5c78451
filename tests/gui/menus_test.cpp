// The menu bar on a real window read back from the system, the shortcut keys, and
// the program's cursors.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gui_test_support.h"
#include "platform/services.h"
#include "platform/win32/menus.h"
#include "platform/win32/window.h"

namespace {

// The text is split at the first slash, and the one character after it goes behind a tab and
// "Ctrl+". Text without a slash is copied as it is. The last argument is the size of the buffer
// with its terminator, and longer results are cut to fit.
TEST(MenuItemText, ShowsTheShortcutAfterATab) {
    struct TextCase {
        const char* text;
        const char* shown;
    };
    const TextCase cases[] = {
        {"Load Picture/L", "Load Picture\tCtrl+L"},
        {"Enlarge Timeline/>", "Enlarge Timeline\tCtrl+>"},
        {"Delete", "Delete"},
        {"Only/One", "Only\tCtrl+O"},        // one character after the slash is used
        {"First/A/B", "First\tCtrl+A"},      // the first slash counts
        {"Ends/", "Ends\tCtrl+"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        char shown[128];
        menuItemText(c.text, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.text;
    }
    // Eight bytes hold seven characters and the terminator, so the cut falls before the slash and
    // no shortcut appears.
    char small[8];
    menuItemText("Load Picture/L", small, sizeof small);
    EXPECT_STREQ(small, "Load Pi");
    // "Undo", the tab, "Ctrl+" and "Z" are 4 + 1 + 5 + 1 = 11 characters, which with the
    // terminator fill the 12 bytes exactly. One byte less, below, loses the Z.
    char tight[12];
    menuItemText("Undo/Z", tight, sizeof tight);
    EXPECT_STREQ(tight, "Undo\tCtrl+Z");
    char tighter[11];
    menuItemText("Undo/Z", tighter, sizeof tighter);
    EXPECT_STREQ(tighter, "Undo\tCtrl+");
}

// The argument is both input and output: a mapped code is replaced by its character. Codes up to
// 26 give the letter at that place in the alphabet, so 3 becomes 'c' and 26 becomes 'z'.
TEST(ShortcutLetter, MapsTheMenuKeysOnly) {
    const struct {
        int32_t code;
        char letter;
    } mapped[] = {{1, 'a'},  {3, 'c'},  {5, 'e'},  {11, 'k'}, {14, 'n'},  {15, 'o'},  {17, 'q'},  {19, 's'},
                  {20, 't'}, {22, 'v'}, {24, 'x'}, {25, 'y'}, {26, 'z'}, {188, '>'}, {190, '<'}, {192, '~'}};
    for (const auto& m : mapped) {
        // A copy, because the call writes its result over the code.
        int32_t code = m.code;
        EXPECT_TRUE(shortcutLetter(code)) << m.code;
        EXPECT_EQ(code, m.letter) << m.code;
    }
    // 2, 4 and 12 lie between mapped codes, so belonging to the range 1 to 26 is not enough. 65
    // and 97 are the characters 'A' and 'a' themselves, which are not taken either.
    for (int32_t unmapped : {0, 2, 4, 12, 27, 65, 97, 113, 189, 191, 193, -1}) {
        int32_t code = unmapped;
        EXPECT_FALSE(shortcutLetter(code)) << unmapped;
        // A refused code keeps its value, so the caller can still use it.
        EXPECT_EQ(code, unmapped);
    }
}

// The commands that reach the window's procedure.
std::atomic<UINT> lastCommand{0};
// The low word of wParam is the item's id. Every message goes on to the default procedure, whose
// handling of WM_SYSCOMMAND runs the menu loop that the choosing test needs.
LRESULT CALLBACK recordingProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == WM_COMMAND) lastCommand = LOWORD(wParam);
    return DefWindowProcA(window, code, wParam, lParam);
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.createNativeWindow(nullptr, styleMainFrame, recordingProcedure));
        window.moveWindowTo(100, 100, 500, 400, false);
        window.showWindow(windowShown);
        // Attaching comes first, since adding menus or items to an unattached bar does nothing.
        // Each item then goes into the drop-down added last, so the order of these calls decides
        // where it lands.
        ASSERT_TRUE(bar.attachMenuBar(window));
        bar.addMenu("File", 0);
        bar.addMenuItem(1001, "Load Picture/L", 0);
        bar.addMenuItem(menuSeparator, "ignored", 0);
        bar.addMenuItem(1002, "Delete", menuChecked);
        bar.addMenuItem(1003, "Enlarge Timeline/>", menuGreyed);
        bar.addMenu("Edit", menuDisabled);
        bar.addMenuItem(2001, "Undo/Z", 0);
        gui::TestWindow::pump();
    }
    void TearDown() override {
        if (HasFailure()) guitest::takeScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    HMENU nativeBar() const { return static_cast<HMENU>(bar.bar); }
    // Searching by command also looks into the drop-downs, so the bar's handle is enough for an
    // item of either menu. An unknown id leaves the text empty.
    std::string textOf(UINT commandId) const {
        char text[128] = {};
        GetMenuStringA(nativeBar(), commandId, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    UINT stateOf(UINT commandId) const { return GetMenuState(nativeBar(), commandId, MF_BYCOMMAND); }

    // The bar keeps a pointer to this window, so the window is declared first and destroyed last.
    Window window;
    MenuBar bar;
};

TEST_F(Menus, BarHoldsTheDropDownsWithTheirShownTexts) {
    EXPECT_EQ(GetMenu(window.handle), nativeBar());
    EXPECT_EQ(bar.window, &window);
    ASSERT_EQ(GetMenuItemCount(nativeBar()), 2);
    char title[32];
    GetMenuStringA(nativeBar(), 0, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "File");
    // For an entry that opens a drop-down, GetMenuState also returns the number of its items in
    // the high byte, so only the flag asked about is tested.
    EXPECT_FALSE(GetMenuState(nativeBar(), 0, MF_BYPOSITION) & MF_DISABLED);
    EXPECT_TRUE(GetMenuState(nativeBar(), 1, MF_BYPOSITION) & MF_DISABLED) << "Edit was added disabled";

    HMENU file = GetSubMenu(nativeBar(), 0);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    struct ItemCase {
        int position;
        UINT id;
        const char* shown;
        UINT state;
    };
    const ItemCase items[] = {
        {0, 1001, "Load Picture\tCtrl+L", 0},
        {1, 0, "", MF_SEPARATOR},
        {2, 1002, "Delete", MF_CHECKED},
        {3, 1003, "Enlarge Timeline\tCtrl+>", MF_GRAYED},
    };
    for (const ItemCase& item : items) {
        char shown[128] = {};
        GetMenuStringA(file, item.position, shown, sizeof shown, MF_BYPOSITION);
        EXPECT_STREQ(shown, item.shown) << "item " << item.position;
        EXPECT_EQ(GetMenuItemID(file, item.position), item.id) << "item " << item.position;
        // A separator's other state bits are the system's business.
        const UINT mask = item.state == MF_SEPARATOR ? MF_SEPARATOR : MF_SEPARATOR | MF_CHECKED | MF_GRAYED;
        EXPECT_EQ(GetMenuState(file, item.position, MF_BYPOSITION) & mask, item.state) << "item " << item.position;
    }
    EXPECT_EQ(textOf(2001), "Undo\tCtrl+Z");
}

TEST_F(Menus, StatesAreRewrittenKeepingTheText) {
    struct StateCase {
        UINT id;
        int32_t state;
        UINT expected;
        const char* text;
    };
    // The cases run in order on one menu. Item 1001 is checked and then greyed, and the second
    // result must be MF_GRAYED alone: a new state replaces the old one and is not added to it.
    const StateCase cases[] = {
        {1001, menuChecked, MF_CHECKED, "Load Picture\tCtrl+L"},
        {1001, menuGreyed, MF_GRAYED, "Load Picture\tCtrl+L"},
        {1002, 0, 0, "Delete"},                          // no bits: enabled, unchecked
        {2001, menuDisabled, MF_DISABLED, "Undo\tCtrl+Z"},  // found in the other drop-down
        {1003, menuChecked | menuGreyed, MF_CHECKED | MF_GRAYED, "Enlarge Timeline\tCtrl+>"},
    };
    for (const StateCase& c : cases) {
        bar.setMenuItemState(c.id, c.state);
        EXPECT_EQ(stateOf(c.id) & (MF_CHECKED | MF_GRAYED | MF_DISABLED), c.expected) << c.id << " " << c.state;
        EXPECT_EQ(textOf(c.id), c.text) << c.id;
    }
    // The last case left 1003 checked and greyed. Setting the check mark rewrites the whole state,
    // so the grey goes too.
    bar.setMenuItemChecked(1003, true);
    EXPECT_EQ(stateOf(1003) & (MF_CHECKED | MF_GRAYED | MF_DISABLED), static_cast<UINT>(MF_CHECKED))
        << "checking enables";
    bar.setMenuItemChecked(1003, false);
    EXPECT_EQ(stateOf(1003) & (MF_CHECKED | MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(textOf(1003), "Enlarge Timeline\tCtrl+>");

    // An id that no item has changes nothing.
    bar.setMenuItemState(9999, menuChecked);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(nativeBar(), 0)), 4);
    // GetMenuState answers -1 for an id it cannot find, so the call above did not create an item
    // either.
    EXPECT_EQ(stateOf(9999), static_cast<UINT>(-1));
}

// Adding an item keeps its full text, but a state change writes the text back with at most 63
// characters, 64 bytes with the terminator. The 80 characters here lose their last 17.
TEST_F(Menus, LongTextsAreCutWhenTheirStateChanges) {
    const std::string longText(80, 'x');
    bar.addMenuItem(2002, longText.c_str(), 0);
    EXPECT_EQ(textOf(2002), longText);
    bar.setMenuItemChecked(2002, true);
    EXPECT_EQ(textOf(2002), std::string(63, 'x'));
    EXPECT_TRUE(stateOf(2002) & MF_CHECKED);
}

TEST_F(Menus, ChoosingAnItemSendsItsCommandToTheWindow) {
    // Select the bar as F10 does, open File with Down and choose its first item with
    // Enter. The menu's own loop runs inside the window's default processing and takes
    // the keys from the queue; Esc ends it if the keys went astray.
    lastCommand = 0;
    HWND target = window.handle;
    // The menu loop holds this thread inside pump until the menu closes, so the keys have to be
    // posted from another one.
    std::thread keys([target] {
        const UINT sequence[] = {VK_DOWN, VK_RETURN};
        for (UINT key : sequence) {
            // The pause before each key lets the menu loop start, and then the drop-down open,
            // before the key arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            PostMessageA(target, WM_KEYDOWN, key, 1);
            // The top two bits mark the key as previously down and now being released, as in a
            // real key-up message.
            PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        }
        // The keys take about 0.8 s, so Esc starts after some 2.3 s, and three rounds of 0.3 s end
        // before the 4 s limit of the loop below. When the command has arrived, no Esc is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (int i = 0; i < 3 && lastCommand == 0; ++i) {
            PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageA(target, WM_CANCELMODE, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    PostMessageA(target, WM_SYSCOMMAND, SC_KEYMENU, 0);
    const DWORD start = GetTickCount();
    // The limit is checked only between pumps, so it cannot end a menu that is still open; the Esc
    // rounds do that. The unsigned difference stays right when the tick count wraps.
    while (lastCommand == 0 && GetTickCount() - start < 4000) {
        gui::TestWindow::pump();
        Sleep(20);
    }
    // The thread posts to this window, so it must end before the fixture destroys it. Destroying a
    // thread object that was not joined would also end the program.
    keys.join();
    gui::TestWindow::pump();
    EXPECT_EQ(lastCommand, 1001u) << gui::describeThreadWindows(GetCurrentThreadId());
}

// Each call must return without creating a menu, so both handles are still null at the end.
TEST_F(Menus, NothingHappensWithoutAnAttachedBar) {
    MenuBar unattached;
    unattached.addMenu("File", 0);
    unattached.addMenuItem(1, "Open/O", 0);
    unattached.setMenuItemState(1, menuChecked);
    unattached.setMenuItemChecked(1, true);
    EXPECT_EQ(unattached.bar, nullptr);
    EXPECT_EQ(unattached.currentMenu, nullptr);
}

TEST(Cursors, KindsSetTheirCursorOrNone) {
    gui::PluginResources resources;
    setCursorKind(cursorArrow);
    // The system's cursors are shared, so loading one again gives the same handle. That lets
    // handles be compared, and nothing has to be freed.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    setCursorKind(cursorWait);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    setCursorKind(14);
    EXPECT_EQ(GetCursor(), nullptr) << "kind 14 shows no pointer";
    setCursorKind(0);
    EXPECT_EQ(GetCursor(), nullptr);
    // The cursor outlives the test, so the arrow is put back for those that follow.
    setCursorKind(cursorArrow);
}

TEST(Cursors, ProgramCursorsHaveTheirHotSpots) {
    gui::PluginResources resources;
    if (!resources.available) GTEST_SKIP() << "Trundlewick.prm is not beside the test program";
    const struct {
        int32_t kind, resource;
        DWORD hotX, hotY;
    } cursors[] = {{cursorRotate, 106, 9, 16}, {cursorHand, 135, 17, 16}};
    for (const auto& c : cursors) {
        // By kind and by resource number alike.
        for (int32_t kind : {c.kind, c.resource}) {
            setCursorKind(kind);
            HCURSOR cursor = GetCursor();
            ASSERT_NE(cursor, nullptr) << "kind " << kind;
            ICONINFO info = {};
            // GetIconInfo makes new bitmaps for the mask and the colours, and the caller has to
            // delete them. A monochrome cursor has no colour bitmap, hence the null checks below.
            ASSERT_TRUE(GetIconInfo(cursor, &info)) << "kind " << kind;
            EXPECT_FALSE(info.fIcon);
            EXPECT_EQ(info.xHotspot, c.hotX) << "kind " << kind;
            EXPECT_EQ(info.yHotspot, c.hotY) << "kind " << kind;
            BITMAP mask = {};
            GetObjectA(info.hbmMask, sizeof mask, &mask);
            EXPECT_EQ(mask.bmWidth, 32) << "kind " << kind;
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (info.hbmColor) DeleteObject(info.hbmColor);
        }
    }
    setCursorKind(cursorArrow);
}

}  // namespace
