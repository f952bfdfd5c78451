// The timeline's arithmetic, free of windows: how many frames a ruler cell holds,
// frames to content x and back, where rows lie, where the view stands over the
// editor and how far it scrolls, where key marks stand and what a row is labelled.
// Integer arithmetic, divisions truncating toward zero.
#pragma once
#include <cstdint>

#include "engine/show_types.h"
#include "platform/rect.h"

constexpr int32_t timelineCellWidth = 60;      // pixels per ruler cell
constexpr int32_t timelineAxisLeft = 4;        // content x of frame 0
constexpr int32_t timelineMaxWidth = 32700;    // the time axis never grows wider
constexpr int32_t timelineRowTop = 14;         // content y of row 0's top
constexpr int32_t timelineRowPitch = 15;       // rows overlap their neighbours by a pixel
constexpr int32_t timelineRowHeight = 16;
constexpr int32_t timelineKeyPickFrames = 7;   // a press this close (in frames) picks a key
constexpr int32_t timelineExpandedRows = 4;    // the layout the expand button sets
constexpr int32_t timelineVisibleRows = 8;     // the expanded view grows up to this many rows

// The scale chosen for a show length: 5 frames a cell under three seconds, 10 under
// eight, one second a cell otherwise, where a second is the frame rate rounded to
// whole frames and never less than one frame, so that the scale is never 0.
int32_t fittedTimeScale(int32_t length, int32_t frameRate100);
// Width of the time axis for a show length at a scale: length × 60 / scale + 4,
// at most 32700.
int32_t timelineContentWidth(int32_t length, int32_t timeScale);

// Content x of a frame and the frame under a content x (0 left of the axis).
int32_t timelineFrameToX(int32_t frame, int32_t timeScale);
int32_t timelineXToFrame(int32_t x, int32_t timeScale);
// A key dropped on a frame below this limit is deleted: min(scale / 2, 5).
int32_t dropDeleteLimit(int32_t timeScale);

// Content y of a row's top, and the row under a content y: (y - 12) / 15.
int32_t timelineRowTopY(int32_t row);
int32_t timelineRowUnder(int32_t contentY);
// Client y of the row marker's top for the pointer at client y.
int32_t rowMarkerTop(int32_t clientY);
// Client y of the key marker's top for a picture's row (0 in the collapsed layout).
int32_t keyMarkerTop(int32_t row, int32_t verticalScroll);
// Whether a client y lies in the band where keys are picked.
bool inKeyBand(int32_t clientY, bool expanded);

// The rows the expanded view makes room for: the picture count limited to 1..8.
int32_t shownRows(int32_t pictureCount);
// Height the views give the timeline below the stage, scroll arrow included: 84 when
// collapsed, 15 × rows + 54 expanded. The stage's layout takes the same figure.
int32_t timelineBand(bool expanded, int32_t pictureCount);

// Where the view stands on the screen over an owner rectangle: along its bottom,
// inside a margin of the scroll arrow width, right-aligned, at most seven eighths of
// the owner wide and never wider than the time axis. False when the owner's
// rectangle leaves no room at all (the caller keeps the old place).
bool timelineWindowRect(const Rect& owner, int32_t arrow, bool expanded, int32_t pictureCount,
                        int32_t contentWidth, Rect& out);
// Height of the content: every picture's row in the expanded layout, the client
// height in the collapsed one (which never scrolls vertically).
int32_t timelineContentHeight(bool expanded, int32_t pictureCount, int32_t clientHeight);

// scrollToCursor: the horizontal scroll position that shows content x cursorX in a
// client of the given width, or -1 when it is visible already.
int32_t scrollForCursor(int32_t cursorX, int32_t scrollPos, int32_t clientWidth);


// Content x of key j's mark on a row whose inner area starts at innerLeft: key 0
// stands at the row's start, the others 6 pixels before their frame; never beyond
// contentWidth - 14, so a key after the end of the axis shows at its right end.
int32_t keyMarkLeft(int32_t j, int32_t frame, int32_t innerLeft, int32_t timeScale, int32_t contentWidth);
constexpr int32_t keyMarkWidth = 16;
// Whether the current-time line at content x cursorX stands on a key mark.
bool cursorOnKeyMark(int32_t cursorX, int32_t markLeft);

// Whether a picture stands still between two keys: position, size, rotation and
// amount all exactly equal.
bool keysHold(const KeyFrame& a, const KeyFrame& b);
// A row's label: the picture file's name without its folder and from its first full
// stop on, then the brush: " / Blur", " / Pix", " / Dark", " / Light", " / Tint" or
// " / B&W". Always terminated within capacity.
void pictureLabel(const char* path, int32_t effect, char* out, int32_t capacity);
