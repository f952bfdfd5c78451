// Whole-picture slot operations over `showEngine`: a picture's keys, file, Image,
// brush effect, tint colour, its two stored values and its lock move together.
#pragma once
#include <cstdint>

// Copies slot source over slot target (both 0 to 31).
bool copyPictureSlot(int32_t target, int32_t source);
// Removes picture `index`; the pictures after it move up one place.
bool deletePicture(int32_t index);
// Puts a copy of slot `source` right after picture `after`, moving the later ones down.
bool insertPictureCopy(int32_t after, int32_t source);
// Moves picture `moved` to right after picture `after`.
bool movePicture(int32_t after, int32_t moved);
