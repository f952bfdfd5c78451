// The rectangle shared by the views, the editor and the drawing primitives.
#pragma once
#include <cstdint>

struct Rect {
    int32_t left, top, right, bottom;
};
