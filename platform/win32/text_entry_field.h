// One system edit control placed inside a window of the program, for typing a value
// in place. Every operation does nothing when there is no control.
#pragma once
#include <cstdint>

#include "platform/win32/fonts.h"

struct Window;

struct TextEntryField {
    void* handle = nullptr;  // the native edit control, null when there is none

    TextEntryField() = default;
    ~TextEntryField() { destroy(); }
    TextEntryField(const TextEntryField&) = delete;
    TextEntryField& operator=(const TextEntryField&) = delete;

    // A bordered, empty child edit control at (x, y) in the owner's client area with
    // the control id; false when the system refuses it. It joins the layer's own
    // windows (so its messages are delivered while the editor runs), is shown, takes
    // the keyboard focus and uses the font when one is given. A field that existed
    // before is destroyed first.
    bool create(Window& owner, int32_t x, int32_t y, int32_t width, int32_t height, int32_t controlId,
                Font font);
    // Replaces the text; with selectAll also takes the focus and selects all of it.
    void setText(const char* text, bool selectAll);
    // Takes the focus and selects characters start to end (0 and -1: all of them).
    void select(int32_t start, int32_t end);
    void focus();
    void show();
    // Copies at most capacity - 1 characters into buffer and returns their number;
    // without a control the buffer is untouched and the result is capacity.
    int32_t getText(char* buffer, int32_t capacity) const;
    // Leaves the layer's own windows, destroys the control and forgets it.
    void destroy();
};
