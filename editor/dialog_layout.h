// The item dialog's mini-language and geometry: what kind of control a label names,
// where the panel, its rows and buttons lie, and what a pointer position means.
// A dialog at (x, y) with n items whose widest label is m pixels wide is 2m + 16
// pixels wide and 20n + 78 high; its value column starts at c = x + m.
#pragma once
#include <cstdint>

#include "platform/rect.h"

// Labels and values are cells of 63 characters and a terminating zero.
constexpr int32_t itemTextSize = 64;
using ItemCell = char[itemTextSize];

// The control a label names: a label without "@" is a text field; after "@" only the
// second character counts, and any other second character names no control.
enum class ItemKind { textField, checkBox, radio, slider, colourSwatch, folder, none };
ItemKind itemKind(const char* label);
// The caption: the label after its two-character prefix, or the whole label of a
// text field. For a radio label with a bar, the part after the bar.
const char* itemCaption(const char* label);
// The group title of a radio label "@R" title "|" caption, copied into out; false
// (and out empty) when the label has no bar.
bool radioGroupTitle(const char* label, char* out, int32_t capacity);
// The number of labels that contain "@R".
int32_t radioCount(const ItemCell* labels, int32_t itemCount);

struct ItemDialogLayout {
    int32_t x, y, itemCount, labelWidth;  // labelWidth is m

    int32_t valueColumn() const { return x + labelWidth; }  // c
    Rect panel() const;
    Rect titleBar() const;
    int32_t titleCentre() const { return x + labelWidth + 8; }
    // Item row i; rows itemCount and itemCount + 1 are the OK and Cancel rows.
    Rect row(int32_t i) const;
    // The 12 by 12 indicator box at the row's left.
    Rect indicator(int32_t i) const;
    // The 60-pixel button at the right end of a button row.
    Rect button(int32_t i) const;
    // The row under py: (py - y - 36) div 20, truncating toward zero, so the 19 pixels
    // above row 0 count as row 0. Negative above those.
    int32_t rowAt(int32_t py) const;
    bool inPanel(int32_t px, int32_t py) const;
    // The slider value (0..100) of a pointer at px. The span is m - 34 pixels, at
    // least 1, so labels narrower than 34 pixels never divide by zero.
    int32_t sliderValue(int32_t px) const;
    // Where a text field over row i goes: left c + 15, width m - 8, height 20.
    Rect textFieldBox(int32_t i) const;
};

// Moves a panel of that size that would leave a client area of the given size back
// inside it, right and bottom edges first, so that no corner is ever above or left of
// the client's corner. A panel larger than the client keeps its top-left corner there.
void keepPanelInside(int32_t& x, int32_t& y, int32_t width, int32_t height, int32_t clientWidth,
                     int32_t clientHeight);

// Fits text into maxWidth pixels as measured: a text that is too wide loses characters
// from its end until it and the suffix fit, then gets the suffix; the suffix is left
// out when it alone is too wide. The text never grows past capacity - 1 characters.
// Returns the final width.
using TextMeasure = int32_t (*)(const char* text);
int32_t shortenToWidth(char* text, int32_t capacity, int32_t maxWidth, const char* suffix, TextMeasure measure);
