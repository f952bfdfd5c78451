// Menus over USER32.
#include "platform/win32/menus.h"

#include <windows.h>

#include <cstring>

#include "platform/utilities.h"
#include "platform/win32/native_owner.h"

// Until attachMenuBar succeeds both handles are null, and the other methods return without doing
// anything.
MenuBar menuBar;

namespace {

// Room for a shown text: the longest item text the editor uses, the tab and "Ctrl+".
constexpr int32_t shownTextCapacity = 256;

// MF_STRING, MF_ENABLED and MF_UNCHECKED are all zero, so a bit left out means enabled and
// unchecked; flags 3 give a checked, greyed item.
UINT itemFlags(int32_t flags) {
    UINT native = MF_STRING;
    if (flags & menuChecked) native |= MF_CHECKED;
    if (flags & menuGreyed) native |= MF_GRAYED;
    if (flags & menuDisabled) native |= MF_DISABLED;
    return native;
}

// Rewrites an item with its own text and new state flags.
void rewriteItem(void* bar, int32_t commandId, UINT state) {
    if (!bar) return;
    HMENU menu = static_cast<HMENU>(bar);
    // Read into ample room and cut afterwards: a text that fills the buffer is not
    // always terminated by the system.
    char text[shownTextCapacity] = {};
    // Both calls search the drop-downs of the bar too.
    if (GetMenuStringA(menu, static_cast<UINT>(commandId), text, sizeof text - 1, MF_BYCOMMAND) <= 0) {
        // An item without text still exists when its state can be read.
        if (GetMenuState(menu, static_cast<UINT>(commandId), MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
        text[0] = 0;
    }
    text[menuItemTextLength] = 0;
    // ModifyMenuA replaces the whole item, so its text and id have to be passed again along with
    // the state. The text read back already has its tab and "Ctrl+" part and must not go through
    // menuItemText a second time.
    ModifyMenuA(menu, static_cast<UINT>(commandId), MF_BYCOMMAND | MF_STRING | state,
                static_cast<UINT_PTR>(commandId), text);
}

}  // namespace

void menuItemText(const char* text, char* out, int32_t capacity) {
    if (out == nullptr || capacity <= 0) return;
    copyText(out, text, capacity);
    char* slash = std::strchr(out, '/');
    if (slash == nullptr) return;
    // Saved first because the suffix is written over the slash and the character after it.
    const char shortcut = slash[1];
    *slash = 0;
    const int32_t used = static_cast<int32_t>(slash - out);
    const char suffix[] = {'\t', 'C', 't', 'r', 'l', '+', shortcut, 0};
    // "Cut/X" with capacity 256 has its slash at 3, which leaves 253 bytes for the suffix and
    // gives "Cut", a tab, "Ctrl+X".
    copyText(slash, suffix, capacity - used);
}

bool MenuBar::attachMenuBar(Window& owner) {
    HMENU created = CreateMenu();
    if (!created) return false;
    if (!SetMenu(nativeOwner(&owner), created)) {
        // A bar that no window took is not destroyed by the system, so it is released here; the
        // fields change only after success.
        DestroyMenu(created);
        return false;
    }
    bar = created;
    currentMenu = nullptr;
    window = &owner;
    return true;
}

void MenuBar::addMenu(const char* title, int32_t flags) {
    if (!bar) return;
    HMENU dropDown = CreatePopupMenu();
    if (!dropDown) return;
    UINT native = MF_POPUP | MF_STRING;
    if (flags & menuDisabled) native |= MF_DISABLED;
    // Once appended, the drop-down belongs to the bar and goes with it; only after a failed append
    // must it be destroyed here.
    if (!AppendMenuA(static_cast<HMENU>(bar), native, reinterpret_cast<UINT_PTR>(dropDown), title ? title : "")) {
        DestroyMenu(dropDown);
        return;
    }
    currentMenu = dropDown;
    // The system does not repaint the bar by itself when its contents change.
    if (window) DrawMenuBar(nativeOwner(window));
}

void MenuBar::addMenuItem(int32_t commandId, const char* text, int32_t flags) {
    if (!currentMenu) return;
    HMENU menu = static_cast<HMENU>(currentMenu);
    if (commandId == menuSeparator) {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        return;
    }
    char shown[shownTextCapacity];
    menuItemText(text, shown, sizeof shown);
    // The mask drops menuDisabled: flags 5 append an item that is checked but enabled.
    AppendMenuA(menu, itemFlags(flags & (menuChecked | menuGreyed)), static_cast<UINT_PTR>(commandId), shown);
}

// The state replaces the old one, so a check mark survives only when menuChecked is passed again.
void MenuBar::setMenuItemState(int32_t commandId, int32_t state) {
    rewriteItem(bar, commandId, itemFlags(state));
}

void MenuBar::setMenuItemChecked(int32_t commandId, bool checked) {
    rewriteItem(bar, commandId, (checked ? MF_CHECKED : MF_UNCHECKED) | MF_ENABLED);
}

// Control codes count from 1 for "a", so 19 becomes "s". Codes 8, 9 and 13 are also Backspace, Tab
// and Enter and stay unmapped.
bool shortcutLetter(int32_t& code) {
    char letter;
    switch (code) {
    case 1: letter = 'a'; break;
    case 3: letter = 'c'; break;
    case 5: letter = 'e'; break;
    case 11: letter = 'k'; break;
    case 14: letter = 'n'; break;
    case 15: letter = 'o'; break;
    case 17: letter = 'q'; break;
    case 19: letter = 's'; break;
    case 20: letter = 't'; break;
    case 22: letter = 'v'; break;
    case 24: letter = 'x'; break;
    case 25: letter = 'y'; break;
    case 26: letter = 'z'; break;
    case 188: letter = '>'; break;
    case 190: letter = '<'; break;
    case 192: letter = '~'; break;
    default: return false;
    }
    code = letter;
    return true;
}
