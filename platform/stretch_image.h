// The stretch-copy of an Image onto a drawing surface: the one drawing primitive that
// takes its drawing context as an argument.
#pragma once

#include "engine/image.h"
#include "platform/rect.h"

// Copies the source rectangle of the Image into the destination rectangle, dropping or
// repeating rows and columns without blending. Rectangles are (left, top, right,
// bottom); widths are right - left, heights |bottom - top|. An empty Image draws
// nothing. Linux has no screen, so there it does nothing at all.
void stretchImage(const Image& image, const Rect& destination, const Rect& source, DrawingContext context);
