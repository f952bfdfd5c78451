/*
 * Runs the dialog on a form filled from the key and copies the form back only when the dialog
 * returns 1, so every other result leaves the key as it was.
 */
#include "editor/keyframe_options.h"

#include "editor/dialog_builder.h"
#include "editor/keyframe_values.h"
#include "engine/show_engine.h"
#include "platform/win32/window_procedures.h"

bool editKeyframeOptions(int32_t x, int32_t y, KeyFrame& keyframe, bool positionOnly) {
    Window* stage = currentWindows.stageView;
    if (stage == nullptr) return false;
    int32_t effect = effectNormal;
    // The effect merely chooses the amount item's label, so a missing engine or an index out of
    // range can fall back to effectNormal.
    if (showEngine && showEngine->currentPicture >= 0 && showEngine->currentPicture < pictureSlots)
        effect = showEngine->effects[showEngine->currentPicture];
    KeyframeForm form;
    fillKeyframeForm(form, keyframe, effect);
    const int32_t count = positionOnly ? keyframePositionItemCount : keyframeItemCount;
    if (runItemDialog(*stage, keyframeDialogLeft(x), y, count, form.labels, form.values, "Set KeyFrame Options") != 1)
        return false;
    readKeyframeForm(form, keyframe, positionOnly);
    return true;
}
