// The arithmetic of preview playback, apart from any window: which clock times it,
// where it starts, which frame is due and when it ends. Plain C++, tested natively.
#pragma once
#include <cstdint>

// The clock that times playback and its ticks per frame. The high-resolution counter
// is used when it runs; a counter frequency of 0, or one too slow to give a whole
// tick a frame, falls back to the millisecond clock.
struct PlaybackClock {
    bool milliseconds;      // tickCount instead of counterNow
    int64_t ticksPerFrame;  // at least 1
};
// A frame rate of 0 or less is taken as 29.97 frames per second.
PlaybackClock choosePlaybackClock(int64_t counterFrequency, int32_t frameRate100);

// The last frame playback shows: the show's last frame, never one past it.
int32_t playbackLastFrame(int32_t showLength);

// Where playback starts from the current frame. Forwards from the last frame or
// beyond starts again at 0; backwards from beyond the last frame starts at the last.
int32_t playbackStartFrame(int32_t currentFrame, int32_t showLength, int32_t direction);

// The frame due after elapsed ticks from startFrame in the direction (held inside
// 32 bits whatever the clock did).
int32_t playbackFrameDue(int32_t startFrame, int64_t elapsed, int64_t ticksPerFrame, int32_t direction);

// A due frame outside 0..last ends playback; the frame shown is then the nearer end.
bool playbackPastEnd(int32_t frame, int32_t lastFrame);
int32_t playbackShownFrame(int32_t frame, int32_t lastFrame);
