// Ctrl-C and termination requests: the render stops between frames, so that no frame
// file is left half-written, and ends with the signal's conventional exit status.
#pragma once

// Catches SIGINT and SIGTERM from now on; system calls they interrupt return early
// instead of being restarted, so that waits end.
void catchInterrupts();
// The signal that asked the render to stop, or 0.
int interruptSignal();
// 130 for SIGINT, 143 for SIGTERM.
int interruptStatus();
const char* interruptName();  // "SIGINT" or "SIGTERM"
