/*
 * Decodes item labels into control kinds and captions, and derives the dialog's rectangles from
 * its position, item count and label width. panel() gives the outer frame and row() a line inside
 * it; indicator() and button() are cut out of that row, so a change to row() moves them too.
 * rowAt() and sliderValue() turn pointer positions back into rows and values using the same
 * offsets, and must change together with row().
 */
#include "editor/dialog_layout.h"

#include <cstring>

#include "platform/utilities.h"

ItemKind itemKind(const char* label) {
    if (label == nullptr || label[0] != '@') return ItemKind::textField;
    switch (label[1]) {
        case 'C': return ItemKind::checkBox;
        case 'R': return ItemKind::radio;
        case 'S': return ItemKind::slider;
        case 'L': return ItemKind::colourSwatch;
        case 'F': return ItemKind::folder;
        default: return ItemKind::none;
    }
}

const char* itemCaption(const char* label) {
    if (label == nullptr) return "";
    if (label[0] != '@') return label;
    // A lone "@" ends here; label + 2 would point past its terminating zero.
    if (label[1] == 0) return label + 1;
    const char* caption = label + 2;
    if (label[1] == 'R') {
        const char* bar = std::strchr(caption, '|');
        if (bar) return bar + 1;
    }
    return caption;
}

bool radioGroupTitle(const char* label, char* out, int32_t capacity) {
    if (capacity <= 0) return false;
    out[0] = 0;
    if (itemKind(label) != ItemKind::radio) return false;
    const char* bar = std::strchr(label + 2, '|');
    if (!bar) return false;
    int32_t length = int32_t(bar - (label + 2));
    // A long title is cut to leave room for the zero: with capacity 8, ten characters become
    // seven.
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(out, label + 2, size_t(length));
    out[length] = 0;
    return true;
}

int32_t radioCount(const ItemCell* labels, int32_t itemCount) {
    int32_t count = 0;
    for (int32_t i = 0; i < itemCount; ++i)
        if (std::strstr(labels[i], "@R")) ++count;
    return count;
}

Rect ItemDialogLayout::panel() const {
    // The height is 36 pixels above the first row, 20 for each item and for the two button rows,
    // and 2 more. With m = 100 and n = 3 the panel is 216 by 138.
    return {x, y, x + 2 * labelWidth + 16, y + 20 * itemCount + 78};
}

Rect ItemDialogLayout::titleBar() const {
    const Rect p = panel();
    return {p.left + 8, p.top + 8, p.right - 8, p.top + 24};
}

Rect ItemDialogLayout::row(int32_t i) const {
    return {valueColumn() + 16, y + 36 + 20 * i, panel().right - 8, y + 52 + 20 * i};
}

Rect ItemDialogLayout::indicator(int32_t i) const {
    const Rect r = row(i);
    return {r.left, r.bottom - 14, r.left + 12, r.bottom - 2};
}

Rect ItemDialogLayout::button(int32_t i) const {
    const Rect r = row(i);
    return {r.right - 60, r.top, r.right, r.bottom};
}

// The 4 pixels below a row count as part of it. With three items, py = y + 100 gives 64 / 20 = 3,
// the OK row. There is no upper limit, so the result can exceed the last row.
int32_t ItemDialogLayout::rowAt(int32_t py) const { return (py - y - 36) / 20; }

bool ItemDialogLayout::inPanel(int32_t px, int32_t py) const {
    const Rect p = panel();
    return px >= p.left && px <= p.right && py >= p.top && py <= p.bottom;
}

int32_t ItemDialogLayout::sliderValue(int32_t px) const {
    const int32_t span = labelWidth - 34 >= 1 ? labelWidth - 34 : 1;
    double share = double(px - valueColumn() - 16) / span;
    // Clamping the share keeps positions beside the slider at 0 or 100. With m = 134 the span is
    // 100, so a pointer 50 pixels into it gives 50.
    if (share < 0) share = 0;
    if (share > 1) share = 1;
    return int32_t(share * 100);
}

Rect ItemDialogLayout::textFieldBox(int32_t i) const {
    const int32_t left = valueColumn() + 15, top = y + 36 + 20 * i;
    return {left, top, left + labelWidth - 8, top + 20};
}

void keepPanelInside(int32_t& x, int32_t& y, int32_t width, int32_t height, int32_t clientWidth,
                     int32_t clientHeight) {
    if (x + width > clientWidth) x = clientWidth - width;
    if (y + height > clientHeight) y = clientHeight - height;
    // These checks come last because the ones above can go negative: a 216-pixel panel in a
    // 200-pixel client gets x = -16, then 0.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
}

int32_t shortenToWidth(char* text, int32_t capacity, int32_t maxWidth, const char* suffix, TextMeasure measure) {
    if (text == nullptr || capacity <= 0) return 0;
    text[capacity - 1] = 0;
    const int32_t width = measure(text);
    if (width <= maxWidth) return width;
    if (suffix == nullptr || measure(suffix) > maxWidth) suffix = "";
    const int32_t suffixLength = int32_t(std::strlen(suffix));
    // Each shorter text is measured with the suffix after it.
    char trial[256];
    const int32_t usable = capacity < int32_t(sizeof trial) ? capacity : int32_t(sizeof trial);
    int32_t length = int32_t(strnlen(text, size_t(usable - 1)));
    // Room is kept for the suffix and the zero, so the copy below stays within trial: capacity 64
    // and a suffix of three characters leave 60.
    const int32_t room = usable - 1 - suffixLength;
    if (length > room) length = room > 0 ? room : 0;
    for (;;) {
        std::memcpy(trial, text, size_t(length));
        copyText(trial + length, suffix, int32_t(sizeof trial) - length);
        // Length 0 ends the loop even if nothing fits, so length never goes negative.
        if (length == 0 || measure(trial) <= maxWidth) break;
        --length;
    }
    copyText(text, trial, capacity);
    // Measured again because the copy may cut the text to capacity.
    return measure(text);
}
