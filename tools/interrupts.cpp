/*
 * A handler stores the number of the latest SIGINT or SIGTERM in one flag and does nothing else.
 * The other functions read that flag and turn it into a yes or no, an exit status or a name.
 */
#include "tools/interrupts.h"

#include <csignal>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace {

volatile std::sig_atomic_t caught = 0;

void onSignal(int number) { caught = number; }

}  // namespace

void catchInterrupts() {
#if defined(_WIN32)
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#else
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or wait returns
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int interruptSignal() { return int(caught); }

// With nothing caught this still gives 128 + 2 = 130, so ask interruptSignal() first.
int interruptStatus() { return 128 + (caught ? int(caught) : SIGINT); }

const char* interruptName() { return caught == SIGTERM ? "SIGTERM" : "SIGINT"; }
