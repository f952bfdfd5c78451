/*
 * Keeps a button's stored state and its drawn picture in step: pressTest and placeButton both
 * finish in setButtonState, which stores the state before it draws the matching bitmap, while init
 * only fills in the fields.
 */
#include "platform/win32/image_button.h"

#include "platform/win32/drawing.h"

namespace {
constexpr uint32_t plainCopy = 0x00CC0020;  // SRCCOPY
}

void ImageButton::init(int32_t up, int32_t down, int32_t disabled, int32_t lit, int32_t initialState) {
    upImage = up;
    downImage = down;
    disabledImage = disabled;
    litImage = lit;
    state = initialState;
    setRect(rect, 0, 0, 0, 0);
}

void ImageButton::setButtonState(int32_t newState) {
    state = newState;
    int32_t image = 0;
    switch (newState) {
        case buttonUp: image = upImage; break;
        case buttonDown: image = downImage; break;
        case buttonLit: image = litImage; break;
        case buttonDisabled: image = disabledImage; break;
        default: break;
    }
    // Without an image for the state nothing is painted, so the previous picture stays on screen
    // although state has already changed.
    if (image != 0) drawBitmap(rect, image, plainCopy);
}

bool ImageButton::pressTest(int32_t x, int32_t y, int32_t newState) {
    if (state == buttonDisabled || !pointInRect(rect, x, y)) return false;
    setButtonState(newState);
    return true;
}

void ImageButton::placeButton(const Rect& where) {
    rect = where;
    setButtonState(state);
}
