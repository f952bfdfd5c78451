// A key with only the words a test sets; every other word is zero.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

inline KeyFrame testKey(int32_t frame, float x, float y, float width, float height, float rotation = 0,
                        float amount = 0, float ease = 0) {
    KeyFrame k{};
    k.frame = frame, k.x = x, k.y = y, k.width = width, k.height = height;
    k.rotation = rotation, k.amount = amount, k.ease = ease;
    return k;
}
