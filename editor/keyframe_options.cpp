#include "editor/keyframe_options.h"

bool editKeyframeOptions(int32_t, int32_t, KeyFrame&, bool) { return false; }
