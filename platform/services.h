// The few system services the portable core needs. Implemented twice, with the
// same file names: platform/win32/ over the real system calls, platform/posix/ for
// Linux (messages on stderr, no cursors or sounds, dlopen, resources compiled in).
#pragma once
#include <cstdint>

struct Image;

// A plain message box without a caption; with hasNumber, "  [ %ld ]" is appended.
void showMessage(const char* text, bool hasNumber = false, int32_t number = 0);
// Cursor kinds: 1 arrow, 11 wait; 106 and 135 are the program's own cursors.
enum : int32_t { cursorArrow = 1, cursorWait = 11, cursorRotate = 106, cursorHand = 135 };
void setCursorKind(int32_t kind);
void beep();                       // the system alert sound
uint32_t tickCount();              // milliseconds
// Fills the image from the bitmap resource with this id; false when there is none.
bool loadBitmapImage(Image& image, int32_t resourceId);
// Run-time library loading.
void* loadLibrary(const char* name);
void* librarySymbol(void* library, const char* name);
void freeLibrary(void* library);
// The folder that holds the settings file, ending in a separator.
void settingsFolder(char* out, int32_t capacity);
// The plug-in's module handle, kept at process attach (null outside Windows).
extern void* moduleHandle;
