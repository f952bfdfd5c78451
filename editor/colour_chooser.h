// The colour chooser panel of the tint brush.
#pragma once
#include <cstdint>

struct Window;

// Shows the chooser at (x, y) of the owner view; 1 when the user confirmed with "OK"
// and colour (a colour reference, red in the low byte) holds the choice, 0 otherwise.
// With no owner it returns 0 at once.
int32_t chooseColor(Window* owner, int32_t x, int32_t y, uint32_t& colour, const void* texture, const char* title);
