// The render check ("d"): the current frame rendered as the host gets it, field by
// field, shown on the stage, and the current frame moved on by one.
#pragma once

void renderCheck();
