// TimelineView: the pop-up window along the bottom of the editor that shows time
// from left to right, the ruler, the keys of the current picture (collapsed) or of
// every picture (expanded) and the current-time line.
#pragma once
#include <cstdint>

#include "platform/win32/window.h"

// Values of trackLayout.
enum : int32_t { trackLayoutCollapsed = 1, trackLayoutExpanded = 4 };

struct TimelineView : Window {
    int32_t timeScale = 30;    // frames per 60-pixel ruler cell
    int32_t pressedKey = -1;   // the current picture's key pressed last, -1 when none
    int32_t pressX = 0;        // content x of the last press; during a row drag the row
    int32_t contentWidth = 0;  // width of the time axis in pixels, at most 32700
    bool scrubbing = false;
    int32_t trackLayout = trackLayoutCollapsed;  // above 1: expanded

    // Built after the stage view; the view is completed and current even when its
    // native window cannot be created.
    explicit TimelineView(Window* owner);
    ~TimelineView();

    // Content x of a frame and the frame at a content x.
    int32_t frameToX(int32_t frame) const;
    int32_t xToFrame(int32_t x) const;
    // The scale for a show length; sets contentWidth and lays the view out.
    void fitTimeScale(int32_t length);
    // A new scale, also where the engine matches keys to frames.
    void setTimeScale(int32_t scale);
    // Places the view at the bottom of the owner's area (on WM_MOVE, WM_SIZE).
    void layout();
    // Makes the current-time line visible, then paints.
    void scrollToCursor();
};
