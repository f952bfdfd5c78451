#include "engine/frame_renderer.h"

#include "engine/compositor.h"
#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "engine/show_engine.h"

namespace {

// Line modes of the compositor: every line, or one parity of frame lines.
constexpr int32_t everyLine = 0;
constexpr int32_t evenLines = 111;  // odd lines are 110

}  // namespace

int32_t renderFrame(int32_t frame, int32_t fieldMode, bool fieldFlag, Image& destination) {
    ShowEngine* engine = showEngine;
    if (!engine) return 1;

    // The clip's frame under everything. During Execute the host has already put the
    // frame being processed into its source buffer; in the editor it is the frame the
    // editor shows. With fast display the frame fetched last is reused.
    // A source of the destination's own size goes straight in during Execute: the
    // resample would only copy it once more.
    if (engine->fastDisplay || !copyExecuteSourceInto(destination)) {
        if (!engine->fastDisplay) fetchSourceFrame(editorState.currentFrame, engine->backgroundImage);
        engine->backgroundImage.scaleInto(&destination, 0, 0);
    }

    int32_t lineMode = everyLine;
    bool halfFrame = false;
    if (fieldMode == fieldModeFirst || fieldMode == fieldModeSecond) {
        bool oddLines = fieldFlag != engine->flopTopField;
        lineMode = evenLines - (oddLines ? 1 : 0);
        halfFrame = (fieldMode == fieldModeFirst) == engine->fieldSwap;
    }

    // Without a stage size there is no space to place pictures in.
    const int32_t stageWidth = engine->stageImage.width();
    const int32_t stageHeight = engine->stageImage.height();
    if (stageWidth < 1 || stageHeight < 1) return 1;

    int32_t count = engine->pictureCount;
    if (count > maxPictures) count = maxPictures;
    const bool useWorkingStates = frame < 0 && editorState.stageViewExists;
    KeyFrame evaluated;
    for (int32_t i = count - 1; i >= 0; --i) {
        const KeyFrame* state = &editorState.workingStates[i];
        if (!useWorkingStates) {
            engine->evaluatePicture(evaluated, i, frame, halfFrame);
            state = &evaluated;
        }
        compositePicture(engine->pictureImages[i], destination, *state, engine->effects[i], engine->tintColors[i],
                         lineMode, stageWidth, stageHeight, i > 0 ? &engine->pictureImages[i - 1] : nullptr);
    }
    return 1;
}
