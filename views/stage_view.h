// StageView: the editor's working surface, a pop-up window over the upper part of
// the editor that shows the output frame at the zoom with the show's pictures on
// it. The pictures' states at the current frame (workingStates) live in editorState
// so that the engine renders from them with or without a stage.
#pragma once
#include <cstdint>

#include "engine/editor_state.h"
#include "engine/show_types.h"
#include "platform/rect.h"
#include "platform/win32/image_button.h"
#include "platform/win32/window.h"
#include "views/stage_geometry.h"

struct StageView : Window {
    float stageScale = 1.0f;          // view pixels per stage pixel: 0.5, 0.75, 1.0 or 2.0
    StagePoint grabOffset = {0, 0};   // pointer minus picture centre at the press, view pixels
    StagePoint pressCentre = {0, 0};  // picture centre at the press, frame coordinates
    int32_t dragMode = handleNone;
    int32_t amountDragging = 0;
    bool showCameraPath = false;
    // One record per picture slot, index = picture index.
    KeyFrame (&workingStates)[pictureSlots] = editorState.workingStates;
    Rect frameBounds = {0, 0, 0, 0};  // where the frame lies, content coordinates; set by paint
    ImageButton playBackwardButton;
    ImageButton stopButton;
    ImageButton playForwardButton;
    ImageButton addKeyButton;
    Rect timecodeRect = {0, 0, 0, 0};
    int32_t playDirection = 0;        // -1, 0 or 1
    int64_t playStartCount = 0;
    int64_t ticksPerFrame = 0;
    int32_t playStartFrame = 0;
    int32_t playEndFrame = 0;
    bool showTvSafe = false;

    // Builds the view over its owner, the editor; without a native window the view
    // stays unshown and is not the current stage.
    explicit StageView(Window* owner);
    ~StageView();

    // Places the view over the owner's area above the timeline (on WM_MOVE, WM_SIZE).
    void layout();
    // The frame area, and with overlays the aids drawn over it.
    void renderStage(bool overlays);
    // Places and draws the transport buttons, sets timecodeRect, then draws the
    // timecode and the gauge.
    void layoutControls(int32_t x, int32_t y, int32_t amount);
    // The timecode box, and the gauge unless amount is negative.
    void drawTimecodeAndAmount(int32_t frame, int32_t amount);
    // Starts playback in the direction and returns when it has stopped; 0 stops it.
    void setPlayDirection(int32_t direction);
};
