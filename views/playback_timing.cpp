/*
 * Playback position is worked out afresh from the start frame and the total elapsed ticks on each
 * pass, so slow drawing skips frames and rounding never adds up from pass to pass. The due frame
 * may lie outside the show, so callers test it and clamp it before showing it.
 */
#include "views/playback_timing.h"

PlaybackClock choosePlaybackClock(int64_t counterFrequency, int32_t frameRate100) {
    const int64_t rate = frameRate100 > 0 ? frameRate100 : 2997;
    if (counterFrequency > 0) {
        const int64_t ticks = counterFrequency * 100 / rate;
        if (ticks > 0) return {false, ticks};
    }
    // At 2997 this gives 33 ms a frame; rates above 100000 divide to 0 and are raised to 1.
    const int64_t ticks = 1000 * 100 / rate;
    return {true, ticks > 0 ? ticks : 1};
}

int32_t playbackLastFrame(int32_t showLength) { return showLength > 0 ? showLength - 1 : 0; }

int32_t playbackStartFrame(int32_t currentFrame, int32_t showLength, int32_t direction) {
    const int32_t last = playbackLastFrame(showLength);
    if (currentFrame < 0) return 0;
    if (direction < 0) return currentFrame > last ? last : currentFrame;
    return currentFrame >= last ? 0 : currentFrame;
}

int32_t playbackFrameDue(int32_t startFrame, int64_t elapsed, int64_t ticksPerFrame, int32_t direction) {
    if (ticksPerFrame < 1) ticksPerFrame = 1;
    if (elapsed < 0) elapsed = 0;
    int64_t frames = elapsed / ticksPerFrame;
    // Capping here keeps the sum below within 64 bits.
    if (frames > INT32_MAX) frames = INT32_MAX;
    int64_t due = int64_t(startFrame) + frames * (direction < 0 ? -1 : direction > 0 ? 1 : 0);
    if (due > INT32_MAX) due = INT32_MAX;
    if (due < INT32_MIN) due = INT32_MIN;
    return int32_t(due);
}

bool playbackPastEnd(int32_t frame, int32_t lastFrame) { return frame < 0 || frame > lastFrame; }

int32_t playbackShownFrame(int32_t frame, int32_t lastFrame) {
    return frame < 0 ? 0 : frame > lastFrame ? lastFrame : frame;
}
