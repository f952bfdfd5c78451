/*
 * Wraps the system's performance counter and alert sound; a difference of two counts divided by
 * the frequency gives seconds.
 */
#include "platform/win32/clock.h"

#include <windows.h>

int64_t counterFrequency() {
    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

int64_t counterNow() {
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void beep(uint32_t kind) { MessageBeep(kind); }
