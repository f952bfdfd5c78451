// Drawing helpers of the stage beside the StageView's own operations.
#pragma once
#include <cstdint>

#include "engine/show_types.h"
#include "platform/win32/drawing.h"

// A track's motion path into the current drawing context: each key interval as 16
// straight segments through the interpolated positions (so eases and curves show as
// the renderer draws them), then a small red circle on every key's position. Points
// are (ox, oy) plus the stage position times scale. One key draws its dot alone.
void drawMotionPath(Colour colour, int32_t keyCount, const KeyFrame* keys, int32_t ox, int32_t oy, float scale,
                    int32_t penWidth);
