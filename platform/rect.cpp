/*
 * Integer arithmetic on the caller's Rect, with no check of edge order: right below left gives a
 * negative width and contains no point.
 */
#include "platform/rect.h"

void setRect(Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
}

void inflateRect(Rect& r, int32_t dx, int32_t dy) {
    r.left -= dx;
    r.right += dx;
    r.top -= dy;
    r.bottom += dy;
}

void moveRectTo(Rect& r, int32_t x, int32_t y) {
    // The far edges go first, while left and top still hold the old corner.
    r.right = x + (r.right - r.left);
    r.bottom = y + (r.bottom - r.top);
    r.left = x;
    r.top = y;
}

void offsetRect(Rect& r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

int32_t rectWidth(const Rect& r, bool centre) {
    const int32_t width = r.right - r.left;
    return centre ? r.left + width / 2 : width;
}

int32_t rectHeight(const Rect& r, bool centre) {
    const int32_t height = r.bottom - r.top;
    return centre ? r.top + height / 2 : height;
}

bool pointInRect(const Rect& r, int32_t x, int32_t y) {
    // From left 0 to right 10, eleven columns hit although rectWidth gives 10.
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}
