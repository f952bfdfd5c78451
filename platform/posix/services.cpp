// Linux services: messages go to stderr and never wait, there are no cursors or
// sounds, libraries load through dlopen, and settings live in the user's config
// folder. Bitmap resources are provided elsewhere.
#include "platform/services.h"

#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/utilities.h"

void* moduleHandle = nullptr;

static MessageHook messageHook = nullptr;

void setMessageHook(MessageHook hook) { messageHook = hook; }

void showMessage(const char* text, bool hasNumber, int32_t number) {
    char message[300];
    formatMessageText(message, sizeof(message), text, hasNumber, number);
    if (messageHook != nullptr) {
        messageHook(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
}

void setCursorKind(int32_t) {}

void beep() {}

uint32_t tickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Wraps like the system tick count does, every 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void* loadLibrary(const char* name) {
    if (name == nullptr || name[0] == 0) return nullptr;
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    return dlsym(library, name);
}

void freeLibrary(void* library) {
    if (library != nullptr) dlclose(library);
}

void settingsFolder(char* out, int32_t capacity) {
    if (out == nullptr || capacity <= 0) return;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config != nullptr && config[0] != 0)
        std::snprintf(out, static_cast<size_t>(capacity), "%s/", config);
    else if (home != nullptr && home[0] != 0)
        std::snprintf(out, static_cast<size_t>(capacity), "%s/.config/", home);
    else
        copyText(out, "./", capacity);  // no home at all: the working folder
}

bool replaceFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return false;
    return std::rename(source, target) == 0;  // replaces an existing target atomically
}
