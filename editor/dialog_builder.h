// The item dialog: a grey panel drawn straight into a view and run by its own loop
// until the user confirms or cancels. Its content is two parallel arrays of 64-byte
// cells: the labels, whose first characters name the kind of control (see
// dialog_layout.h), and the values, which the dialog edits in place.
#pragma once
#include <cstdint>

#include "editor/dialog_layout.h"
#include "engine/show_types.h"

struct Window;

// The folder reference of folder items: its name is the folder dialog's initial file
// name and receives the picked file's path. The advanced options fill it.
struct ItemDialogState {
    FileRef folderItem;
};
extern ItemDialogState itemDialogState;

// 1 when confirmed (Enter or the OK row), 0 when cancelled (Esc, the Cancel row, a
// click outside the panel or on another window, the thread's quit message). The values
// change in place also when cancelled; callers read them only after OK. The panel is
// moved back inside the owner where it would leave it. It stays drawn when the dialog
// ends; the caller repaints the owner.
int32_t runItemDialog(Window& owner, int32_t x, int32_t y, int32_t itemCount, const ItemCell* labels,
                      ItemCell* values, const char* title);
// Draws the whole panel from the values into the current drawing context, in its font.
void drawItemDialog(int32_t x, int32_t y, int32_t itemCount, const ItemCell* labels, const ItemCell* values,
                    const char* title);
// shortenToWidth in the current font.
int32_t shortenToWidth(char* text, int32_t capacity, int32_t maxWidth, const char* suffix);
