// The system sizes the views need to place themselves over the editor's client area.
#pragma once
#include <cstdint>

int32_t menuBarHeight();     // SM_CYMENU
int32_t captionHeight();     // SM_CYCAPTION
int32_t scrollArrowWidth();  // SM_CXHSCROLL
