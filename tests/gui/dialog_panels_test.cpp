// The item dialog and the colour chooser as panels drawn into a real view: what they
// show, what clicks, drags, keys and typing do to the values, and how they end. The
// panel runs its own loop on the test's thread, so a driver thread works it from
// outside: with posted messages where the exact event matters and with real input
// through the X server where the user's path does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "editor/colour_chooser.h"
#include "editor/dialog_builder.h"
#include "editor/dialog_values.h"
#include "editor/keyframe_options.h"
#include "editor/keyframe_values.h"
#include "engine/show_engine.h"
#include "platform/win32/fonts.h"
#include "platform/win32/window.h"
#include "platform/win32/window_procedures.h"
#include "window_test_support.h"

namespace {

constexpr COLORREF panelGrey = 0xC0C0C0;

// The widest of the labels in the dialog font, as the dialog measures it (m).
int widestLabel(const Window& view, const ItemCell* labels, int count) {
    HDC dc = GetDC(view.handle);
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(standardFont(font10)));
    int m = 0;
    for (int i = 0; i < count; ++i) {
        SIZE size;
        GetTextExtentPoint32A(dc, labels[i], static_cast<int>(std::strlen(labels[i])), &size);
        if (size.cx > m) m = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(view.handle, dc);
    return m;
}

// A plain view of the layer standing in for the stage: white, no painting of its own.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && display[0] != 0) << "no X display: these tests open real windows";
        windowLayer.module = GetModuleHandleA(nullptr);
        windowLayer.iconId = 101;
        clearOwnWindows();
        createStandardFonts();
        openStage(640, 480);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::printf("On screen:\n%s", guitest::describeScreen().c_str());
            guitest::takeScreenshot(std::string("dialog_panels_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        }
        currentWindows = {};
        stage.destroyNativeWindow();
        deleteStandardFonts();
        delete showEngine;
        showEngine = nullptr;
        guitest::pumpFor(0);
    }
    void openStage(int width, int height) {
        stage.destroyNativeWindow();
        ASSERT_TRUE(stage.createNativeWindow(nullptr, stylePopup, stageViewProcedure));
        currentWindows.stageView = &stage;
        stage.moveWindowTo(left, top, left + width, top + height, false);
        stage.showWindow(windowShown);
        guitest::pumpFor(50);
        clearStage();
    }
    void clearStage() {
        HDC dc = GetDC(stage.handle);
        RECT all = {0, 0, 2000, 2000};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(stage.handle, dc);
        ValidateRect(stage.handle, nullptr);
    }

    // The colour on screen at a client point of the stage.
    COLORREF pixel(int x, int y) const {
        HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, left + x, top + y);
        ReleaseDC(nullptr, screen);
        return colour;
    }
    bool waitForPixel(int x, int y, COLORREF colour, int timeoutMs = 3000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (pixel(x, y) == colour) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Posted from the driver thread: the panel's loop takes them like the user's.
    void post(int32_t code, uint32_t wParam, int x, int y) const {
        PostMessageA(stage.handle, static_cast<UINT>(code), wParam, MAKELPARAM(x, y));
    }
    void click(int x, int y) const {
        post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        post(WM_LBUTTONUP, 0, x, y);
    }
    void key(uint32_t code) const { PostMessageA(stage.handle, WM_KEYDOWN, code, 0); }
    std::string screenAt(int x, int y) const {
        return "mousemove --sync " + std::to_string(left + x) + " " + std::to_string(top + y);
    }

    // Runs the panel here while the driver works it from its own thread. The driver
    // gets a bound: a panel that does not end is ended by a quit message.
    template <typename Panel>
    int32_t runWithDriver(Panel panel, std::function<void()> driver) {
        std::atomic<bool> done{false};
        const DWORD self = GetCurrentThreadId();
        std::thread worker([&] {
            driver();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (!done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done) {
                hung = true;
                PostThreadMessageA(self, WM_QUIT, 0, 0);
            }
        });
        const int32_t result = panel();
        done = true;
        worker.join();
        // A quit the panel met is posted again; the test takes it off the queue and
        // delivers the rest (paint messages stay until delivered).
        MSG message;
        quitReposted = false;
        for (int i = 0; i < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (message.message == WM_QUIT)
                quitReposted = true;
            else
                DispatchMessageA(&message);
        }
        return result;
    }

    Window stage;
    const int left = 40, top = 40;
    bool hung = false;
    bool quitReposted = false;
};

// ---- the item dialog

const ItemCell sampleLabels[] = {"Width", "@CNo Curves", "@REases|Use Default", "@RIn", "@SEase Speed"};

class ItemDialogTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        std::memcpy(values, startValues, sizeof values);
        m = widestLabel(stage, sampleLabels, 5);
        layout = {x, y, 5, m};
    }
    int32_t run(std::function<void()> driver) {
        return runWithDriver([this] { return runItemDialog(stage, x, y, 5, sampleLabels, values, "Test Items"); },
                             [this, driver] {
                                 ASSERT_TRUE(waitForPixel(x + 3, y + 3, panelGrey)) << "the panel never showed";
                                 driver();
                             });
    }
    // Some point of row i right of the label column.
    int rowX() const { return layout.valueColumn() + 40; }
    int rowY(int i) const { return y + 36 + 20 * i + 8; }

    const ItemCell startValues[5] = {"40", "", "1", "", "30"};
    ItemCell values[5];
    const int x = 60, y = 50;
    int m = 0;
    ItemDialogLayout layout{};
};

TEST_F(ItemDialogTest, DrawsItsPanelRowsAndButtons) {
    std::string problems;
    const int32_t result = run([&] {
        const Rect panel = layout.panel();
        struct Probe {
            const char* what;
            int px, py;
            COLORREF colour;
        };
        const Probe probes[] = {
            {"panel", panel.left + 3, panel.top + 30, panelGrey},
            {"bevel left", panel.left, panel.top + 40, 0xFFFFFF},
            {"bevel right", panel.right, panel.top + 40, 0x404040},
            {"bevel bottom", panel.left + 40, panel.bottom, 0x404040},
            {"title bar", panel.left + 12, panel.top + 16, 0x000000},
            {"text field", layout.row(0).right - 3, layout.row(0).top + 3, 0xFFFFFF},
            {"text field outline", layout.row(0).right - 1, layout.row(0).top + 8, 0x000000},
            {"right of the panel", panel.right + 3, panel.top + 40, 0xFFFFFF},
            {"below the panel", panel.left + 3, panel.bottom + 3, 0xFFFFFF},
        };
        for (const Probe& p : probes)
            if (pixel(p.px, p.py) != p.colour)
                problems += std::string(p.what) + " has " + std::to_string(pixel(p.px, p.py)) + "\n";
        guitest::takeScreenshot("item_dialog");
        key(27);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(layout.panel().right - layout.panel().left, 2 * m + 16);
}

TEST_F(ItemDialogTest, KeysAndClicksEndIt) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int32_t result;
    };
    const Case cases[] = {
        {"Esc", [this] { key(27); }, 0},
        {"Enter", [this] { key(13); }, 1},
        {"Esc as a character", [this] { PostMessageA(stage.handle, WM_CHAR, 27, 0); }, 0},
        {"the OK row, left of its button", [this] { click(rowX(), rowY(5)); }, 1},
        {"the OK row's top line", [this] { click(rowX(), y + 36 + 100); }, 1},
        {"the Cancel row", [this] { click(rowX(), rowY(6)); }, 0},
        {"the panel's bottom line", [this] { click(rowX(), layout.panel().bottom); }, 0},
        {"outside the panel", [this] { click(layout.panel().right + 5, rowY(5)); }, 0},
        {"above the panel", [this] { click(rowX(), y - 5); }, 0},
        {"the quit message", [this] { PostMessageA(stage.handle, WM_QUIT, 0, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memcpy(values, startValues, sizeof values);
        clearStage();
        EXPECT_EQ(run(c.act), c.result);
        EXPECT_FALSE(hung);
        EXPECT_EQ(quitReposted, std::string(c.name) == "the quit message");
        EXPECT_EQ(std::memcmp(values, startValues, sizeof values), 0);
    }
}

TEST_F(ItemDialogTest, ClicksWorkTheControls) {
    const int32_t result = run([&] {
        const int c = layout.valueColumn();
        click(c + 20, rowY(1));                 // tick "No Curves"
        click(c + 20, rowY(3));                 // choose "In"
        click(c + 5, rowY(1));                  // the label column: nothing
        post(WM_LBUTTONDOWN, MK_LBUTTON, c + 16, rowY(4));  // the slider's left end
        post(WM_MOUSEMOVE, MK_LBUTTON, c + 16 + (m - 34) / 2 + 1, rowY(4));
        post(WM_LBUTTONUP, 0, c + 16 + (m - 34) / 2 + 1, rowY(4));
        post(WM_RBUTTONDOWN, MK_RBUTTON, rowX(), rowY(5));  // the right button does nothing
        post(WM_RBUTTONUP, 0, rowX(), rowY(5));
        guitest::pumpFor(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        guitest::takeScreenshot("item_dialog_controls");
        click(rowX(), rowY(5));
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(values[0], "40");
    EXPECT_STREQ(values[1], "1");
    EXPECT_STREQ(values[2], "");
    EXPECT_STREQ(values[3], "1");
    EXPECT_EQ(std::string(values[4]), std::to_string(layout.sliderValue(layout.valueColumn() + 16 + (m - 34) / 2 + 1)));
}

TEST_F(ItemDialogTest, DraggingPastTheEndsGivesZeroAndAHundred) {
    const int32_t result = run([&] {
        const int c = layout.valueColumn();
        post(WM_LBUTTONDOWN, MK_LBUTTON, c + 17, rowY(4));
        post(WM_MOUSEMOVE, MK_LBUTTON, c - 100, rowY(4));
        post(WM_LBUTTONUP, 0, c - 100, rowY(4));
        click(rowX(), rowY(5));
    });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(values[4], "0");
    std::memcpy(values, startValues, sizeof values);
    EXPECT_EQ(run([&] {
                  const int c = layout.valueColumn();
                  post(WM_LBUTTONDOWN, MK_LBUTTON, c + 30, rowY(4));
                  post(WM_MOUSEMOVE, MK_LBUTTON, layout.panel().right + 50, rowY(4));
                  post(WM_LBUTTONUP, 0, layout.panel().right + 50, rowY(4));
                  key(13);
              }),
              1);
    EXPECT_STREQ(values[4], "100");
}

TEST_F(ItemDialogTest, TypingGoesIntoTheFieldAndTheOkRowTakesIt) {
    if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    bool stayedOpen = false;
    const int32_t result = run([&] {
        guitest::xdotool(screenAt(rowX(), rowY(0)) + " click 1");
        // The field shows the value, all of it selected: typing replaces it.
        const auto fieldShown = [&] {
            return GetDlgItem(stage.handle, 123456) != nullptr && IsWindowVisible(GetDlgItem(stage.handle, 123456));
        };
        for (int i = 0; i < 150 && !fieldShown(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HWND field = GetDlgItem(stage.handle, 123456);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        guitest::xdotool("type --delay 30 120.7");
        char text[64] = "";
        for (int i = 0; i < 150 && std::string(text) != "120.7"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            GetWindowTextA(field, text, sizeof text);
        }
        // Enter and Esc belong to the field while it is there.
        guitest::xdotool("key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        guitest::xdotool("key Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stayedOpen = IsWindow(field) && pixel(x + 3, y + 3) == panelGrey;
        guitest::takeScreenshot("item_dialog_typing");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        guitest::xdotool(screenAt(rowX(), rowY(5)) + " click 1");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(values[0], "120.7");
    EXPECT_EQ(GetDlgItem(stage.handle, 123456), nullptr) << "the field outlived the dialog";
}

TEST_F(ItemDialogTest, DroppedPaintsDoNotSpinTheLoop) {
    // Another window of the program needs painting all the while the panel runs; the
    // panel drops its paint messages and must validate them, or the system hands the
    // same message over again at once.
    Window other;
    ASSERT_TRUE(other.createNativeWindow(nullptr, stylePopup, DefWindowProcA));
    other.moveWindowTo(700, 40, 800, 140, false);
    other.showWindow(windowShown);
    FILETIME created, ended, kernelBefore, userBefore, kernelAfter, userAfter;
    // A real handle: the pseudo handle would name the driver's own thread there.
    HANDLE self = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
    ASSERT_NE(self, nullptr);
    double busyMs = 0;
    bool validated = false;
    const int32_t result = run([&] {
        InvalidateRect(other.handle, nullptr, FALSE);
        GetThreadTimes(self, &created, &ended, &kernelBefore, &userBefore);
        // The other window never paints while the panel runs: only the panel's
        // validation empties its update region.
        for (int i = 0; i < 150 && !validated; ++i) {
            validated = !GetUpdateRect(other.handle, nullptr, FALSE);
            if (!validated) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        GetThreadTimes(self, &created, &ended, &kernelAfter, &userAfter);
        const auto ms = [](const FILETIME& t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
        busyMs = ms(kernelAfter) - ms(kernelBefore) + ms(userAfter) - ms(userBefore);
        key(27);
    });
    CloseHandle(self);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(validated) << "the dropped paint message was left invalid";
    EXPECT_LT(busyMs, 200) << "the panel's loop kept the processor busy";
}

TEST_F(ItemDialogTest, OnAShortStageTheBottomRowsStayReachable) {
    openStage(640, 200);
    // Asked for at y = 150, the panel would reach 150 + 178: it moves up to fit.
    int32_t result = runWithDriver([this] { return runItemDialog(stage, x, 150, 5, sampleLabels, values, "Short"); },
                                   [this] {
                                       const int top = 200 - 179;
                                       ASSERT_TRUE(waitForPixel(x + 3, top + 3, panelGrey));
                                       guitest::takeScreenshot("item_dialog_short_stage");
                                       click(rowX(), top + 36 + 20 * 5 + 8);
                                   });
    EXPECT_EQ(result, 1);
}

// A colour swatch and a folder. The swatch opens the colour chooser over the dialog
// at the dialog's own corner; what the chooser leaves is written back, and a quit in
// the chooser ends both panels and still reaches the program. The folder's long
// value is drawn shortened inside its row and kept whole.
class SwatchAndFolderTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        layout = {x, y, 2, widestLabel(stage, labels, 2)};
    }
    int32_t run(std::function<void()> driver) {
        return runWithDriver([this] { return runItemDialog(stage, x, y, 2, labels, values, "Swatch"); },
                             [this, driver] {
                                 ASSERT_TRUE(waitForPixel(x + 3, y + 3, panelGrey)) << "the panel never showed";
                                 driver();
                             });
    }
    COLORREF swatch() const {
        const Rect box = layout.indicator(0);
        return pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // Opens the chooser from the swatch and clicks its grey ramp in the middle.
    void pickGrey() {
        click(layout.valueColumn() + 20, layout.row(0).top + 8);
        // The chooser's hue ramp starts with red, below the dialog.
        ASSERT_TRUE(waitForPixel(cx - 99, d + 133, RGB(255, 0, 0))) << "no colour chooser";
        click(cx, d + 120);
        ASSERT_TRUE(waitForPixel(cx - 30, d + 72, RGB(128, 128, 128)));
    }

    const ItemCell labels[2] = {"@LTint", "@FPicture Folder"};
    static constexpr const char* longFolder = "C:\\Pictures\\a folder with a long name\\and another one\\";
    ItemCell values[2] = {"255", ""};
    const int x = 60, y = 50, cx = x + 115, d = y + 40;
    ItemDialogLayout layout{};
};

TEST_F(SwatchAndFolderTest, TheSwatchTakesTheChosenColourAndTheFolderIsShortenedOnScreen) {
    setItemValue(values[1], longFolder);
    bool shortened = false, drawn = false;
    COLORREF before = 0, after = 0;
    const int32_t result = run([&] {
        before = swatch();
        // The folder's text ends inside its row, clear of the row's right edge.
        const Rect row = layout.row(1);
        for (int py = row.top + 2; py < row.bottom - 2; ++py) {
            for (int px = row.left + 14; px < row.right - 5; ++px) drawn = drawn || pixel(px, py) == 0x000000;
            // The fill leaves out the row's last column.
            for (int px = row.right - 4; px < row.right - 1; ++px) shortened = shortened || pixel(px, py) != 0xE0E0E0;
        }
        shortened = !shortened;
        guitest::takeScreenshot("item_dialog_swatch_and_folder");
        pickGrey();
        guitest::takeScreenshot("item_dialog_swatch_chooser");
        click(cx + 75, y + 210);  // the chooser's OK
        for (int i = 0; i < 150 && swatch() != RGB(128, 128, 128); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = swatch();
        click(layout.valueColumn() + 40, layout.row(2).top + 8);  // the dialog's OK row
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(before, RGB(255, 0, 0));
    EXPECT_EQ(after, RGB(128, 128, 128)) << "the swatch shows the colour chosen";
    EXPECT_STREQ(values[0], "8421504");
    EXPECT_TRUE(drawn) << "no folder text";
    EXPECT_TRUE(shortened) << "the folder text runs to the row's edge";
    EXPECT_STREQ(values[1], longFolder);
}

TEST_F(SwatchAndFolderTest, AQuitInTheChooserEndsBothPanels) {
    const int32_t result = run([&] {
        pickGrey();
        PostMessageA(stage.handle, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(hung);
    EXPECT_TRUE(quitReposted);
    EXPECT_STREQ(values[0], "255") << "the chooser put its colour back";
}

// ---- the keyframe options through the stage's entry point

TEST_F(PanelTest, StageKeyOptionsShowFiveItemsWithOkUnderTheAmount) {
    showEngine = new ShowEngine();
    showEngine->effects[0] = effectBlur;
    KeyFrame key{};
    key.x = 100.5f;
    key.width = 80;
    key.ease = 2031;
    KeyFrame before = key;
    bool changed = true;
    const int32_t leftEdge = keyframeDialogLeft(100);
    ASSERT_EQ(leftEdge, 8);
    const int32_t result = runWithDriver(
        [&] { return editKeyframeOptions(100, 60, key, true) ? 1 : 0; },
        [&] {
            ASSERT_TRUE(waitForPixel(leftEdge + 3, 63, panelGrey));
            guitest::takeScreenshot("keyframe_options_stage");
            // Five items: row 5 is OK.
            click(leftEdge + 180, 60 + 36 + 20 * 5 + 8);
        });
    changed = std::memcmp(&key, &before, sizeof key) != 0;
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(changed) << "OK without changes rewrote the key";
}

// The timeline's twelve items: values typed into the fields with real keys, an ease
// chosen, OK; the key comes back with exactly what was typed and chosen.
TEST_F(PanelTest, TimelineKeyOptionsTakeTypedValuesAndAnEase) {
    if (!guitest::haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
    showEngine = new ShowEngine();
    KeyFrame key{};
    key.x = 200;
    key.y = 150;
    key.width = 80;
    key.height = 60;
    key.rotation = 10;
    key.amount = 25;
    key.ease = 2031;  // "In", speed 30, no curves
    key.frame = 90;
    const int requestX = 400, top = 40, left = keyframeDialogLeft(requestX);
    // The widest of the twelve labels in the dialog font, as the dialog measures it.
    KeyframeForm form;
    fillKeyframeForm(form, key, effectNormal);
    const int m = widestLabel(stage, form.labels, keyframeItemCount);
    const ItemDialogLayout layout{left, top, keyframeItemCount, m};
    const auto rowY = [&](int i) { return top + 36 + 20 * i + 8; };
    const int valueX = layout.valueColumn() + 40;
    HWND previous = nullptr;
    const auto typeInto = [&](int row, const std::string& text) {
        guitest::xdotool(screenAt(valueX, rowY(row)) + " click 1");
        // The click removes the field of the row before and places a new one.
        HWND field = nullptr;
        for (int i = 0; i < 150; ++i) {
            field = GetDlgItem(stage.handle, 123456);
            if (field && field != previous) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        previous = field;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        guitest::xdotool("type --delay 30 -- " + text);
        char typed[64] = "";
        for (int i = 0; i < 150 && text != typed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            GetWindowTextA(field, typed, sizeof typed);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the double-click time
    };
    const int32_t result = runWithDriver([&] { return editKeyframeOptions(requestX, top, key, false) ? 1 : 0; },
                                         [&] {
                                             ASSERT_TRUE(waitForPixel(left + 3, top + 3, panelGrey));
                                             guitest::takeScreenshot("keyframe_options_timeline");
                                             typeInto(itemWidth, "120.7");
                                             typeInto(itemRotation, "-45");
                                             typeInto(itemHorizontal, "abc");
                                             // "None", clicked on its radio mark.
                                             guitest::xdotool(screenAt(layout.valueColumn() + 20, rowY(itemNone)) +
                                                              " click 1");
                                             std::this_thread::sleep_for(std::chrono::milliseconds(600));
                                             guitest::takeScreenshot("keyframe_options_timeline_edited");
                                             guitest::xdotool(screenAt(valueX, rowY(keyframeItemCount)) + " click 1");
                                         });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(key.width, 120.0f);
    EXPECT_EQ(key.rotation, -45.0f);
    EXPECT_EQ(key.x, 200.0f) << "a text that is no number keeps the old value";
    EXPECT_EQ(key.y, 150.0f);
    EXPECT_EQ(key.ease, 4031.0f) << "None, speed 30, no curves";
    EXPECT_EQ(key.height, 60.0f);
    EXPECT_EQ(key.frame, 90);
}

// ---- the colour chooser

class ColourChooserTest : public PanelTest {
protected:
    int32_t choose(Colour& colour, std::function<void()> driver) {
        return runWithDriver([&] { return chooseColor(&stage, 50, 50, colour, nullptr, "Choose Tint Brush Color"); },
                             [this, driver] {
                                 ASSERT_TRUE(waitForPixel(53, 30 + 50, panelGrey)) << "the chooser never showed";
                                 driver();
                             });
    }
    const int cx = 165, d = 90;
};

TEST_F(ColourChooserTest, RampsButtonsAndEsc) {
    struct Case {
        const char* name;
        int px, py;  // a click, or none when px is 0
        uint32_t keyCode;
        int32_t result;
        Colour colour;
    };
    int32_t r, g, b;
    hlsToRgb(120, 120, 240, r, g, b);
    const Colour cyan = colourFromRgb(r, g, b);
    const Case cases[] = {
        {"grey ramp in the middle", cx, d + 120, 0, 1, 0x808080},
        {"grey ramp at its left end", cx - 100, d + 120, 0, 1, 0x000000},
        {"hue ramp in the middle", cx, d + 138, 0, 1, cyan},
        {"above the grey ramp", cx, d + 109, 0, 1, 0x0000FF},
        {"Cancel", cx + 5, 260, 0, 0, 0x0000FF},
        {"outside", 300, 100, 0, 0, 0x0000FF},
        {"Esc", 0, 0, 27, 0, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStage();
        Colour colour = 0x0000FF;
        const int32_t result = choose(colour, [&] {
            if (c.px) click(c.px, c.py);
            if (c.keyCode) key(c.keyCode);
            // Either it is still open and OK confirms what the click did, or it ended.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            click(cx + 75, 260);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST_F(ColourChooserTest, DragsInBothModelsAndTheModelIsKept) {
    colourChooserState.colorModel = colorModelHls;
    Colour colour = 0x0000FF;
    // RGB: press on the first component's row, drag to cx + 35: red 100.
    int32_t result = choose(colour, [&] {
        click(cx + 10, d + 60);  // the RGB mark
        post(WM_LBUTTONDOWN, MK_LBUTTON, cx + 20, d + 5);
        post(WM_MOUSEMOVE, MK_LBUTTON, cx + 35, d + 5);
        post(WM_LBUTTONUP, 0, cx + 35, d + 5);
        post(WM_LBUTTONDOWN, MK_LBUTTON, cx + 20, d + 23);  // green, dragged past the panel
        post(WM_MOUSEMOVE, MK_LBUTTON, cx + 300, d + 23);
        post(WM_LBUTTONUP, 0, cx + 300, d + 23);   // released outside: only the drag ends
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        guitest::takeScreenshot("colour_chooser_rgb");
        click(cx + 75, 260);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(colour, colourFromRgb(100, 255, 0));
    EXPECT_EQ(colourChooserState.colorModel, colorModelRgb);

    // HLS, chosen through "Texture", which is not available.
    colour = 0x0000FF;
    result = choose(colour, [&] {
        click(cx + 10, d + 96);
        post(WM_LBUTTONDOWN, MK_LBUTTON, cx + 20, d + 23);  // luminance
        post(WM_MOUSEMOVE, MK_LBUTTON, cx + 100, d + 23);
        post(WM_LBUTTONUP, 0, cx + 100, d + 23);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        guitest::takeScreenshot("colour_chooser_hls");
        key(13);  // Enter does not confirm the chooser
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        click(cx + 75, 260);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(colour, 0xFFFFFFu);
    EXPECT_EQ(colourChooserState.colorModel, colorModelHls);
}

TEST_F(ColourChooserTest, WithoutAnOwnerItEndsAtOnce) {
    Colour colour = 0x123456;
    EXPECT_EQ(chooseColor(nullptr, 50, 50, colour, nullptr, "none"), 0);
    EXPECT_EQ(colour, 0x123456u);
}

TEST_F(ColourChooserTest, AQuitPutsTheColourBackAndIsPostedAgain) {
    Colour colour = 0x0000FF;
    const int32_t result = choose(colour, [&] {
        click(cx, d + 120);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PostMessageA(stage.handle, WM_QUIT, 1, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_TRUE(quitReposted);
}

}  // namespace
