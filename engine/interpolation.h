// Keyframe interpolation and easing: pure functions on a picture's track.
//
// Position, size and amount follow a cubic curve through the keys whose tangents are
// limited against overshoot; rotation moves in straight proportion; the ease word is
// held from key to key. Inside each key interval the time parameter is first reshaped
// by an ease curve that accelerates out of a key and decelerates into the next along
// sine curves, with a constant-speed middle part whose length the key's ease speed
// sets. All arithmetic is double precision from the single-precision key values, and
// every sine is exactSin, so every target computes the same bits.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// 32-bit word indexes of the animated fields of a KeyFrame.
enum : int32_t {
    wordX = 0,
    wordY = 2,
    wordWidth = 3,
    wordHeight = 4,
    wordRotation = 7,
    wordEase = 8,
    wordAmount = 10,
};

// Interpolation modes: the low four bits choose where the default eases go, bit 4
// asks for straight proportion instead of the cubic.
enum : int32_t {
    modeCurve = 0,          // default eases by position in the track
    modeFirstEaseOnly = 1,  // default ease only on the first interval
    modeLastEaseOnly = 2,   // default ease only on the last interval
    modeNoDefaultEase = 3,
    modeHold = 4,           // the value of the last key at or before the frame
    modeLinear = 16,
};

// Eased parameter for t in 0..1 with 0 <= a <= b <= 1: accelerates until a, moves at
// constant speed until b and decelerates after b. 0 at t = 0 and 1 at t = 1.
double easeCurve(double t, double a, double b);

// Kinds of interval for hermiteSegment.
enum : int32_t { segmentFirst = -1, segmentMiddle = 0, segmentLast = 1 };

// The cubic of one key interval running from p0 to p1, p2 being the value of the key
// after it. carriedSlope comes in as the end slope of the previous interval and goes
// out as this interval's end slope. coefficients receive c0..c3 of
// ((c3 r + c2) r + c1) r + c0 for r in 0..1.
void hermiteSegment(int32_t kind, double p0, double p1, double p2, double previousLimiter, double limiter,
                    double& carriedSlope, double coefficients[4]);

// Value of 32-bit word `word` (0..13, read as a float) of the n keys of a track at
// `frame`, or half a frame later with halfFrame. The keys are in ascending frame order.
// Before the first key and from the last key on the result is the last key's value.
// n below 1 or a word outside the record gives 0.
double interpolateTrack(int32_t n, const KeyFrame* keys, int32_t word, int32_t frame, bool halfFrame,
                        int32_t mode);

// Turns the integer point (x, y) about (centreX, centreY) by angleDegrees, clockwise
// on a screen whose y grows downwards; the result is rounded to whole pixels.
void rotatePoint(int32_t& x, int32_t& y, double angleDegrees, int32_t centreX, int32_t centreY);
