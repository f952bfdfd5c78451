// StageView: the editor's working surface, a pop-up window over the upper part of
// the editor that shows the output frame at the zoom with the show's pictures on
// it. The user places the current picture by dragging its body (move), its first
// corner (rotate) or its other corners (size), with the arrow and page keys and with
// the amount gauge below the frame; the transport buttons and the timecode box sit
// below the frame too.
//
// The stage never edits keyframes directly: it edits the current picture's working
// state (its state at the current frame), which the engine renders at once, and a
// key is stored from it on request or at the end of a drag when Auto-Add Keys is on.
// The working states live in editorState so that the engine renders from them with
// or without a stage.
//
// Implemented in stage_view.cpp (construction, layout, events), stage_drawing.cpp
// (everything drawn) and playback.cpp (the preview playback loop).
#pragma once
#include <cstdint>

#include "engine/editor_state.h"
#include "engine/show_types.h"
#include "platform/rect.h"
#include "platform/win32/image_button.h"
#include "platform/win32/window.h"
#include "views/stage_geometry.h"

// Bitmap resources of the transport buttons (resources/make_transport_buttons.py).
enum : int32_t {
    stopUpBitmap = 102,
    playForwardDownBitmap = 103,
    playForwardLitBitmap = 104,
    playBackwardUpBitmap = 105,
    playBackwardDownBitmap = 106,
    playBackwardLitBitmap = 107,
    playForwardUpBitmap = 108,
    stopDownBitmap = 109,
    stopLitBitmap = 110,
    addKeyUpBitmap = 111,
    addKeyDownBitmap = 112,  // none exists: the add-key button keeps its up image while pressed
};

struct StageView : Window {
    float stageScale = 1.0f;          // view pixels per stage pixel: 0.5, 0.75, 1.0 or 2.0
    StagePoint grabOffset = {0, 0};   // pointer minus picture centre at the press, view pixels
    StagePoint pressCentre = {0, 0};  // picture centre at the press, frame coordinates
    int32_t dragMode = handleNone;    // the StageHandle the last press grabbed
    int32_t amountDragging = 0;       // the amount gauge is being dragged
    bool showCameraPath = false;
    // One record per picture slot, index = picture index.
    KeyFrame (&workingStates)[pictureSlots] = editorState.workingStates;
    Rect frameBounds = {0, 0, 0, 0};  // where the frame lies, content coordinates; set by paint
    ImageButton playBackwardButton;
    ImageButton stopButton;
    ImageButton playForwardButton;
    ImageButton addKeyButton;
    Rect timecodeRect = {0, 0, 0, 0};  // content coordinates; set by layoutControls
    int32_t playDirection = 0;        // -1, 0 or 1
    int64_t playStartCount = 0;
    int64_t ticksPerFrame = 0;
    int32_t playStartFrame = 0;
    int32_t playEndFrame = 0;
    bool showTvSafe = false;
    // The stage saw the press that a release ends; a release without one does nothing.
    bool pressSeen = false;
    // Playback times itself with the millisecond clock (no usable counter).
    bool playOnMilliseconds = false;

    // Builds the view over its owner, the editor; without a native window the view
    // stays unshown and is not the current stage.
    explicit StageView(Window* owner);
    ~StageView();

    // Places the view over the owner's area above the timeline (on WM_MOVE, WM_SIZE).
    void layout();

    // Drawing (stage_drawing.cpp).
    // The whole view (the paint slot): the frame placed in the client area with its
    // surround, the frame area with overlays, the control strip, the editor's
    // readouts of the current picture and the scroll bars. Only reads the show.
    void paintStage();
    // The frame area; with overlays also the grey around it, the aids drawn over it
    // and the control strip below it.
    void renderStage(bool overlays);
    // A picture's outline with its centre cross and rotation handle; inverted pixels
    // (drawn twice, the screen is as before) or yellow under black.
    void drawPictureOutline(int32_t picture, bool inverting);
    // Places and draws the transport buttons, sets timecodeRect, then draws the
    // timecode and the gauge.
    void layoutControls(int32_t x, int32_t y, int32_t amount);
    // The timecode box, and the gauge unless amount is negative.
    void drawTimecodeAndAmount(int32_t frame, int32_t amount);

    // Playback (playback.cpp). Starts playback in the direction and returns when it
    // has stopped; 0 stops it.
    void setPlayDirection(int32_t direction);
    // One pass of the playback loop.
    void playTick();

    // The current picture, when there is one that may be edited (in use, unlocked).
    bool currentPictureEditable() const;
    // The handle of the current picture under a point in frame coordinates.
    StageHandle hitTestHandles(int32_t fx, int32_t fy) const;
    // The first unlocked picture whose central area holds the point, else the current.
    int32_t pickPicture(int32_t fx, int32_t fy) const;
    // One pointer move of a running drag applied to the current picture.
    void dragTo(int32_t fx, int32_t fy, uint32_t modifiers);
};

// The current picture's working state stored as a keyframe at the current frame
// (the add-key button, Enter, the end of a drag with Auto-Add Keys). A store that
// is refused (no picture, a locked picture, a 64th key) beeps and shows the stored
// state again, so that the stage never looks stored when it is not. True when a
// key was stored (added or replaced).
bool storeCurrentKey();
