// Windows services over the real system calls. Message boxes have no owner window
// and no caption; the program's own cursors come from the plug-in's resources.
#include "platform/services.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/utilities.h"
#include "platform/win32/message_loop.h"

void* moduleHandle = nullptr;

static MessageHook messageHook = nullptr;

void setMessageHook(MessageHook hook) { messageHook = hook; }

namespace {
// The cursor that the last setCursorKind replaced.
HCURSOR replacedCursor = nullptr;
}

void showMessage(const char* text, bool hasNumber, int32_t number) {
    char message[300];
    formatMessageText(message, sizeof(message), text, hasNumber, number);
    if (messageHook != nullptr) {
        messageHook(message);
        return;
    }
    NestedLoopGuard guard;
    MessageBoxA(nullptr, message, "", MB_OK | MB_TOPMOST | MB_TASKMODAL);
}

// The system cursor of kinds 1 to 11, or null.
static LPCSTR systemCursor(int32_t kind) {
    switch (kind) {
        case 1: return IDC_ARROW;
        case 2: return IDC_CROSS;
        case 3: return IDC_IBEAM;
        case 4: return IDC_NO;
        case 5: return IDC_SIZEALL;
        case 6: return IDC_SIZENESW;
        case 7: return IDC_SIZENS;
        case 8: return IDC_SIZENWSE;
        case 9: return IDC_SIZEWE;
        case 10: return IDC_UPARROW;
        case 11: return IDC_WAIT;
        default: return nullptr;
    }
}

static int32_t cursorResource(int32_t kind) {
    if (kind == cursorRotate || kind == cursorRotateResource) return cursorRotateResource;
    if (kind == cursorHand || kind == cursorHandResource) return cursorHandResource;
    return 0;
}

void setCursorKind(int32_t kind) {
    HCURSOR cursor = nullptr;
    if (LPCSTR id = systemCursor(kind)) {
        cursor = LoadCursorA(nullptr, id);
    } else if (int32_t resource = cursorResource(kind)) {
        if (moduleHandle != nullptr)
            cursor = LoadCursorA(static_cast<HINSTANCE>(moduleHandle), MAKEINTRESOURCEA(resource));
    }
    // Any other kind, and a cursor that cannot be loaded, leave no cursor: no
    // pointer until the pointer moves or the next kind is set.
    replacedCursor = SetCursor(cursor);
}

void beep() { MessageBeep(MB_OK); }

uint32_t tickCount() { return GetTickCount(); }

void* loadLibrary(const char* name) {
    if (name == nullptr || name[0] == 0) return nullptr;
    // A library we ship sits beside the plug-in in the host's plug-ins folder, which
    // the system's search does not look in: try there first.
    if (std::strpbrk(name, "\\/:") == nullptr) {
        char path[MAX_PATH];
        DWORD length = GetModuleFileNameA(static_cast<HMODULE>(moduleHandle), path, MAX_PATH);
        char* cut = length > 0 && length < MAX_PATH ? std::strrchr(path, '\\') : nullptr;
        if (cut != nullptr && size_t(cut + 1 - path) + std::strlen(name) < MAX_PATH) {
            std::strcpy(cut + 1, name);
            if (HMODULE beside = LoadLibraryA(path)) return reinterpret_cast<void*>(beside);
        }
    }
    return reinterpret_cast<void*>(LoadLibraryA(name));
}

void* librarySymbol(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void freeLibrary(void* library) {
    if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

void settingsFolder(char* out, int32_t capacity) {
    if (out == nullptr || capacity <= 0) return;
    char folder[128];
    const UINT length = GetWindowsDirectoryA(folder, sizeof(folder));
    if (length == 0 || length >= sizeof(folder)) copyText(folder, "c:", sizeof(folder));
    std::snprintf(out, static_cast<size_t>(capacity), "%s\\", folder);
}

bool replaceFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return false;
    // Written through, so the new file is on the disk when the call returns.
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
