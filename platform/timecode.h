// Frame numbers as timecode text and back, at the current frame rate (frameRate100).
// The long form is hours:minutes:seconds:frames, 11 characters ("00:01:00:00"); the
// short form leaves out the hours, 8 characters ("01:00:00"). A negative frame number
// is shown by its size with a full stop before the frames ("00:00:01.15").
#pragma once
#include <cstdint>

// Room for the long form and its terminating zero.
constexpr int32_t timecodeTextSize = 12;

// Writes the timecode of frame into text (at most capacity - 1 characters, always
// terminated when capacity > 0). A minute holds the exact number of frames of the
// rate, a second the rounded number, so at fractional rates the frames of a minute's
// last second can exceed the second's count. Hours wrap at 12.
void formatTimecode(int32_t frame, bool shortForm, char* text, int32_t capacity);

// Reads text into frame. Digits are taken in groups of up to two from the end:
// frames, seconds, minutes, hours, counted in whole rounded seconds; anything else
// separates groups. A text without digits leaves frame as it was. A leading "+" adds
// the text to the frame it had, a leading "-" subtracts the text from it.
void parseTimecode(int32_t& frame, const char* text);
