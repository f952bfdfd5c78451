#include "editor/advanced_options.h"

#include "editor/advanced_values.h"
#include "editor/dialog_builder.h"
#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "platform/services.h"
#include "platform/win32/window.h"
#include "platform/win32/window_procedures.h"

namespace {

void repaint(Window* window) {
    if (window) window->paint();
}

}  // namespace

void showAdvancedOptions() {
    Window* stage = currentWindows.stageView;
    if (stage == nullptr || showEngine == nullptr) return;
    AdvancedForm form;
    // The folder item works on a copy of the folder: a cancelled pick or dialog
    // leaves the engine's folder as it was.
    fillAdvancedForm(form, *showEngine, itemDialogState.folderItem);
    if (runItemDialog(*stage, 50, 50, advancedItemCount, form.labels, form.values, "Advanced Options") == 1)
        applyAdvancedForm(form, itemDialogState.folderItem, *showEngine);

    setCursorKind(cursorWait);
    reloadAllPictures(*showEngine);
    repaint(currentWindows.editorWindow);
    showEngine->setCurrentFrame(editorState.currentFrame, false);
    repaint(currentWindows.timelineView);
    repaint(currentWindows.stageView);
    setCursorKind(cursorArrow);
}
