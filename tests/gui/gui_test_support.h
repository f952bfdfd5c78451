// What the drawing, menu and dialog tests share beyond the window-layer helpers: a
// plain window to draw on, reading the screen back, the plug-in's resources, and a
// watcher thread that answers the system's dialogs.
#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services.h"
#include "window_test_support.h"

namespace gui {

// Lends the plug-in's resources (dialog 101, cursors, bitmaps) to a test program,
// which carries none of its own. Available says whether the plug-in was found.
class PluginResources {
public:
    PluginResources() : kept(moduleHandle) {
        static HMODULE plugin =
            LoadLibraryExA((guitest::programFolder() + "Trundlewick.prm").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (plugin) moduleHandle = plugin;
        available = plugin != nullptr;
    }
    ~PluginResources() { moduleHandle = kept; }
    PluginResources(const PluginResources&) = delete;
    PluginResources& operator=(const PluginResources&) = delete;
    bool available = false;

private:
    void* kept;
};

// A borderless top-level window at (x, y) filled white, to draw on directly.
class TestWindow {
public:
    TestWindow(int x, int y, int width, int height) : width(width), height(height) {
        static const char* className = [] {
            WNDCLASSA type = {};
            type.lpfnWndProc = DefWindowProcA;
            type.hInstance = GetModuleHandleA(nullptr);
            type.lpszClassName = "TrundlewickTestSurface";
            type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            RegisterClassA(&type);
            return "TrundlewickTestSurface";
        }();
        handle = CreateWindowExA(WS_EX_TOPMOST, className, "surface", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        pump();
        dc = GetDC(handle);
        clear(RGB(255, 255, 255));
    }
    ~TestWindow() {
        if (dc) ReleaseDC(handle, dc);
        if (handle) DestroyWindow(handle);
        pump();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    void clear(COLORREF colour) {
        RECT all = {0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        GdiFlush();
    }
    // Delivers what is queued for this thread's windows.
    static void pump() { guitest::pumpFor(0); }

    HWND handle = nullptr;
    HDC dc = nullptr;
    int width, height;
};

// The client area of a window read back from the screen, one colour reference
// (red in the low byte) per pixel.
class ScreenPixels {
public:
    explicit ScreenPixels(const TestWindow& window) : width(window.width), height(window.height) {
        GdiFlush();
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC memory = CreateCompatibleDC(window.dc);
        HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, window.dc, 0, 0, SRCCOPY);
        GdiFlush();
        const uint8_t* bytes = static_cast<const uint8_t*>(bits);
        pixels.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; bytes && i < pixels.size(); ++i)
            pixels[i] = RGB(bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]);
        SelectObject(memory, previous);
        DeleteObject(section);
        DeleteDC(memory);
    }
    COLORREF at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    bool operator==(const ScreenPixels& other) const { return pixels == other.pixels; }
    // How many pixels differ, for failure messages.
    int differences(const ScreenPixels& other) const {
        int count = 0;
        for (size_t i = 0; i < pixels.size() && i < other.pixels.size(); ++i) count += pixels[i] != other.pixels[i];
        return count;
    }
    // The rows y0..y1 of columns x0..x1 as characters: '.' for the background, '#'
    // for anything else; shown when a test fails.
    std::string sketch(int x0, int y0, int x1, int y1, COLORREF background) const {
        std::string out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) out += at(x, y) == background ? '.' : '#';
            out += '\n';
        }
        return out;
    }

    int width, height;
    std::vector<COLORREF> pixels;
};

// Window enumeration callbacks: the system calls them with its own convention.
inline BOOL CALLBACK describeChild(HWND child, LPARAM into) {
    char text[256], kind[64];
    GetWindowTextA(child, text, sizeof text);
    GetClassNameA(child, kind, sizeof kind);
    *reinterpret_cast<std::string*>(into) +=
        std::string(" {") + kind + " " + std::to_string(GetDlgCtrlID(child)) + " \"" + text + "\"}";
    return TRUE;
}

// The caption, class and texts of a window and its children, for failure messages.
inline std::string describeWindow(HWND window) {
    char text[256], kind[64];
    GetWindowTextA(window, text, sizeof text);
    GetClassNameA(window, kind, sizeof kind);
    std::string out = std::string("[") + kind + "] \"" + text + "\"";
    EnumChildWindows(window, describeChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

inline BOOL CALLBACK describeVisible(HWND window, LPARAM into) {
    if (IsWindowVisible(window)) *reinterpret_cast<std::string*>(into) += describeWindow(window) + "\n";
    return TRUE;
}

inline BOOL CALLBACK collectText(HWND child, LPARAM into) {
    char text[256];
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<std::vector<std::string>*>(into)->push_back(text);
    return TRUE;
}

inline BOOL CALLBACK findVisibleDialog(HWND window, LPARAM into) {
    char kind[16];
    if (IsWindowVisible(window) && GetClassNameA(window, kind, sizeof kind) && std::string(kind) == "#32770") {
        *reinterpret_cast<HWND*>(into) = window;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK cancelWindow(HWND window, LPARAM) {
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// The visible top-level windows of a thread, described, for failure messages.
inline std::string describeThreadWindows(DWORD thread) {
    std::string out;
    EnumThreadWindows(thread, describeVisible, reinterpret_cast<LPARAM>(&out));
    return out.empty() ? "(no visible window)" : out;
}

// The texts of a dialog's child windows in their order.
inline std::vector<std::string> childTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// A visible dialog ("#32770") of the thread, or none.
inline HWND findDialog(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, findVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

inline BOOL CALLBACK findEdit(HWND child, LPARAM into) {
    char kind[16];
    if (GetClassNameA(child, kind, sizeof kind) && _stricmp(kind, "Edit") == 0) {
        *reinterpret_cast<HWND*>(into) = child;
        return FALSE;
    }
    return TRUE;
}

// The edit field of a file dialog where the name is typed: inside the name box
// (0x47C, a combo box in the explorer look) or the plain field 0x480.
inline HWND nameField(HWND dialog) {
    for (int id : {0x47C, 0x480}) {
        HWND box = GetDlgItem(dialog, id);
        if (!box) continue;
        char kind[16];
        if (GetClassNameA(box, kind, sizeof kind) && _stricmp(kind, "Edit") == 0) return box;
        HWND edit = nullptr;
        EnumChildWindows(box, findEdit, reinterpret_cast<LPARAM>(&edit));
        if (edit) return edit;
    }
    return nullptr;
}

// Types a name (or a full path) into a file dialog and confirms it.
inline void chooseName(HWND dialog, const char* name) {
    SetWindowTextA(nameField(dialog), name);
    Sleep(100);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Answers the next dialog of the calling thread from a thread of its own: waits at
// most timeoutMs for it to appear, notes what it showed, then runs the answer. When no
// dialog came in time it closes whatever the thread shows (Esc to every window), so a
// dialog that was missed cannot hang the test; seen() then says false and what was
// on screen is in screen. A dialog that the answer left open is cancelled as well,
// and stayedOpen describes it.
class DialogWatcher {
public:
    explicit DialogWatcher(std::function<void(HWND)> answer, int timeoutMs = 5000)
        : DialogWatcher(GetCurrentThreadId(), std::move(answer), timeoutMs) {}
    // The same for the dialogs of another thread, also of another program.
    DialogWatcher(DWORD watchedThread, std::function<void(HWND)> answer, int timeoutMs = 5000)
        : thread(watchedThread), worker([this, answer, timeoutMs] { watch(answer, timeoutMs); }) {}
    ~DialogWatcher() { finish(); }
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    void finish() {
        if (worker.joinable()) worker.join();
    }
    bool seen() const { return found.load(); }

    std::string caption;               // the dialog's caption
    std::vector<std::string> texts;    // its children's texts
    std::string screen;                // what the thread showed, for failure messages
    std::string stayedOpen;            // the dialog, when the answer did not close it

private:
    void watch(const std::function<void(HWND)>& answer, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (HWND dialog = findDialog(thread)) {
                // Let it finish its initialisation before it is read.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                char text[256];
                GetWindowTextA(dialog, text, sizeof text);
                caption = text;
                texts = childTexts(dialog);
                screen = describeThreadWindows(thread);
                found = true;
                answer(dialog);
                // An answer that did not close the dialog must not hang the test.
                const auto closing = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
                while (IsWindow(dialog) && IsWindowVisible(dialog) && std::chrono::steady_clock::now() < closing)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (IsWindow(dialog) && IsWindowVisible(dialog)) {
                    stayedOpen = describeWindow(dialog);
                    // Only one request: closing a file dialog twice breaks it.
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                }
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        screen = describeThreadWindows(thread);
        EnumThreadWindows(thread, cancelWindow, 0);
    }

    DWORD thread;
    std::atomic<bool> found{false};
    std::thread worker;
};

// Whether any of the texts contains the part.
inline bool anyTextContains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace gui
