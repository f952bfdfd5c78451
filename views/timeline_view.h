// TimelineView: the pop-up window along the bottom of the editor that shows time
// from left to right, the ruler, the keys of the current picture (collapsed) or of
// every picture (expanded) and the current-time line. The user scrubs the time,
// drags keys (with Shift the later ones too), drops a key at the start to delete it,
// moves a picture by dragging the start of its row and opens a key's options with a
// right click. Its drawing is in timeline_drawing.cpp, its arithmetic in
// timeline_geometry, what a drop does to the show in timeline_edits.
#pragma once
#include <cstdint>

#include "engine/show_types.h"
#include "platform/win32/window.h"

// Values of trackLayout.
enum : int32_t { trackLayoutCollapsed = 1, trackLayoutExpanded = 4 };

struct TimelineView : Window {
    int32_t timeScale = 30;    // frames per 60-pixel ruler cell, at least 1
    int32_t pressedKey = -1;   // the current picture's key pressed last, -1 when none
    int32_t pressX = 0;        // content x of the last press; during a row drag the row
    int32_t contentWidth = 0;  // width of the time axis in pixels, at most 32700
    bool scrubbing = false;
    int32_t trackLayout = trackLayoutCollapsed;  // above 1: expanded
    // A key drag belongs to the picture whose key was pressed, and to that key as it
    // was at the press.
    int32_t pressedPicture = -1;
    KeyFrame pressedKeyState{};
    // A row drag runs only when a press began one.
    bool rowDragging = false;

    // Built after the stage view; the view is completed and current even when its
    // native window cannot be created.
    explicit TimelineView(Window* owner);
    ~TimelineView();

    bool expanded() const { return trackLayout > 1; }
    // Content x of a frame and the frame at a content x.
    int32_t frameToX(int32_t frame) const;
    int32_t xToFrame(int32_t x) const;
    // The scale for a show length; the time axis follows it and the view lays itself out.
    void fitTimeScale(int32_t length);
    // A new scale (Enlarge, Contract), also where the engine matches keys to frames.
    // The time axis keeps the whole show: its width follows the scale.
    void setTimeScale(int32_t scale);
    // Places the view at the bottom of the owner's area (on WM_MOVE, WM_SIZE) and sets
    // the scroll ranges from the content and client sizes.
    void layout();
    // The key of the current picture under the pointer (client coordinates), or -1.
    int32_t keyHitTest(int32_t x, int32_t y) const;
    // Makes the current-time line visible, then paints.
    void scrollToCursor();
    // Drag feedback in client coordinates; a negative value starts or ends a drag.
    void dragKeyMarker(int32_t x);
    void dragRowMarker(int32_t y);
};

// Timeline drawing (timeline_drawing.cpp): the whole view, and its two parts.
void paintTimeline(TimelineView& timeline);
void drawTracks(TimelineView& timeline);
void drawCursorLine(TimelineView& timeline);
