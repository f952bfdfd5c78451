// "Set KeyFrame Options": typing exact values for one key. The timeline opens it for a
// key of the current picture's track (all twelve items, the ease among them), the
// stage for the current picture's working state (position, width, rotation and
// amount only). It rewrites the key given; storing it is the caller's business.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// x, y: where the caller wants the dialog, in the stage view's coordinates; the panel
// opens 250 pixels left of x (at least at 8) and at y. True when the user confirmed
// and the key has been rewritten; false (the key untouched) otherwise, also when
// there is no stage view to draw in.
bool editKeyframeOptions(int32_t x, int32_t y, KeyFrame& keyframe, bool positionOnly);
