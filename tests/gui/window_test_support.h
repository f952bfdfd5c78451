// What the window-layer tests need beyond a window: message pumping with a bound on
// every wait, real pointer and key input through xdotool, screenshots through
// ImageMagick, and a description of the screen for failure messages.
//
// Wine runs Linux programs handed to CreateProcess, but cannot tell when they end, so
// a test never waits for xdotool itself: it waits, bounded, for the input's effect.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace guitest {

// The Linux path of a Windows path, through Wine's own translation when it offers one
// and otherwise from the Z: drive; empty when there is none.
inline std::string unixPath(const std::string& windowsPath) {
    using Translate = char*(CDECL*)(const WCHAR*);
    auto translate = reinterpret_cast<Translate>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (translate != nullptr) {
        WCHAR wide[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH) > 0) {
            if (char* unix = translate(wide)) {
                std::string out = unix;
                HeapFree(GetProcessHeap(), 0, unix);
                return out;
            }
        }
    }
    if (windowsPath.size() < 2 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') || windowsPath[1] != ':')
        return "";
    std::string out = windowsPath.substr(2);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Whether a Linux program exists at this absolute path (through the Z: drive).
inline bool unixProgramExists(const std::string& path) {
    std::string windowsPath = "Z:" + path;
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    return GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Starts a Linux program with its arguments; false when it could not be started. Its
// standard streams are the null device: sharing the test's own would leave the
// test's output failing once the program has run (seen with xdotool under Wine).
inline bool startUnixProgram(const std::string& commandLine) {
    std::string line = commandLine;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE none = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (none != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = none;
    }
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessA(nullptr, &line[0], nullptr, nullptr, none != INVALID_HANDLE_VALUE, 0, nullptr, nullptr,
                       &startup, &process);
    if (none != INVALID_HANDLE_VALUE) CloseHandle(none);
    if (!started) return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

inline bool haveXdotool() { return unixProgramExists("/usr/bin/xdotool"); }

// Runs xdotool with these arguments, for real input through the X server.
inline bool xdotool(const std::string& arguments) { return startUnixProgram("/usr/bin/xdotool " + arguments); }

// Delivers this thread's messages until the condition holds or timeoutMs passed;
// says whether it held.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Delivers what is queued now and what the system generates within ms.
inline void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

// The folder of the running program, ending in a backslash.
inline std::string programFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Saves the whole X screen as screenshots/NAME.png beside the build tree's bin folder
// (build/win32/screenshots/ for the win32 preset), for a person to look at. Waits at
// most two seconds for the picture, delivering messages meanwhile so that the windows
// keep painting. Harmless without ImageMagick or a display.
inline void takeScreenshot(const std::string& name) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == 0 || !unixProgramExists("/usr/bin/import")) return;
    const std::string folder = programFolder() + "..\\screenshots\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + name + ".png";
    const std::string target = unixPath(file);
    if (target.empty()) return;
    DeleteFileA(file.c_str());
    if (!startUnixProgram("/usr/bin/import -display " + std::string(display) + " -window root " + target)) return;
    pumpUntil([&file] { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; }, 2000);
    pumpFor(200);  // the file appears before it is complete
}

inline BOOL CALLBACK describeOneWindow(HWND window, LPARAM into) {
    char title[128] = "", kind[80] = "";
    GetWindowTextA(window, title, sizeof title);
    GetClassNameA(window, kind, sizeof kind);
    RECT r = {};
    GetWindowRect(window, &r);
    char line[320];
    std::snprintf(line, sizeof line, "[%s] \"%s\" %s at %ld,%ld-%ld,%ld\n", kind, title,
                  IsWindowVisible(window) ? "shown" : "hidden", r.left, r.top, r.right, r.bottom);
    *reinterpret_cast<std::string*>(into) += line;
    return TRUE;
}

// The top-level windows of this thread with their class, title, visibility and
// screen rectangle, for failure messages.
inline std::string describeScreen() {
    std::string out;
    EnumThreadWindows(GetCurrentThreadId(), describeOneWindow, reinterpret_cast<LPARAM>(&out));
    return out.empty() ? "(no window of this thread)\n" : out;
}

}  // namespace guitest
