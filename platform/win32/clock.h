// The high-resolution clock that times preview playback, and the alert sound of a
// given kind. The millisecond tick count is one of the platform services.
#pragma once
#include <cstdint>

#include "platform/services.h"

int64_t counterFrequency();  // ticks per second
int64_t counterNow();
// The system alert sound of this kind (the kinds of the system's message beep).
void beep(uint32_t kind);
