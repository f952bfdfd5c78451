// Fonts and text over GDI.
#include "platform/win32/fonts.h"

#include <windows.h>

#include <cstring>

// Holds the standard fonts until deleteStandardFonts; previousFont only remembers a handle and is
// not deleted through this state.
FontState fontState;

namespace {

HDC currentContext() { return static_cast<HDC>(drawingState.context); }

// Sizes and style bits of the standard fonts, in index order.
struct StandardFontShape {
    int32_t size, style;
};
constexpr StandardFontShape standardShapes[standardFontCount] = {{8, 0}, {10, 0}, {12, 0}, {13, fontBold}, {20, 0}};

}  // namespace

void createStandardFonts() {
    for (int32_t i = 0; i < standardFontCount; ++i) {
        // Slots already filled are kept, so a second call leaks nothing and only retries fonts
        // that could not be made.
        if (!fontState.standardFonts[i])
            fontState.standardFonts[i] = createFont("Sans", standardShapes[i].size, standardShapes[i].style);
    }
}

void deleteStandardFonts() {
    for (Font& font : fontState.standardFonts) {
        if (font) DeleteObject(static_cast<HFONT>(font));
        font = nullptr;
    }
    // It may be one of the fonts just deleted, which selectFont must not put back.
    fontState.previousFont = nullptr;
}

Font standardFont(int32_t index) {
    if (index < 0 || index >= standardFontCount) return nullptr;
    return fontState.standardFonts[index];
}

Font createFont(const char* name, int32_t size, int32_t style) {
    const bool serif = name != nullptr && std::strstr(name, "Serif") != nullptr;
    // A negative height asks for the size of the characters without their internal leading. The
    // name only chooses the family hint; the face asked for is Arial either way.
    return CreateFontA(-size, 0, 0, 0, (style & fontBold) ? 700 : 500, (style & fontItalic) ? TRUE : FALSE,
                       (style & fontUnderlined) ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, serif ? FF_ROMAN : FF_SWISS, "Arial");
}

void selectFont(Font font, int32_t backgroundColour, int32_t backgroundMode) {
    HDC dc = currentContext();
    if (!dc) return;
    if (font) {
        // Only one step is remembered: after selecting A, then B, a call without a font brings
        // back A, not the font before A.
        fontState.previousFont = SelectObject(dc, static_cast<HFONT>(font));
    } else if (fontState.previousFont) {
        // Before any font was selected there is nothing to put back.
        SelectObject(dc, static_cast<HFONT>(fontState.previousFont));
    }
    if (backgroundColour != -1) SetBkColor(dc, static_cast<COLORREF>(backgroundColour));
    if (backgroundMode != -1) SetBkMode(dc, backgroundMode);
}

void drawText(Colour colour, const char* text, int32_t x, int32_t y, int32_t alignment) {
    HDC dc = currentContext();
    if (!dc || text == nullptr) return;
    SetTextColor(dc, colour);
    // The alignment stays set in the context and decides what x means: with TA_CENTER it is the
    // middle of the text.
    SetTextAlign(dc, static_cast<UINT>(alignment));
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// Measures in the font selected now, so the font must be selected before the call.
int32_t textWidth(const char* text) {
    if (text == nullptr || text[0] == 0) return 0;
    HDC dc = currentContext();
    SIZE size{0, 0};
    if (!dc || !GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size)) return 0;
    return size.cx;
}
