// The menu bar of a window and its item text convention, and the keystrokes that
// stand for menu shortcuts.
//
// An item text "Load Picture/L" is shown as "Load Picture", a tab, "Ctrl+L": the part
// before the first "/", then "\tCtrl+" and the one character after it. A text without
// "/" is shown as it is. The shortcut is only shown; the keystroke reaches the
// window's event handler, which maps it with shortcutLetter.
#pragma once
#include <cstdint>

struct Window;

// Flags of addMenu and addMenuItem, and states of setMenuItemState.
enum : int32_t { menuChecked = 1, menuGreyed = 2, menuDisabled = 4 };
// The command id of addMenuItem that appends a separator.
constexpr int32_t menuSeparator = -1;
// The longest item text that setMenuItemState and setMenuItemChecked keep.
constexpr int32_t menuItemTextLength = 63;

struct MenuBar {
    void* bar = nullptr;          // the native menu bar, null until attached
    void* currentMenu = nullptr;  // the drop-down that addMenuItem appends to
    Window* window = nullptr;     // the window it is attached to

    // Creates an empty menu bar and attaches it to the window; false when the system
    // refuses either.
    bool attachMenuBar(Window& window);
    // Appends a drop-down under the title (disabled with menuDisabled); it becomes the
    // current one.
    void addMenu(const char* title, int32_t flags);
    // Appends an item to the current drop-down, checked with menuChecked and greyed
    // with menuGreyed; command id menuSeparator appends a separator.
    void addMenuItem(int32_t commandId, const char* text, int32_t flags);
    // Rewrites the item of that command anywhere in the bar with its text (cut to 63
    // characters) and the state: checked, greyed, disabled; no bits: enabled and
    // unchecked. An id that no item has changes nothing.
    void setMenuItemState(int32_t commandId, int32_t state);
    // Rewrites the item checked or unchecked, and enabled.
    void setMenuItemChecked(int32_t commandId, bool checked);
};

// The menu bar of the editor window, the only window with menus.
extern MenuBar menuBar;

// The text a menu shows for an item text, at most capacity - 1 characters.
void menuItemText(const char* text, char* out, int32_t capacity);

// Replaces a key code that stands for a menu shortcut by its character and returns
// true: the Ctrl+letter codes 1 (a), 3 (c), 5 (e), 11 (k), 14 (n), 15 (o), 17 (q),
// 19 (s), 20 (t), 22 (v), 24 (x), 25 (y), 26 (z), and the virtual keys 188 (comma)
// as ">", 190 (full stop) as "<" and 192 (grave accent) as "~". Any other code is
// left as it is, with false.
bool shortcutLetter(int32_t& code);
