#include "editor/colour_chooser.h"

int32_t chooseColor(Window*, int32_t, int32_t, uint32_t&, const void*, const char*) { return 0; }
