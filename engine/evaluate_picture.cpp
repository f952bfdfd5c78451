// A picture's state at a frame, interpolated from its track.
#include <cstring>

#include "engine/interpolation.h"
#include "engine/show_engine.h"

void ShowEngine::evaluatePicture(KeyFrame& out, int32_t picture, int32_t frame, bool halfFrame) const {
    // Only the animated words carry a value; the rest of the state is zero.
    std::memset(&out, 0, sizeof out);
    if (picture < 0 || picture >= pictureSlots) return;
    int32_t n = keyCounts[picture];
    if (n < 1) return;
    if (n > keySlots) n = keySlots;  // a damaged count never reads past the track
    const KeyFrame* keys = tracks[picture];
    out.x = float(interpolateTrack(n, keys, wordX, frame, halfFrame, modeCurve));
    out.y = float(interpolateTrack(n, keys, wordY, frame, halfFrame, modeCurve));
    out.width = float(interpolateTrack(n, keys, wordWidth, frame, halfFrame, modeCurve));
    out.height = float(interpolateTrack(n, keys, wordHeight, frame, halfFrame, modeCurve));
    out.rotation = float(interpolateTrack(n, keys, wordRotation, frame, halfFrame, modeLinear));
    out.amount = float(interpolateTrack(n, keys, wordAmount, frame, halfFrame, modeCurve));
    out.ease = float(interpolateTrack(n, keys, wordEase, frame, halfFrame, modeHold));
}
