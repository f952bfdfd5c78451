// The window layer's fonts and text output: the five standard fonts, the one slot
// that remembers the font selectFont replaced, text drawing and measuring. Text goes
// into the current drawing context (setDrawingContext).
#pragma once
#include <cstdint>

#include "platform/win32/drawing.h"

using Font = void*;  // a native font handle

// Style bits of createFont.
enum : int32_t { fontBold = 1, fontItalic = 2, fontUnderlined = 4 };

// The standard fonts, all from the name "Sans": 8, 10, 12, 13 bold and 20 units.
enum : int32_t { font8 = 0, font10 = 1, font12 = 2, font13Bold = 3, font20 = 4, standardFontCount = 5 };

// Text alignment bits of the system: left and top, and centred horizontally.
enum : int32_t { alignLeftTop = 0, alignCentred = 6 };

// The layer's font state: the standard fonts while the layer runs, and the font that
// the last selectFont with a font replaced.
struct FontState {
    Font standardFonts[standardFontCount] = {};
    Font previousFont = nullptr;
};
extern FontState fontState;

// Made when the window layer starts and deleted when it stops.
void createStandardFonts();
void deleteStandardFonts();
// The standard font of that index, or none outside 0 to 4 or while the layer is down.
Font standardFont(int32_t index);

// Characters of height size (not the cell), weight 700 with fontBold and 500 without;
// always the face "Arial", of the roman family when the name contains "Serif" and of
// the swiss family otherwise.
Font createFont(const char* name, int32_t size, int32_t style);
// With a font: selects it and remembers the one it replaced. With none: selects the
// remembered font again. Then sets the text background colour unless it is -1 and
// the background mode (1 transparent, 2 opaque) unless it is -1.
void selectFont(Font font, int32_t backgroundColour, int32_t backgroundMode);
void drawText(Colour colour, const char* text, int32_t x, int32_t y, int32_t alignment);
// Width in pixels of the text in the current font; 0 for no text or an empty one.
int32_t textWidth(const char* text);
