/*
 * Renders one frame into a 640 by 480 image, whole for an odd frame number or woven from two
 * separately rendered fields for an even one, then advances the editor's frame and draws the image
 * on the stage if there is one.
 */
#include "editor/render_check.h"

#include <windows.h>

#include <cstring>

#include "editor/current_objects.h"
#include "engine/editor_state.h"
#include "engine/frame_renderer.h"
#include "engine/image.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/win32/window_drawing.h"
#include "views/stage_view.h"

namespace {
constexpr int32_t checkWidth = 640, checkHeight = 480, fieldHeight = 240;
}

void renderCheck() {
    if (!showEngine) return;
    int32_t& frame = editorState.currentFrame;
    // Only frames of the show are rendered.
    if (frame > showEngine->showLength - 1) frame = showEngine->showLength - 1;
    // Must follow the upper limit: a show of length 0 gives -1 there, which becomes 0 here.
    if (frame < 0) frame = 0;
    Image first, second, whole;
    if (!first.allocate(checkWidth, fieldHeight, 32) || !second.allocate(checkWidth, fieldHeight, 32) ||
        !whole.allocate(checkWidth, checkHeight, 32)) {
        beep();
        return;
    }
    if (frame % 2 != 0) {
        renderFrame(frame, fieldModeFrame, true, whole);
    } else {
        renderFrame(frame, fieldModeFirst, true, first);
        renderFrame(frame, fieldModeSecond, false, second);
        const size_t rowBytes = size_t(checkWidth) * 4;
        for (int32_t i = 0; i < fieldHeight; ++i) {
            // Field row i lands on rows 2i and 2i + 1, so i = 239 fills the last two, 478 and 479.
            std::memcpy(whole.rowPointer(2 * i), first.rowPointer(i), rowBytes);
            std::memcpy(whole.rowPointer(2 * i + 1), second.rowPointer(i), rowBytes);
        }
    }
    // Steps through the reference into the editor state, even with no stage to draw on; past the
    // end, the next call's limit brings it back to the last frame.
    ++frame;
    StageView* stage = currentStage();
    if (!stage) return;
    WindowDrawing drawing(stage->handle);
    if (!drawing.ready()) return;
    const Rect at = {0, 0, checkWidth, checkHeight};
    whole.drawAt(at, drawing.context);
}
