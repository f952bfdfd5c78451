// The rectangle shared by the views, the editor and the drawing primitives.
#pragma once
#include <cstdint>

struct Rect {
    int32_t left, top, right, bottom;
};

void setRect(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Grows each side outwards by dx and dy; negative values shrink.
void inflateRect(Rect& r, int32_t dx, int32_t dy);
// Keeps width and height and puts the top-left corner at (x, y).
void moveRectTo(Rect& r, int32_t x, int32_t y);
void offsetRect(Rect& r, int32_t dx, int32_t dy);
// The width, or with centre the middle column: left + width / 2, truncated toward zero.
int32_t rectWidth(const Rect& r, bool centre);
// The height, or with centre the middle row: top + height / 2.
int32_t rectHeight(const Rect& r, bool centre);
// The right and bottom edges count as inside.
bool pointInRect(const Rect& r, int32_t x, int32_t y);
