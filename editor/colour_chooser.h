// The colour chooser: a 230 by 230 panel drawn straight into a view and run by its own
// loop, with three component gauges in the RGB or HLS model, a swatch of the colour,
// a ramp of 32 greys and one of 32 hues.
#pragma once
#include <cstdint>

#include "editor/colour_models.h"
#include "platform/win32/drawing.h"

struct Window;

// The model is kept from one use of the chooser to the next (HLS at first).
struct ColourChooserState {
    int32_t colorModel = colorModelHls;
};
extern ColourChooserState colourChooserState;

// The colour being edited is the caller's variable itself: it changes while the user
// works and is put back when the chooser is left any way but "OK". 1 for "OK", 0
// otherwise, also at once without an owner. No caller has a texture to pass. The
// panel is cleared to light grey when the chooser ends; the caller repaints.
int32_t chooseColor(Window* owner, int32_t x, int32_t y, Colour& colour, const void* texture, const char* title);
// Everything below the title bar, for a panel whose centre column is cx and whose
// controls start at d.
void drawColorControls(Colour colour, int32_t cx, int32_t d, int32_t model);
