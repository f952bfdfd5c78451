// The text-entry field over the system's edit control.
#include "platform/win32/text_entry_field.h"

#include <windows.h>

#include "platform/services.h"
#include "platform/win32/window.h"

namespace {

HWND control(void* handle) { return static_cast<HWND>(handle); }

}  // namespace

bool TextEntryField::create(Window& owner, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t controlId, Font font) {
    // Runs before the new control is made, so a failed creation leaves the field empty, not
    // holding the former control.
    destroy();
    HINSTANCE module = moduleHandle ? static_cast<HINSTANCE>(moduleHandle) : GetModuleHandleA(nullptr);
    // For a child window the menu argument carries the control id. The style has no WS_VISIBLE, so
    // the control stays hidden until the ShowWindow below.
    HWND created = CreateWindowExA(0, "edit", "", WS_CHILD | WS_BORDER, x, y, width, height, owner.handle,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), module, nullptr);
    if (!created) return false;
    handle = created;
    addOwnWindow(created);
    ShowWindow(created, SW_SHOW);
    SetFocus(created);
    // FALSE asks for no immediate redraw when the font changes.
    if (font) SendMessageA(created, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return true;
}

void TextEntryField::setText(const char* text, bool selectAll) {
    if (!handle) return;
    SetWindowTextA(control(handle), text ? text : "");
    // Goes through select, which is what takes the focus; without selectAll the focus stays where
    // it is.
    if (selectAll) select(0, -1);
}

void TextEntryField::select(int32_t start, int32_t end) {
    if (!handle) return;
    SetFocus(control(handle));
    SendMessageA(control(handle), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void TextEntryField::focus() {
    if (handle) SetFocus(control(handle));
}

void TextEntryField::show() {
    if (handle) ShowWindow(control(handle), SW_SHOW);
}

int32_t TextEntryField::getText(char* buffer, int32_t capacity) const {
    // With a positive capacity this result is unmistakable, since a real read returns at most
    // capacity - 1.
    if (!handle) return capacity;
    if (buffer == nullptr || capacity <= 0) return 0;
    return GetWindowTextA(control(handle), buffer, capacity);
}

void TextEntryField::destroy() {
    if (!handle) return;
    // Unlisted while the handle is still valid, so the list does not keep a handle that the system
    // may reuse.
    removeOwnWindow(control(handle));
    DestroyWindow(control(handle));
    handle = nullptr;
}
