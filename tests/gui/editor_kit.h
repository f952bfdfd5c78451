// The kit for editor sessions: the built plug-in's editor opened by a Setup call on a
// show (in the test program, as the host makes it, or through hostsim --setup SHOW
// --out OUT as a person does), its windows found, worked from outside with real
// input through xdotool or with posted messages, its menus read with GetMenuState,
// its dialogs answered (gui::DialogWatcher on the session's thread), and the block
// Setup hands back read exactly.
//
// Timing rules for real input: the pointer moves in steps at least 20 ms apart, two
// clicks are further apart than the double-click time, keys go to the window that a
// click gave the focus, and every wait is for the input's effect, with a bound.
#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "host/plugin_loader.h"
#include "host/simulated_host.h"
#include "platform/win32/fonts.h"
#include "gui_test_support.h"
#include "window_test_support.h"

namespace editorkit {

using Bytes = std::vector<uint8_t>;

inline const char editorTitle[] = "Quenthaven Trundlewick";

inline bool readBytes(const std::string& path, Bytes& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

inline bool writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// Waits, without delivering this program's messages, until the condition holds or
// timeoutMs passed; says whether it held.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The show a test hands to the editor, made with the engine's own writer: pictures
// (files that exist or not) with their keys.
struct ShowPicture {
    std::string file;
    std::vector<KeyFrame> keys;
    int32_t effect = 0;
    bool locked = false;
};

inline Bytes storedShow(const std::vector<ShowPicture>& pictures) {
    ShowEngine* kept = showEngine;
    ShowEngine engine;
    showEngine = &engine;
    engine.pictureCount = int32_t(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::snprintf(engine.pictureFiles[i].name, sizeof engine.pictureFiles[i].name, "%s", pictures[i].file.c_str());
        engine.keyCounts[i] = int32_t(pictures[i].keys.size());
        for (size_t k = 0; k < pictures[i].keys.size(); ++k) engine.tracks[i][k] = pictures[i].keys[k];
        engine.effects[i] = pictures[i].effect;
        engine.locked[i] = pictures[i].locked ? 1 : 0;
        engine.tintColors[i] = 0x0000FF;
    }
    Bytes block(size_t(showBlockSize()), 0);
    const int32_t size = writeShow(block.data(), int32_t(block.size()));
    block.resize(size_t(size > 0 ? size : 0));
    showEngine = kept;
    return block;
}

// What a stored show holds, read with the engine's own reader into an engine of the
// test's (the pictures are loaded again where their files exist).
struct ReadShow {
    bool ok = false;
    int32_t pictureCount = 0;
    std::vector<std::vector<KeyFrame>> keys;
    std::vector<int32_t> effects;
    std::vector<bool> locked;
};

inline ReadShow readStoredShow(const Bytes& bytes) {
    ReadShow out;
    ShowEngine* kept = showEngine;
    {
        ShowEngine engine;
        showEngine = &engine;
        out.ok = readShow(bytes.data(), int32_t(bytes.size()), false);
        out.pictureCount = engine.pictureCount;
        for (int32_t i = 0; i < engine.pictureCount && i < perPictureEntries; ++i) {
            out.keys.emplace_back(engine.tracks[i], engine.tracks[i] + engine.keyCounts[i]);
            out.effects.push_back(engine.effects[i]);
            out.locked.push_back(engine.locked[i] != 0);
        }
        showEngine = kept;
    }
    return out;
}

// The widest of a panel's labels in the dialog font, as the panels measure them: the
// item rows and their value column stand that far right of the panel's left edge.
inline int32_t panelLabelWidth(const std::vector<std::string>& labels) {
    HDC dc = GetDC(nullptr);
    Font font = createFont("Sans", 10, 0);
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(font));
    int32_t widest = 0;
    for (const std::string& label : labels) {
        SIZE size;
        GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &size);
        if (size.cx > widest) widest = size.cx;
    }
    SelectObject(dc, old);
    DeleteObject(static_cast<HFONT>(font));
    ReleaseDC(nullptr, dc);
    return widest;
}

inline BOOL CALLBACK collectThreadWindow(HWND window, LPARAM into) {
    reinterpret_cast<std::vector<HWND>*>(into)->push_back(window);
    return TRUE;
}

// The plug-in's settings file in the Windows folder of the Wine prefix, which every
// hostsim run shares.
inline std::string settingsFile() {
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\Trundlewick.ini";
}
// No stored preference. The file stays, with its section only: a plug-in that is
// still loaded keeps the text it last read when the file is missing.
inline void removeSettings() {
    const std::string text = "[Trundlewick]\r\n";
    std::ofstream(settingsFile(), std::ios::binary | std::ios::trunc) << text;
}
inline std::string settingsText() {
    Bytes bytes;
    readBytes(settingsFile(), bytes);
    return std::string(bytes.begin(), bytes.end());
}
// Settings lines ("Key=value\r\n") under the plug-in's section.
inline void writeSettings(const std::string& lines) {
    const std::string text = "[Trundlewick]\r\n" + lines;
    writeBytes(settingsFile(), Bytes(text.begin(), text.end()));
}

// What the editor's windows and the test share: finding the windows of the
// editor's thread, menus, real input with its timing rules, failure descriptions.
class EditorWindows {
public:
    // The editor window and its two views among the windows of a thread: the
    // pop-ups owned by the editor, the stage above the timeline.
    bool find(DWORD thread) {
        std::vector<HWND> windows;
        EnumThreadWindows(thread, collectThreadWindow, reinterpret_cast<LPARAM>(&windows));
        editor = stage = timeline = nullptr;
        for (HWND w : windows) {
            char text[64] = "";
            GetWindowTextA(w, text, sizeof text);
            if (std::string(text).rfind(editorTitle, 0) == 0 && IsWindowVisible(w)) editor = w;
        }
        if (!editor) return false;
        for (HWND w : windows) {
            if (w == editor || GetWindow(w, GW_OWNER) != editor || !IsWindowVisible(w)) continue;
            RECT r, s = {};
            GetWindowRect(w, &r);
            if (stage) GetWindowRect(stage, &s);
            if (!stage || r.top < s.top) {
                if (stage) timeline = stage;
                stage = w;
            } else {
                timeline = w;
            }
        }
        return stage && timeline;
    }

    // Menu item states (MF_CHECKED, MF_GRAYED), -1 when the item is not there. The
    // system gives the menus only to the program that owns them.
    int32_t menuState(int32_t id) const {
        HMENU bar = GetMenu(editor);
        return bar ? int32_t(GetMenuState(bar, UINT(id), MF_BYCOMMAND)) : -1;
    }
    bool checked(int32_t id) const {
        const int32_t s = menuState(id);
        return s != -1 && (s & MF_CHECKED) != 0;
    }
    bool greyed(int32_t id) const {
        const int32_t s = menuState(id);
        return s != -1 && (s & (MF_GRAYED | MF_DISABLED)) != 0;
    }
    bool enabled(int32_t id) const {
        const int32_t s = menuState(id);
        return s != -1 && (s & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    // What a menu item shows, with its shortcut after the tab.
    std::string menuText(int32_t id) const {
        char text[128] = "";
        GetMenuStringA(GetMenu(editor), UINT(id), text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    std::string title() const {
        char text[256] = "";
        GetWindowTextA(editor, text, sizeof text);
        return text;
    }
    // Waits until the editor's thread is back in its loop (a message sent to it is
    // answered only there): what it was doing is done and drawn. Input still queued
    // behind may follow. False after timeoutMs. Not for a thread in a nested loop.
    bool idle(int timeoutMs = 5000) const {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutA(editor, WM_NULL, 0, 0, SMTO_NORMAL, UINT(timeoutMs), &answer) != 0;
    }
    // A menu command as the menu sends it.
    bool command(int32_t id) const { return PostMessageA(editor, WM_COMMAND, WPARAM(id), 0) != 0; }

    static POINT onScreen(HWND window, int x, int y) {
        POINT point = {x, y};
        ClientToScreen(window, &point);
        return point;
    }
    static RECT clientRect(HWND window) {
        RECT r = {};
        GetClientRect(window, &r);
        return r;
    }
    // A client point of one window in the client coordinates of another.
    static POINT between(HWND from, HWND to, int x, int y) {
        POINT p = onScreen(from, x, y);
        ScreenToClient(to, &p);
        return p;
    }

    // A real click at a client point (buttonAction "click 1", "click 3", ...), no
    // sooner than the double-click time after the last one ended; returns when the
    // input has been made.
    bool clickAt(HWND window, int x, int y, const std::string& buttonAction = "click 1") {
        spaceClicks();
        const POINT p = onScreen(window, x, y);
        return pointer("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.05 " + buttonAction, p);
    }
    // A real drag with the left button between two client points of a window, in
    // steps 30 ms apart, with the keys in held (for example "shift") down throughout.
    bool dragFrom(HWND window, int x0, int y0, int x1, int y1, const std::string& held = "", int steps = 8) {
        spaceClicks();
        const POINT a = onScreen(window, x0, y0);
        std::string script = "mousemove " + std::to_string(a.x) + " " + std::to_string(a.y) + " sleep 0.05";
        if (!held.empty()) script += " keydown " + held;
        script += " mousedown 1";
        POINT p = a;
        for (int i = 1; i <= steps; ++i) {
            p = onScreen(window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            script += " sleep 0.03 mousemove " + std::to_string(p.x) + " " + std::to_string(p.y);
        }
        script += " sleep 0.05 mouseup 1";
        if (!held.empty()) script += " keyup " + held;
        return pointer(script, p);
    }
    // Keys to the window with the focus, 40 ms apart: "ctrl+q", "plus", "Return".
    // keys does not wait for them; typeKeys returns when they have been typed.
    static bool keys(const std::string& names) { return guitest::xdotool("key --delay 40 " + names); }
    bool typeKeys(const std::string& names) {
        POINT now = {};
        GetCursorPos(&now);
        return pointer("key --delay 40 " + names, now);
    }
    // Gives the editor window the keyboard focus with a click on its empty
    // background, right of the readouts.
    bool focusEditor() { return clickAt(editor, 200, clientRect(editor).bottom - 30); }

    // A pixel of a window's client area as the screen shows it.
    static COLORREF pixel(HWND window, int x, int y) {
        HDC dc = GetDC(window);
        const COLORREF colour = dc ? GetPixel(dc, x, y) : CLR_INVALID;
        if (dc) ReleaseDC(window, dc);
        return colour;
    }
    // Whether the editor's zoom mark of that row (0 for 200 %, 1 for 100 %, 2 for
    // 75 %, 3 for 50 %) is filled: its centre is dark.
    bool zoomMarkFilled(int row) const {
        const COLORREF c = pixel(editor, 14, clientRect(editor).bottom - 78 + 10 * row);
        return c != CLR_INVALID && GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
    }

    HWND editor = nullptr, stage = nullptr, timeline = nullptr;

private:
    // Runs a pointer script that ends at `end`, and waits until it has run: Wine
    // cannot tell when xdotool ends, so the script's last step moves the pointer one
    // pixel beside its end, and the wait is for the pointer there with the button
    // up. Two scripts never overlap. Moves do not wait for the pointer to arrive
    // (xdotool waits long for a move to where the pointer already is); they are
    // 30 ms or more apart instead.
    bool pointer(const std::string& script, POINT end) {
        POINT now = {};
        GetCursorPos(&now);
        POINT mark = {end.x + 1, end.y};
        if (mark.x == now.x && mark.y == now.y) mark.x = end.x - 1;
        if (!guitest::xdotool(script + " sleep 0.03 mousemove " + std::to_string(mark.x) + " " + std::to_string(mark.y)))
            return false;
        const bool ran = waitFor(
            [&] {
                POINT at = {};
                GetCursorPos(&at);
                return at.x == mark.x && at.y == mark.y && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;
            },
            8000);
        lastClick = std::chrono::steady_clock::now();
        return ran;
    }
    void spaceClicks() {
        const auto since = std::chrono::steady_clock::now() - lastClick;
        const auto gap = std::chrono::milliseconds(GetDoubleClickTime() + 100);
        if (since < gap) std::this_thread::sleep_for(gap - since);
    }
    std::chrono::steady_clock::time_point lastClick{};
};

// One Setup of the built plug-in, as the host makes it, on a thread of the test's
// own: the editor's windows then belong to the test program, whose menus and
// windows it can read. The block Setup hands back is read when the run has ended.
class EditorSession : public EditorWindows {
public:
    EditorSession() = default;
    ~EditorSession() { end(); }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Runs Setup on the show (none: a first Setup without a block) and waits at most
    // timeoutMs for the editor with both views. False, with what went wrong in
    // problem, when it did not appear.
    bool open(const Bytes* show, int32_t total = 300, int timeoutMs = 20000) {
        static LoadedPlugin plugin;
        static std::string loadProblem;
        if (!plugin.entry) {
            char reason[300] = "";
            if (!loadPlugin((guitest::programFolder() + "Trundlewick.prm").c_str(), plugin, reason, sizeof reason))
                loadProblem = reason;
        }
        if (!plugin.entry) return problem = "the plug-in did not load: " + loadProblem, false;
        host.reset(new SimulatedHost(plugin.entry));
        host->setFrameSize(720, 480);
        host->setPattern(SourcePattern::gradient);
        host->setTotal(total);
        if (show) {
            given = *show;
            host->loadBlock(show->data(), int32_t(show->size()));
        }
        done = false;
        worker = std::thread([this] {
            workerThread = GetCurrentThreadId();
            result = host->setup();
            done = true;
        });
        const bool appeared = waitFor([this] { return workerThread && (find(workerThread) || done); }, timeoutMs) &&
                              !done;
        if (!appeared) problem = done ? "Setup ended without an editor" : "the editor did not appear";
        return appeared;
    }
    DWORD thread() const { return workerThread; }

    // Waits at most timeoutMs for Setup to return; its result, or -1 when it did not
    // end in time (the editor is then told to quit).
    int32_t waitForEnd(int timeoutMs = 15000) {
        if (!worker.joinable()) return result;
        if (!waitFor([this] { return done.load(); }, timeoutMs)) {
            PostThreadMessageA(workerThread, WM_QUIT, 1, 0);
            if (!waitFor([this] { return done.load(); }, 5000)) {
                worker.detach();  // a hung editor: the test has failed and ends
                return -1;
            }
            worker.join();
            return -1;
        }
        worker.join();
        return result;
    }
    bool running() const { return worker.joinable() && !done; }

    // The settings block after Setup, the stored show's own bytes (its size field)
    // or, for a block that holds no show, all of it.
    Bytes block() const {
        if (!host || !host->block() || running()) return {};
        const uint8_t* bytes = static_cast<const uint8_t*>(*host->block());
        int32_t size = blockSizeField(bytes, host->blockSize());
        if (size <= 0 || size > host->blockSize()) size = host->blockSize();
        return Bytes(bytes, bytes + size);
    }
    const Bytes& givenShow() const { return given; }
    int32_t blockCapacity() const { return host ? host->blockSize() : 0; }

    // The editor's windows and a screenshot, for a failure message.
    std::string describe(const std::string& screenshot) const {
        guitest::takeScreenshot(screenshot);
        return "windows: " + (workerThread ? gui::describeThreadWindows(workerThread) : std::string("(none)"));
    }

    // Ends the run if it still goes: the close box's message, then a bounded wait.
    void end() {
        if (!worker.joinable()) return;
        if (!done && editor && IsWindow(editor)) PostMessageA(editor, WM_CLOSE, 0, 0);
        waitForEnd(8000);
    }

    std::string problem;
    int16_t result = -1;

private:
    std::unique_ptr<SimulatedHost> host;
    std::thread worker;
    std::atomic<DWORD> workerThread{0};
    std::atomic<bool> done{false};
    Bytes given;
};

// hostsim --setup SHOW --out OUT as a person runs it, in its own process: the window
// appears, keys reach it, and the files tell what was applied.
class HostsimSetup : public EditorWindows {
public:
    ~HostsimSetup() {
        if (process) {
            TerminateProcess(process, 99);
            CloseHandle(process);
        }
    }
    bool start(const std::string& arguments, int timeoutMs = 20000) {
        logFile = guitest::programFolder() + "hostsim_setup.log";
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE log = CreateFileA(logFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string line = "\"" + guitest::programFolder() + "hostsim.exe\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = log;
        startup.hStdError = log;
        PROCESS_INFORMATION started = {};
        const BOOL ok =
            CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
        if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
        if (!ok) return false;
        process = started.hProcess;
        const DWORD thread = started.dwThreadId;
        CloseHandle(started.hThread);
        return waitFor([&] { return find(thread); }, timeoutMs);
    }
    // hostsim's exit code, or -1 when it did not end within timeoutMs (it is stopped).
    int32_t waitForEnd(int timeoutMs = 15000) {
        if (!process) return -1;
        DWORD code = DWORD(-1);
        if (WaitForSingleObject(process, DWORD(timeoutMs)) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
        else TerminateProcess(process, 99);
        CloseHandle(process);
        process = nullptr;
        return int32_t(code);
    }
    std::string output() const {
        Bytes bytes;
        readBytes(logFile, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    HANDLE process = nullptr;
    std::string logFile;
};

}  // namespace editorkit
