// Linux has no screen to draw on: the stretch-copy does nothing.
#include "platform/stretch_image.h"

void stretchImage(const Image&, const Rect&, const Rect&, DrawingContext) {}
