// The frame renderer: one output picture of the show. It lays down the clip's frame
// as the background, then draws every picture at the frame from the last to the
// first, so that picture 0 ends up on top. Field rendering draws the lines of one
// parity, the two fields evaluated half a frame apart.
#pragma once
#include <cstdint>

#include "engine/image.h"

// Field modes: the whole frame, or one field of it.
enum : int32_t { fieldModeFrame = 0, fieldModeFirst = 1, fieldModeSecond = 2 };

// Renders `frame` of the show into `destination` (32 bits). A negative frame draws
// the stage's working states when a stage view exists. With fieldModeFirst or
// fieldModeSecond the destination holds one field, half the frame's lines:
// `fieldFlag` (inverted by flopTopField) chooses the odd lines when set and the even
// ones when clear; the first field is drawn at the frame and the second half a frame
// later, fieldSwap exchanging the two times. Any other mode draws the whole frame.
// Pictures are measured on the stage, so the same show fits any destination size.
// Allocates nothing of its own. Returns 1.
int32_t renderFrame(int32_t frame, int32_t fieldMode, bool fieldFlag, Image& destination);
