// The platform services as the core sees them: the message text, the clock, run-time
// libraries and the settings folder; on Windows the cursor table.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/services.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// Calls the platform services directly and compares what they return, print or write into a
// caller's buffer with fixed values. The message hook copies its text into one shared string, so a
// test has to read it before the next message replaces it. The hook, the cursor and the
// environment belong to the whole process, so the tests that change them put them back or set a
// plain state at their end.
std::string lastMessage;
void keepMessage(const char* message) { lastMessage = message; }
}  // namespace

TEST(Services, MessageHookReceivesTheFinishedText) {
    setMessageHook(keepMessage);
    // The number goes behind the text, after two spaces and inside spaced brackets: 3 becomes "  [
    // 3 ]".
    showMessage("Can't read image file", true, 3);
    EXPECT_EQ(lastMessage, "Can't read image file  [ 3 ]");
    showMessage("Trundlewick v1.0");
    EXPECT_EQ(lastMessage, "Trundlewick v1.0");
    // The hook is taken off so that later tests do not write to lastMessage.
    setMessageHook(nullptr);
}

TEST(Services, TickCountAdvancesInMilliseconds) {
    const uint32_t before = tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // If the counter wraps between the calls, say from 4294967290 to 54, the unsigned subtraction
    // still gives 60.
    const uint32_t elapsed = tickCount() - before;  // wrap-safe difference
    // The lower limit leaves room for a coarse clock. The upper one allows a slow machine but
    // still catches a wrong unit: 60 ms counted in microseconds would be 60000.
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Services, LibrariesLoadAndMissingOnesFail) {
#ifdef _WIN32
    const char* present = "kernel32.dll";
    const char* symbol = "GetTickCount";
#else
    const char* present = "libc.so.6";
    const char* symbol = "strlen";
#endif
    void* library = loadLibrary(present);
    // ASSERT ends the test here, because the lookups below need a real handle.
    ASSERT_NE(library, nullptr);
    EXPECT_NE(librarySymbol(library, symbol), nullptr);
    EXPECT_EQ(librarySymbol(library, "noSuchEntryPoint"), nullptr);
    freeLibrary(library);

    EXPECT_EQ(loadLibrary("NoSuchLibraryAnywhere.dll"), nullptr);
    EXPECT_EQ(loadLibrary(""), nullptr);
    EXPECT_EQ(librarySymbol(nullptr, symbol), nullptr);
    freeLibrary(nullptr);  // harmless
}

#ifdef _WIN32

TEST(Services, WindowsSettingsFolderIsTheWindowsDirectory) {
    char expected[128];
    ASSERT_GT(GetWindowsDirectoryA(expected, sizeof(expected)), 0u);
    char folder[300];
    settingsFolder(folder, sizeof(folder));
    EXPECT_EQ(std::string(folder), std::string(expected) + "\\");
}

TEST(Services, CursorKindsFollowTheTable) {
    struct Case {
        int32_t kind;
        LPCSTR system;  // null: no cursor at all
    } const cases[] = {
        {cursorArrow, IDC_ARROW}, {cursorCross, IDC_CROSS}, {cursorSizeNWSE, IDC_SIZENWSE},
        {cursorSizeWE, IDC_SIZEWE}, {cursorWait, IDC_WAIT}, {10, IDC_UPARROW},
        // The program's own cursors are not in the test program: no cursor then.
        {cursorRotate, nullptr}, {cursorHand, nullptr}, {cursorHandResource, nullptr},
        {0, nullptr}, {14, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        setCursorKind(c.kind);
        // System cursors are shared, so loading one again gives the same handle and the handles
        // can be compared.
        const HCURSOR expected = c.system != nullptr ? LoadCursorA(nullptr, c.system) : nullptr;
        EXPECT_EQ(GetCursor(), expected) << "kind " << c.kind;
    }
    setCursorKind(cursorArrow);
}

#else

TEST(Services, MessagesGoToStandardErrorWithoutWaiting) {
    testing::internal::CaptureStderr();
    showMessage("Can't read image file", true, 3);
    showMessage("Trundlewick v1.0");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't read image file  [ 3 ]\nTrundlewick v1.0\n");
}

TEST(Services, LinuxSettingsFolderFollowsTheEnvironment) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers from getenv.
    const std::string keepConfig = oldConfig ? oldConfig : "", keepHome = oldHome ? oldHome : "";
    struct Case {
        const char* config;  // null: unset
        const char* home;
        const char* expected;
    } const cases[] = {
        {"/tmp/cfg", "/home/me", "/tmp/cfg/"},
        {"", "/home/me", "/home/me/.config/"},
        {nullptr, "/home/me", "/home/me/.config/"},
        {nullptr, nullptr, "./"},
    };
    // An empty XDG_CONFIG_HOME counts as unset, and with HOME unset too the current folder is
    // used.
    for (const Case& c : cases) {
        if (c.config) setenv("XDG_CONFIG_HOME", c.config, 1); else unsetenv("XDG_CONFIG_HOME");
        if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
        char folder[300];
        settingsFolder(folder, sizeof(folder));
        EXPECT_STREQ(folder, c.expected);
    }
    char tiny[6];
    setenv("XDG_CONFIG_HOME", "/a/long/folder", 1);
    settingsFolder(tiny, sizeof(tiny));
    // Six bytes hold five characters and the terminator, so the closing slash is lost with the
    // rest.
    EXPECT_STREQ(tiny, "/a/lo");
    if (oldConfig) setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (oldHome) setenv("HOME", keepHome.c_str(), 1); else unsetenv("HOME");
}

#endif
