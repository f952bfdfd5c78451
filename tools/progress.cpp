/*
 * Redraws one line on stderr in place, with the rate and the time left averaged over the whole run
 * so far. The constructor decides once whether to draw; if not, update() and finish() do nothing,
 * while seconds() still measures from construction.
 */
#include "tools/progress.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#define isTerminal(fd) _isatty(fd)
#else
#include <unistd.h>
#define isTerminal(fd) isatty(fd)
#endif

namespace {
// More frames than this get a bar; a handful finish before it could say anything.
constexpr int32_t framesForBar = 5;
}

Progress::Progress(int32_t total, bool wanted)
    : total_(total), shown_(wanted && total > framesForBar && isTerminal(2)),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {}

double Progress::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Progress::update(int32_t done) {
    if (!shown_) return;
    auto now = std::chrono::steady_clock::now();
    // At most ten drawings a second, but the last frame is always drawn so that the bar ends full.
    if (done < total_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    double elapsed = seconds();
    double rate = elapsed > 0 ? done / elapsed : 0;
    int left = rate > 0 ? int((total_ - done) / rate + 0.5) : 0;
    char bar[31];
    // Rounds down: 50 of 200 fills 1500 / 200 = 7 marks. The product is 64-bit because done * 30
    // can pass the 32-bit range.
    int filled = total_ > 0 ? int(int64_t(done) * 30 / total_) : 30;
    for (int i = 0; i < 30; ++i) bar[i] = i < filled ? '#' : '.';
    bar[30] = 0;
    std::fprintf(stderr, "\r[%s] %d/%d frames  %.1f fps  %d:%02d left ", bar, int(done), int(total_), rate, left / 60,
                 left % 60);
    std::fflush(stderr);
}

void Progress::finish() {
    if (shown_) std::fputc('\n', stderr);
    shown_ = false;
}
