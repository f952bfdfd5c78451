// The few system services the portable core needs. Implemented twice, with the
// same file names: platform/win32/ over the real system calls, platform/posix/ for
// Linux (messages on stderr, no cursors or sounds, dlopen, resources compiled in).
#pragma once
#include <cstdint>

struct Image;

// A plain message box without a caption, always on top, with an OK button; at most
// 255 characters of text, and with hasNumber "  [ %ld ]" appended. On Linux the text
// goes to stderr, followed by a newline, and nothing waits.
void showMessage(const char* text, bool hasNumber = false, int32_t number = 0);
// While a hook is set, showMessage hands it the finished text instead of showing it,
// so that tests can see which message came and no box waits for an answer. Null
// restores the box.
using MessageHook = void (*)(const char* message);
void setMessageHook(MessageHook hook);
// Cursor kinds: 1 to 11 are the system's cursors (arrow, cross, I-beam, no, size all,
// size NE-SW, size N-S, size NW-SE, size W-E, up arrow, wait); 12 is the program's
// rotate cursor (resource 106) and 13 its grab cursor (resource 135), which may also
// be asked for by their resource numbers. Any other kind shows no pointer until the
// pointer moves. A resource cursor that is missing falls back to the arrow. Linux
// has no cursors.
enum : int32_t {
    cursorArrow = 1, cursorCross = 2, cursorSizeNWSE = 8, cursorSizeWE = 9,
    cursorWait = 11, cursorRotate = 12, cursorHand = 13,
    cursorRotateResource = 106, cursorHandResource = 135
};
void setCursorKind(int32_t kind);
void beep();                       // the system alert sound
uint32_t tickCount();              // milliseconds
// Fills the image from the bitmap resource with this id; false when there is none.
bool loadBitmapImage(Image& image, int32_t resourceId);
// Run-time library loading.
void* loadLibrary(const char* name);
void* librarySymbol(void* library, const char* name);
void freeLibrary(void* library);
// The folder that holds the settings file, ending in a separator: the Windows
// directory on Windows, $XDG_CONFIG_HOME or $HOME/.config on Linux.
void settingsFolder(char* out, int32_t capacity);
// Puts the file `source` in the place of `target` in one step, replacing a target
// that exists: a reader sees either the old file whole or the new one whole. False
// when the system refuses; both files are then as they were.
bool replaceFile(const char* source, const char* target);
// The plug-in's module handle, kept at process attach (null outside Windows).
extern void* moduleHandle;
