// Questions and the one-line text prompt. Message boxes have no owner window and stay
// on top of every other window; the prompt is dialog 101 of the plug-in.
#pragma once
#include <cstdint>

struct Window;

// 1 for Yes, 0 for No, -1 for Cancel or closing the box.
int32_t askYesNoCancel(const char* text, const char* title);
// True for Yes, false otherwise.
bool askYesNo(const char* text, const char* title);

// The longest text the prompt edits or shows in one of its lines.
constexpr int32_t promptTextLength = 79;

// The prompt's owner when a caller names none: the editor window while it exists.
extern const Window* promptOwner;

// Shows the title and two lines over an edit field holding text, owned by owner (the
// editor window; none for promptOwner, and none when that is absent too). The field has no keyboard focus at first: the
// user clicks into it before typing. OK, Enter and Esc all accept the edited text,
// which is copied back into text (at most 79 characters, so text holds at least 80);
// the prompt has no way to cancel and always returns true. A missing title or line is
// shown empty.
bool promptText(char* text, const char* title, const char* line1, const char* line2,
                const Window* owner = nullptr);

// Asks the system's help viewer for the index of the help file.
void showHelp(const Window* window, const char* helpFile);
