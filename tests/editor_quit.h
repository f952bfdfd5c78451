// Setup runs the editor modally until it quits. A test that calls Setup queues the
// quit first, so that the editor ends as soon as it has opened, with the exit code
// of a user who applied (0) or discarded (1). Linux has no editor: there Setup
// never applies.
#pragma once
#include <cstdint>

#include "host/simulated_host.h"

#ifdef _WIN32
#include <windows.h>
// The system's header names these; the tests use them as plain words.
#undef near
#undef far
#endif

inline int16_t setupEndingWith(SimulatedHost& host, int32_t exitCode) {
#ifdef _WIN32
    PostQuitMessage(exitCode);
#endif
    const int16_t result = host.setup();
#ifdef _WIN32
    // An editor that could not open leaves the quit waiting; it must not end the
    // next test's editor.
    MSG left;
    while (PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
#endif
    (void)exitCode;
    return result;
}
