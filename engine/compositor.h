// The picture compositor: draws one picture, in the state its track gives for the
// frame, into a 32-bit destination Image, or uses it as a brush on the destination.
//
// A normal picture (effect below 1000) is placed, scaled and rotated, sampled
// bilinearly and blended over the destination by its alpha, weakened by the key's
// amount. A brush picture (effect 1000 or more) is not drawn: its alpha is a mask
// inside which the destination is blurred, pixelated, darkened, lightened, tinted or
// turned grey, the amount being the strength. Colour arithmetic is integer with
// right shifts by 8; that rounding is part of the look.
//
// Contract: any state is accepted (huge, negative, NaN or infinite values draw
// nothing or clip); every sample stays inside the source and every write inside the
// destination; nothing is allocated.
#pragma once
#include <cstdint>

#include "engine/image.h"
#include "engine/show_types.h"

// Draws `picture` into `destination` (both 32 bits). Returns 0, drawing nothing, when
// either has no pixels (or is not 32 bits), otherwise 1, even when the state puts the
// picture wholly off the frame. `lineMode` 0 draws every line; 110 draws the odd frame
// lines and 111 the even ones into a destination of half the frame's height.
// `stageWidth` and `stageHeight` are the size of the stage the state is measured in.
// `tintColor` is a colour reference (red in bits 0-7, green 8-15, blue 16-23).
// `upcoming`, the picture to be drawn next if any, is only asked for from memory, a
// slice per pair of lines while this one is drawn, so that it is at hand when its
// turn comes.
int32_t compositePicture(const Image& picture, Image& destination, const KeyFrame& state, int32_t effect,
                         uint32_t tintColor, int32_t lineMode, int32_t stageWidth, int32_t stageHeight,
                         const Image* upcoming = nullptr);

// Average blue, green and red of the block of columns x0 .. x1-1 and rows y0 .. y1-1,
// rows counted from the top of the picture as displayed. x0 and y0 are clamped to
// 0..width and 0..height (x1 and y1 to the same, for safety); each sum is divided by
// the block's area; when the area is 0 the outputs are left unchanged.
void averageBlock(const Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t& blue,
                  int32_t& green, int32_t& red);
