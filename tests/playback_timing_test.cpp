// Playback's arithmetic: the clock and its ticks per frame, where playback starts,
// which frame is due, and where it ends.
#include "views/playback_timing.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackTimingTest, ClockAndTicksPerFrame) {
    struct Case {
        int64_t frequency;
        int32_t rate;
        bool milliseconds;
        int64_t ticks;
    };
    const Case cases[] = {
        {3000000, 3000, false, 100000},
        {10000000, 2997, false, 333667},  // truncated
        {0, 3000, true, 33},              // no counter: the millisecond clock
        {-5, 2500, true, 40},
        {20, 3000, true, 33},             // too slow for a tick a frame
        {3000000, 0, false, 100100},      // no frame rate: 29.97
        {3000000, -100, false, 100100},
        {0, 200000, true, 1},             // 2000 frames a second: at least a tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " at " << c.rate);
        const PlaybackClock clock = choosePlaybackClock(c.frequency, c.rate);
        EXPECT_EQ(clock.milliseconds, c.milliseconds);
        EXPECT_EQ(clock.ticksPerFrame, c.ticks);
    }
}

TEST(PlaybackTimingTest, WherePlaybackStarts) {
    struct Case {
        int32_t current, length, direction, start;
    };
    const Case cases[] = {
        {10, 100, 1, 10},  {98, 100, 1, 98},
        {99, 100, 1, 0},   {100, 100, 1, 0},  // from the last frame or beyond: again from 0
        {99, 100, -1, 99}, {100, 100, -1, 99}, {5000, 100, -1, 99},  // backwards from the end
        {15, 100, -1, 15}, {-3, 100, -1, 0},  {0, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playbackStartFrame(c.current, c.length, c.direction), c.start)
            << c.current << " of " << c.length << " direction " << c.direction;
    EXPECT_EQ(playbackLastFrame(100), 99);
    EXPECT_EQ(playbackLastFrame(0), 0);
    EXPECT_EQ(playbackLastFrame(-7), 0);
}

TEST(PlaybackTimingTest, TheFrameDueByTheClock) {
    // 30 frames a second from frame 10: one second later frame 40, whatever was drawn.
    const int64_t tick = 100000;
    EXPECT_EQ(playbackFrameDue(10, 30 * tick, tick, 1), 40);
    EXPECT_EQ(playbackFrameDue(10, 30 * tick - 1, tick, 1), 39);
    EXPECT_EQ(playbackFrameDue(15, 15 * tick, tick, -1), 0);
    EXPECT_EQ(playbackFrameDue(15, 16 * tick, tick, -1), -1);
    EXPECT_EQ(playbackFrameDue(7, 99 * tick, tick, 0), 7);
    // A clock that went backwards or ran for ages keeps the frame inside 32 bits.
    EXPECT_EQ(playbackFrameDue(7, -50, tick, 1), 7);
    EXPECT_EQ(playbackFrameDue(7, INT64_MAX, 1, 1), INT32_MAX);
    EXPECT_EQ(playbackFrameDue(7, INT64_MAX, 1, -1), INT32_MIN + 8);
    EXPECT_EQ(playbackFrameDue(7, 100, 0, 1), 107);
}

TEST(PlaybackTimingTest, PlaybackEndsOnTheShowsLastFrame) {
    struct Case {
        int32_t frame;
        bool past;
        int32_t shown;
    };
    const Case cases[] = {{0, false, 0}, {99, false, 99}, {100, true, 99}, {250, true, 99}, {-1, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(playbackPastEnd(c.frame, 99), c.past) << c.frame;
        EXPECT_EQ(playbackShownFrame(c.frame, 99), c.shown) << c.frame;
    }
}

}  // namespace
