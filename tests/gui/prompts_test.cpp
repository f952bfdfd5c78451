// Message boxes, the text prompt and the file dialogs, answered for real by a thread
// that finds the dialog on the screen, reads it and presses its buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../test_settings_folder.h"
#include "gui_test_support.h"
#include "platform/services.h"
#include "platform/settings_file.h"
#include "platform/win32/file_dialogs.h"
#include "platform/win32/prompts.h"
#include "platform/win32/text_entry_field.h"
#include "platform/win32/window.h"

namespace {

// The message is posted rather than sent, so the answering thread doesn't wait while the dialog's
// thread handles it and closes. The id sits in the low word and the high word is zero, which reads
// as a plain button click.
void press(HWND dialog, int button) { PostMessageA(dialog, WM_COMMAND, button, 0); }

// A key as the keyboard sends it to the control, so the dialog's own loop reacts.
void key(HWND control, UINT virtualKey) {
    // The last parameter says the key arrived once. It goes through the queue because a dialog
    // loop looks for Enter and Esc in the messages it fetches; a sent message would go straight to
    // the control's window procedure and skip that step.
    PostMessageA(control, WM_KEYDOWN, virtualKey, 1);
    // The two top bits mark the key as previously down and now being released.
    PostMessageA(control, WM_KEYUP, virtualKey, 0xC0000001);
}

// Replaces an edit field's text by typing it, one character message at a time.
void typeInto(HWND edit, const char* text) {
    // Selecting everything first makes the first character replace the old text; the later ones
    // are then added behind it. With an empty text nothing is posted and the old text stays,
    // merely selected.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // The cast keeps characters above 127 positive; a signed char would otherwise be widened to a
    // huge parameter.
    for (const char* c = text; *c; ++c) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
}

// Base for the dialog tests. A failed test leaves a screenshot named after itself, taken in
// TearDown once the checks have run.
class Dialogs : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) guitest::takeScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
};

TEST_F(Dialogs, YesNoCancelAnswers) {
    struct AnswerCase {
        const char* name;
        int button;  // 0: close the box
        int32_t result;
    };
    // Closing the box counts as Cancel, so both give -1, while No has its own value 0. A caller
    // can therefore tell "don't save" from "stop".
    const AnswerCase cases[] = {
        {"Yes", IDYES, 1}, {"No", IDNO, 0}, {"Cancel", IDCANCEL, -1}, {"closing", 0, -1}};
    for (const AnswerCase& c : cases) {
        const int button = c.button;
        // The watcher must exist before the box opens, because the asking call below blocks this
        // thread until somebody answers. The button is captured by value, so the handler on the
        // other thread holds its own copy.
        gui::DialogWatcher watcher([button](HWND box) {
            if (button) press(box, button);
            else PostMessageA(box, WM_CLOSE, 0, 0);
        });
        const int32_t answer = askYesNoCancel("Do you want to save current show?", "New Show");
        // Finish comes before any of the watcher's results are read, as they are filled in from
        // the other thread.
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << watcher.screen;
        EXPECT_EQ(answer, c.result) << c.name;
        EXPECT_EQ(watcher.caption, "New Show");
        EXPECT_TRUE(gui::anyTextContains(watcher.texts, "Do you want to save current show?")) << watcher.screen;
        EXPECT_TRUE(gui::anyTextContains(watcher.texts, "Cancel")) << watcher.screen;
    }
}

TEST_F(Dialogs, YesNoAnswers) {
    for (const auto& c : {std::make_pair(IDYES, true), std::make_pair(IDNO, false)}) {
        const int button = c.first;
        // Starts as a non-null dummy, so finding nullptr afterwards proves that the handler ran
        // and really read the owner.
        HWND owner = reinterpret_cast<HWND>(1);
        gui::DialogWatcher watcher([button, &owner](HWND box) {
            owner = GetWindow(box, GW_OWNER);
            press(box, button);
        });
        const bool answer = askYesNo("Are you sure?", "Delete Picture");
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << watcher.screen;
        EXPECT_EQ(answer, c.second);
        EXPECT_EQ(watcher.caption, "Delete Picture");
        // The absence of Cancel is what tells this box apart from the three-button one above.
        EXPECT_FALSE(gui::anyTextContains(watcher.texts, "Cancel")) << watcher.screen;
        EXPECT_EQ(owner, nullptr) << "message boxes have no owner";
    }
}

TEST_F(Dialogs, MessageBoxShowsTheNumberInBrackets) {
    struct MessageCase {
        bool hasNumber;
        const char* shown;
    };
    const MessageCase cases[] = {{true, "Can't read image file  [ 3 ]"}, {false, "Can't read image file"}};
    for (const MessageCase& c : cases) {
        gui::DialogWatcher watcher([](HWND box) { press(box, IDOK); });
        // The number 3 is passed in both cases; with the flag false it must not appear at all.
        showMessage("Can't read image file", c.hasNumber, 3);
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << watcher.screen;
        EXPECT_EQ(watcher.caption, "");
        // A search for contained text would not do here: the plain message is also the beginning
        // of "Can't read image file  [ 3 ]", so a wrongly added number would go unnoticed.
        bool exact = false;
        for (const std::string& text : watcher.texts) exact = exact || text == c.shown;
        EXPECT_TRUE(exact) << "expected \"" << c.shown << "\", the screen showed " << watcher.screen;
    }
}

// The prompt needs dialog 101 from the plug-in.
class Prompt : public Dialogs {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests below can rely on
        // the dialog being there.
        if (!resources.available) GTEST_SKIP() << "Trundlewick.prm is not beside the test program";
    }
    gui::PluginResources resources;
};

// What the prompt showed when it opened.
struct PromptScreen {
    std::string caption, line1, line2, field;
};

// Runs on the watcher's thread while the dialog is open. It has to be called before anything is
// typed, or the field no longer shows the starting text.
void readPrompt(HWND dialog, PromptScreen& screen) {
    char text[256];
    GetWindowTextA(dialog, text, sizeof text);
    screen.caption = text;
    GetDlgItemTextA(dialog, 1000, text, sizeof text);
    screen.line1 = text;
    GetDlgItemTextA(dialog, 1001, text, sizeof text);
    screen.line2 = text;
    GetDlgItemTextA(dialog, 1003, text, sizeof text);
    screen.field = text;
}

// Esc is no way to discard the text here: as with OK and Enter, the prompt returns true and hands
// back what was typed.
TEST_F(Prompt, ReturnsTheTypedTextWhicheverWayItCloses) {
    struct CloseCase {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*close)(HWND dialog);
    };
    const CloseCase cases[] = {
        {"OK button", [](HWND dialog) { PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }},
        {"Enter", [](HWND dialog) { key(GetDlgItem(dialog, 1003), VK_RETURN); }},
        {"Esc", [](HWND dialog) { key(GetDlgItem(dialog, 1003), VK_ESCAPE); }},
    };
    for (const CloseCase& c : cases) {
        // Declared before the watcher and captured by reference, so it outlives the handler that
        // fills it.
        PromptScreen shown;
        auto close = c.close;
        gui::DialogWatcher watcher([&shown, close](HWND dialog) {
            readPrompt(dialog, shown);
            typeInto(GetDlgItem(dialog, 1003), "Sunset 2");
            // Gives the dialog's thread time to work through the posted characters before it is
            // told to close.
            Sleep(200);
            close(dialog);
        });
        // The buffer goes both ways: its content fills the field at the start, and the typed text
        // replaces it at the end.
        char text[80] = "Picture 1";
        EXPECT_TRUE(promptText(text, "Picture Name", "Type the name", "of the picture"));
        watcher.finish();
        ASSERT_TRUE(watcher.seen()) << c.name << "\n" << watcher.screen;
        EXPECT_STREQ(text, "Sunset 2") << c.name << "\n" << watcher.screen;
        EXPECT_EQ(shown.caption, "Picture Name");
        EXPECT_EQ(shown.line1, "Type the name");
        EXPECT_EQ(shown.line2, "of the picture");
        EXPECT_EQ(shown.field, "Picture 1");
    }
}

TEST_F(Prompt, MissingTextsShowEmptyAndLongOnesAreCut) {
    PromptScreen shown;
    gui::DialogWatcher watcher([&shown](HWND dialog) {
        readPrompt(dialog, shown);
        press(dialog, IDOK);
    });
    char empty[80] = "";
    // Null for the caption and both lines is allowed and shows as empty text.
    EXPECT_TRUE(promptText(empty, nullptr, nullptr, nullptr));
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    EXPECT_EQ(shown.caption, "");
    EXPECT_EQ(shown.line1, "");
    EXPECT_EQ(shown.line2, "");
    EXPECT_STREQ(empty, "");

    const std::string hundred(100, 'n');
    gui::DialogWatcher second([&shown](HWND dialog) {
        readPrompt(dialog, shown);
        press(dialog, IDCANCEL);
    });
    // Large enough for the 100 characters and their zero, so the cut to 79 seen below comes from
    // the prompt and not from this buffer.
    char text[120];
    std::strcpy(text, hundred.c_str());
    // Caption, first line and field are each cut to 79 characters, which with the closing zero
    // make 80 bytes. The returned text is cut as well, although nothing was typed and the prompt
    // was cancelled.
    EXPECT_TRUE(promptText(text, hundred.c_str(), hundred.c_str(), "two"));
    second.finish();
    ASSERT_TRUE(second.seen()) << second.screen;
    EXPECT_EQ(shown.caption, std::string(79, 'n'));
    EXPECT_EQ(shown.line1, std::string(79, 'n'));
    EXPECT_EQ(shown.field, std::string(79, 'n'));
    EXPECT_EQ(std::string(text), std::string(79, 'n'));
}

TEST_F(Prompt, DialogIsLaidOutInDialogUnits) {
    // Expected places are in dialog units, which scale with the dialog's font, so the same table
    // holds at different font sizes.
    struct Layout {
        int id;
        RECT units;  // left, top, width, height
        const char* kind;
        LONG style;
    };
    const Layout controls[] = {
        {1000, {7, 7, 172, 9}, "Static", SS_CENTER},
        {1001, {7, 17, 172, 9}, "Static", SS_CENTER},
        {1003, {7, 41, 172, 14}, "Edit", ES_CENTER | ES_AUTOHSCROLL},
        {IDOK, {159, 74, 20, 14}, "Button", 0},
    };
    // The handler works on another thread, so it collects its findings as text and the test's own
    // thread compares them once the dialog is gone. One run can thus report several misplaced
    // controls.
    std::string problems;
    gui::DialogWatcher watcher([&](HWND dialog) {
        RECT client;
        GetClientRect(dialog, &client);
        RECT whole = {0, 0, 186, 95};
        MapDialogRect(dialog, &whole);
        if (client.right != whole.right || client.bottom != whole.bottom)
            problems += "client area " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + "\n";
        for (const Layout& c : controls) {
            HWND control = GetDlgItem(dialog, c.id);
            // Position and size are converted each on its own, as the dialog is made.
            RECT expected = c.units;
            // Rounding makes the separate conversion matter. With a font 13 pixels high, top 41
            // becomes 67 and height 14 becomes 23, so the bottom is 90; converting the bottom edge
            // 55 directly would give 89.
            MapDialogRect(dialog, &expected);
            // Up to here right and bottom held a width and a height; adding the corner turns them
            // into edges that can be compared with a window rectangle.
            expected.right += expected.left;
            expected.bottom += expected.top;
            RECT placed;
            GetWindowRect(control, &placed);
            // Treats the rectangle as two points and moves them from screen coordinates to the
            // dialog's client area.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
            char kind[32];
            GetClassNameA(control, kind, sizeof kind);
            // Class names ignore case, so "EDIT" matches "Edit". Only the listed style bits must
            // be set and others may be too; the button's 0 therefore asks for nothing.
            if (!EqualRect(&placed, &expected) || _stricmp(kind, c.kind) != 0 ||
                (GetWindowLongA(control, GWL_STYLE) & c.style) != c.style)
                problems += "control " + std::to_string(c.id) + " [" + kind + "] at " +
                            std::to_string(placed.left) + "," + std::to_string(placed.top) + "\n";
        }
        // The edit control turns its border into a sunken edge of its own.
        HWND field = GetDlgItem(dialog, 1003);
        if (!(GetWindowLongA(field, GWL_STYLE) & WS_BORDER) && !(GetWindowLongA(field, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
            problems += "the field has no border\n";
        char ok[16];
        GetDlgItemTextA(dialog, IDOK, ok, sizeof ok);
        if (std::string(ok) != "OK") problems += std::string("button text ") + ok + "\n";
        // Centred on the screen.
        RECT frame;
        GetWindowRect(dialog, &frame);
        // The halves are whole-number divisions and can each lose a fraction, hence the tolerance
        // of two pixels in either direction.
        const int dx = (frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
        const int dy = (frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
        if (dx < -2 || dx > 2 || dy < -2 || dy > 2) problems += "not centred\n";
        guitest::takeScreenshot("prompt_dialog");
        press(dialog, IDOK);
    });
    char text[80] = "";
    // The return value is left alone because only the layout matters here; the handler has already
    // gathered its findings when this call returns.
    promptText(text, "Layout", "", "");
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    EXPECT_EQ(problems, "") << watcher.screen;
}

// Real input: the user clicks into the field, goes to its end, types and presses Esc.
TEST_F(Prompt, TypedWithRealKeysAndClosedWithEsc) {
    if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    PromptScreen shown;
    std::string typed;
    gui::DialogWatcher watcher([&shown, &typed](HWND dialog) {
        readPrompt(dialog, shown);
        HWND field = GetDlgItem(dialog, 1003);
        RECT r;
        GetWindowRect(field, &r);
        // Simulated keys go to whichever window has the focus, not to a given handle, so the
        // dialog is brought to the front first.
        SetForegroundWindow(dialog);
        // The click lands in the middle of the field, in screen coordinates, and puts the caret at
        // some unknown place. The End key that follows makes sure the new text is added after
        // "Picture 1".
        guitest::xdotool("mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                         std::to_string((r.top + r.bottom) / 2) + " click 1");
        Sleep(500);
        guitest::xdotool("key End");
        Sleep(500);
        guitest::xdotool("type --delay 30 Dawn");
        char text[80] = "";
        // Keys arrive in their own time, so the field is read again every 50 ms until the full
        // text is there, for about three seconds at most. Pressing Esc too early would close the
        // prompt with half a word.
        for (int i = 0; i < 60 && std::string(text) != "Picture 1Dawn"; ++i) {
            Sleep(50);
            GetWindowTextA(field, text, sizeof text);
        }
        // Keeps the last text read even if the wait ran out, so a failure shows how far the typing
        // got.
        typed = text;
        guitest::xdotool("key Escape");
    });
    char text[80] = "Picture 1";
    EXPECT_TRUE(promptText(text, "Picture Name", "", ""));
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    EXPECT_EQ(watcher.stayedOpen, "") << "Esc did not close the prompt";
    EXPECT_EQ(typed, "Picture 1Dawn") << watcher.screen;
    EXPECT_STREQ(text, "Picture 1Dawn");
}

// A real main window with the field under test placed on it. Everything happens on the test's own
// thread, so posted messages are handled only while the test pumps them.
class TextEntry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.createNativeWindow(nullptr, styleMainFrame, DefWindowProcA));
        owner.moveWindowTo(50, 50, 450, 350, false);
        owner.showWindow(windowShown);
        guitest::pumpFor(50);
        font = CreateFontA(-12, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    }
    void TearDown() override {
        // The control goes before the font, because it may still draw with it.
        field.destroy();
        DeleteObject(font);
    }
    HWND control() const { return static_cast<HWND>(field.handle); }
    Window owner;
    // Declared after the owner, so it is destroyed first and never outlives its parent window.
    TextEntryField field;
    HFONT font = nullptr;
};

TEST_F(TextEntry, PlacedShownFocusedAndListedWithItsFont) {
    // The id is deliberately larger than 16 bits: cut to a low word, 123456 would come back as
    // 57920.
    ASSERT_TRUE(field.create(owner, 20, 30, 120, 20, 123456, font));
    ASSERT_NE(control(), nullptr);
    EXPECT_EQ(GetParent(control()), owner.handle);
    EXPECT_EQ(GetDlgCtrlID(control()), 123456);
    EXPECT_TRUE(isOwnWindow(control())) << "its messages are delivered while the editor runs";
    EXPECT_TRUE(IsWindowVisible(control()));
    EXPECT_EQ(GetFocus(), control());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control(), WM_GETFONT, 0, 0)), font);
    char kind[16];
    GetClassNameA(control(), kind, sizeof kind);
    EXPECT_EQ(_stricmp(kind, "Edit"), 0);
    RECT placed;
    GetWindowRect(control(), &placed);
    MapWindowPoints(nullptr, owner.handle, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right - placed.left, 120);
    EXPECT_EQ(placed.bottom - placed.top, 20);
    // Filled beforehand, so the empty string below proves that getText wrote its closing zero even
    // for an empty field.
    char text[16] = "x";
    EXPECT_EQ(field.getText(text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    // A second create replaces the first field.
    HWND first = control();
    // The old control must be gone from the system and from the list of own windows too, or a
    // reused handle could later be taken for ours.
    ASSERT_TRUE(field.create(owner, 20, 60, 120, 20, 7, nullptr));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(isOwnWindow(first));
}

TEST_F(TextEntry, TextSelectionAndTyping) {
    ASSERT_TRUE(field.create(owner, 20, 30, 120, 20, 1, nullptr));
    field.setText("12345", true);
    DWORD start = 0, end = 0;
    SendMessageA(control(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "all of it selected";
    // The end is exclusive: 1 to 3 covers the "23" of "12345". Typing x over it leaves "1x45",
    // four characters.
    field.select(1, 3);
    SendMessageA(control(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    // Typing replaces the selection.
    PostMessageA(control(), WM_CHAR, 'x', 1);
    // The character was posted to this same thread and would stay in the queue without pumping.
    guitest::pumpFor(50);
    char text[16];
    EXPECT_EQ(field.getText(text, sizeof text), 4);
    EXPECT_STREQ(text, "1x45");
    // At most capacity - 1 characters.
    char small[3];
    EXPECT_EQ(field.getText(small, sizeof small), 2);
    EXPECT_STREQ(small, "1x");
    field.setText("kept", false);
    EXPECT_EQ(field.getText(text, sizeof text), 4);
}

TEST_F(TextEntry, DestroyForgetsTheControlAndLaterCallsDoNothing) {
    ASSERT_TRUE(field.create(owner, 20, 30, 120, 20, 1, nullptr));
    HWND made = control();
    field.destroy();
    EXPECT_EQ(field.handle, nullptr);
    EXPECT_FALSE(IsWindow(made));
    EXPECT_FALSE(isOwnWindow(made));
    // These calls now run with a null handle; the test is that they return quietly and that a
    // second destroy is harmless.
    field.setText("nothing", true);
    field.select(0, -1);
    field.focus();
    field.show();
    field.destroy();
    char text[8] = "same";
    // The result is the capacity and not a length, and the buffer stays untouched. A caller who
    // might have no control can't take the number as the count of characters written.
    EXPECT_EQ(field.getText(text, sizeof text), 8) << "without a control: the capacity";
    EXPECT_STREQ(text, "same");
}

TEST_F(TextEntry, CreateFailsWithoutAnOwnerWindow) {
    // Never given a native window, so there is no parent to create the field on.
    Window none;
    EXPECT_FALSE(field.create(none, 0, 0, 10, 10, 1, nullptr));
    EXPECT_EQ(field.handle, nullptr);
}

TEST(SystemFilter, BarsBecomeZerosAndTheListEndsWithTwo) {
    char out[64];
    ASSERT_TRUE(systemFilter("Shows (*.twk)|*.twk|All|*.*|", out, sizeof out));
    // Comparing sizeof bytes includes the zero that C++ adds to the literal; together with the one
    // from the last bar it makes the double zero that ends the list.
    const char expected[] = "Shows (*.twk)\0*.twk\0All\0*.*\0";  // and the literal's own zero
    EXPECT_EQ(std::memcmp(out, expected, sizeof expected), 0);
    ASSERT_TRUE(systemFilter("All|*.*", out, sizeof out));
    EXPECT_EQ(std::memcmp(out, "All\0*.*\0", 9), 0) << "two zeros even without the last bar";
    // A null filter still yields a valid empty list, with both zeros written.
    ASSERT_TRUE(systemFilter(nullptr, out, sizeof out));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    // With six bytes, four characters fit and five are refused. That matches keeping room for two
    // zeros beyond the whole text, the last bar included: 4 + 2 = 6, but 5 + 2 = 7.
    char tight[6];
    EXPECT_TRUE(systemFilter("A|*|", tight, sizeof tight));
    EXPECT_FALSE(systemFilter("AB|*|", tight, sizeof tight));
}

TEST(FolderMemory, KeepsTheChosenFilesFolder) {
    // Keeps the test away from the real settings and starts it with none stored.
    useTemporarySettingsFolder();
    FileRef chosen = {};
    chosen.volume = 3;
    chosen.parentFolder = 77;
    std::strcpy(chosen.name, "C:\\shows\\summer.twk");
    storeFolderMemory(chosen);
    char folder[256];
    // The default "?" would show up if the setting had not been written, which an empty default
    // would hide.
    readSetting("InitialFolder", "?", folder, sizeof folder);
    EXPECT_STREQ(folder, "C:\\shows\\");
    EXPECT_EQ(readSettingNumber("InitialVrefnum", -1), 3);
    EXPECT_EQ(readSettingNumber("InitialParID", -1), 77);
    FileRef start = {};
    readFolderMemory(start);
    EXPECT_STREQ(start.name, "C:\\shows\\");
    EXPECT_EQ(start.volume, 3);
    EXPECT_EQ(start.parentFolder, 77);

    std::strcpy(chosen.name, "D:picture.bmp");
    storeFolderMemory(chosen);
    readFolderMemory(start);
    EXPECT_STREQ(start.name, "D:") << "a colon ends a folder too";
    // A name without backslash or colon has no folder; storing it must clear the remembered "D:"
    // instead of leaving it in place.
    std::strcpy(chosen.name, "loose.bmp");
    storeFolderMemory(chosen);
    readFolderMemory(start);
    EXPECT_STREQ(start.name, "");

    useTemporarySettingsFolder();
    FileRef defaults = {};
    // Set to something other than zero, to show that reading with nothing stored overwrites the
    // caller's values.
    defaults.volume = 9;
    readFolderMemory(defaults);
    EXPECT_STREQ(defaults.name, "");
    EXPECT_EQ(defaults.volume, 0);
    EXPECT_EQ(defaults.parentFolder, 0);
}

// A folder of the test's own with one picture file in it.
class FileDialogs : public Dialogs {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder.volume = 0;
        // The temporary path already ends with a backslash, so the name is simply appended. The
        // folder's own last backslash matters as well, since file names are added straight behind
        // it.
        std::snprintf(folder.name, sizeof folder.name, "%strundlewick-dialogs\\", temp);
        // The result is ignored because the folder may be left from an earlier run.
        CreateDirectoryA(folder.name, nullptr);
        picture = std::string(folder.name) + "pick.bmp";
        // An empty file will do: the dialog only needs it to exist.
        FILE* f = std::fopen(picture.c_str(), "wb");
        if (f) std::fclose(f);
        // A show left by an earlier run would bring up the replace question in the first save,
        // where nobody answers it.
        std::remove((std::string(folder.name) + "show.twk").c_str());
    }
    FileRef folder = {};
    std::string picture;
};

using gui::chooseName;
using gui::nameField;

TEST_F(FileDialogs, OpenReturnsTheChosenFilesPathFromTheStartingFolder) {
    FileRef file = {};
    // Volume and parent folder start with values so the test can see them cleared: the full path
    // returned in the name makes them meaningless.
    file.volume = 5;
    file.parentFolder = 6;
    std::strcpy(file.name, "old.bmp");
    std::string initialName;
    gui::DialogWatcher watcher([&initialName](HWND dialog) {
        char text[256] = {};
        GetWindowTextA(nameField(dialog), text, sizeof text);
        initialName = text;
        guitest::takeScreenshot("open_file_dialog");
        chooseName(dialog, "pick.bmp");  // found in the starting folder
    });
    const bool chosen = openFileDialog(nullptr, file, "Pictures (*.bmp)|*.bmp|All Files (*.*)|*.*|", &folder);
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    EXPECT_EQ(watcher.stayedOpen, "");
    EXPECT_TRUE(chosen) << watcher.screen;
    // Compared without regard to case, as Windows file names are.
    EXPECT_EQ(_stricmp(file.name, picture.c_str()), 0) << file.name;
    EXPECT_EQ(file.volume, 0);
    EXPECT_EQ(file.parentFolder, 0);
    EXPECT_EQ(initialName, "old.bmp");
    EXPECT_TRUE(gui::anyTextContains(watcher.texts, "Pictures (*.bmp)")) << watcher.screen;
}

TEST_F(FileDialogs, CancelledOpenKeepsThePath) {
    FileRef file = {};
    file.volume = 5;
    std::strcpy(file.name, "C:\\pictures\\");
    std::string initialName;
    gui::DialogWatcher watcher([&initialName](HWND dialog) {
        char text[256] = {};
        GetWindowTextA(nameField(dialog), text, sizeof text);
        initialName = text;
        press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(openFileDialog(nullptr, file, "All Files (*.*)|*.*|", nullptr));
    watcher.finish();
    ASSERT_TRUE(watcher.seen()) << watcher.screen;
    // Cancelling keeps the name but not the volume, which is already 0 afterwards.
    EXPECT_STREQ(file.name, "C:\\pictures\\");
    EXPECT_EQ(file.volume, 0);
    EXPECT_EQ(initialName.find("pictures\\"), std::string::npos) << "the last backslash is dropped: " << initialName;
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
    FileRef file = {};
    // The name is given without an extension, so the ".twk" in the result can only come from the
    // default passed to the dialog.
    gui::DialogWatcher watcher([](HWND dialog) { chooseName(dialog, "show"); });
    const bool saved = saveFileDialog(nullptr, file, "Shows (*.twk)|*.twk|", ".twk", &folder);
    watcher.finish();
    ASSERT_TRUE(saved) << watcher.screen << watcher.stayedOpen;
    EXPECT_EQ(_stricmp(file.name, (std::string(folder.name) + "show.twk").c_str()), 0) << file.name;

    // Saving over an existing file asks first; answering Yes chooses it.
    FILE* f = std::fopen(file.name, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Taken here, outside the handler, because the dialog and its question belong to this thread;
    // inside the lambda the call would return the watcher's thread.
    const DWORD thread = GetCurrentThreadId();
    std::string question;
    gui::DialogWatcher replacing([thread, &question](HWND dialog) {
        chooseName(dialog, "show.twk");
        const DWORD start = GetTickCount();
        // The question appears some time after the name is confirmed, so it is looked for during
        // four seconds. Subtracting unsigned ticks stays right even when the counter wraps.
        while (GetTickCount() - start < 4000) {
            // This is the window class of standard dialogs, shared by the file dialog, the
            // question and dialogs of other programs. The check below therefore leaves out the
            // file dialog itself, hidden windows and other threads' windows.
            HWND ask = FindWindowExA(nullptr, nullptr, "#32770", nullptr);
            for (; ask; ask = FindWindowExA(nullptr, ask, "#32770", nullptr)) {
                if (ask != dialog && IsWindowVisible(ask) && GetWindowThreadProcessId(ask, nullptr) == thread) {
                    question = gui::describeWindow(ask);
                    press(ask, IDYES);
                    return;
                }
            }
            Sleep(50);
        }
        // Reached only if no question came: cancelling lets the blocked save call return, so the
        // test fails with a message instead of hanging.
        press(dialog, IDCANCEL);
    });
    FileRef again = {};
    const bool chosen = saveFileDialog(nullptr, again, "Shows (*.twk)|*.twk|", ".twk", &folder);
    replacing.finish();
    EXPECT_FALSE(question.empty()) << "no question before replacing\n" << replacing.screen;
    EXPECT_TRUE(chosen) << question;
    EXPECT_EQ(_stricmp(again.name, file.name), 0) << again.name;
}

}  // namespace
