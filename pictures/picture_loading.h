// Bringing a picture file into a slot of the show, and the slot operations that
// delete, copy, insert and move whole pictures. All act on `showEngine`.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// The bitmap resource drawn in place of a picture that cannot be loaded.
constexpr int32_t noPictureBitmap = 133;

// Loads the file into slot `slot`, or adds it after the last picture when slot is -1.
// Returns the slot used; on failure the slot given (-1 stays -1), or 0 when the path
// is shorter than 3 characters. A picture added at the end starts clean (one key,
// normal brush, default tint, unlocked). When its 32-bit picture cannot be allocated
// the show keeps its picture count and the slot its file reference.
int32_t loadPictureIntoSlot(const FileRef& file, int32_t slot);
