// The keyframe options dialog: a key's numbers for the stage (position only) and the
// timeline (all of them).
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// Shows the dialog at (x, y) of the calling view; true when the user confirmed and
// the keyframe has been rewritten, false with the keyframe unchanged.
bool editKeyframeOptions(int32_t x, int32_t y, KeyFrame& keyframe, bool positionOnly);
