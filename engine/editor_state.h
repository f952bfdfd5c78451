// Editor state that lives beside the engine: the frame the editor shows, each
// picture's working state on the stage, and the hooks through which the engine
// reaches the views while an editor runs. Without an editor every hook is empty.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

struct EditorState {
    int32_t currentFrame = 0;
    // Each picture's state at currentFrame as evaluated and then edited by dragging.
    // The stage view owns the meaning; the storage is here so that the engine can
    // work the same with and without one. The engine writes these states only while
    // a stage view exists; otherwise they keep what was last stored in them, and
    // setKeyAtCurrentFrame still takes the current picture's state from here.
    KeyFrame workingStates[pictureSlots];
    bool stageViewExists = false;
    // Frames per 60-pixel timeline cell; 0 when no timeline view exists.
    int32_t timelineTimeScale = 0;
    // Called by setCurrentFrame(redraw) and selectPicture when views exist.
    void (*repaintViews)() = nullptr;
    void (*pictureSelected)(int32_t picture) = nullptr;
};

extern EditorState editorState;
