// The File menu's show commands. Every path keeps the show: the current show is given
// up only for a show file read whole, after "Yes, save" only once the save succeeded,
// and a save that fails leaves the old file and the show's modified state.
#include "editor/show_files.h"

#include <windows.h>

#include "editor/current_objects.h"
#include "editor/editor_window.h"
#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "engine/show_file.h"
#include "platform/win32/file_dialogs.h"
#include "platform/win32/prompts.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

const char showFilter[] = "Trundlewick Files (*.twk)|*.twk|All Files (*.*)|*.*|";
const char showExtension[] = ".twk";

// The save dialog, then the save; true only when the show was written.
bool saveThroughDialog(EditorWindow& editor) {
    FileRef chosen = showEngine->showFile;  // offered as the file name
    FileRef folder;
    readFolderMemory(folder);
    if (!saveFileDialog(&editor, chosen, showFilter, showExtension, &folder)) return false;
    storeFolderMemory(chosen);
    if (saveShowFile(chosen) != showFileDone) return false;
    editor.setEditorTitle(chosen.name);
    return true;
}

// Whether a command that replaces the show may go on: the show is unchanged, the
// user said No, or said Yes and the save succeeded.
bool askToSaveFirst(EditorWindow& editor) {
    if (!showEngine->modified) return true;
    switch (askYesNoCancel("Do you want to save current show?", "New Show")) {
        case 1: return saveThroughDialog(editor);
        case 0: return true;
        default: return false;
    }
}

}  // namespace

void newShow(EditorWindow& editor) {
    if (!showEngine || !askToSaveFirst(editor)) return;
    editor.setEditorTitle(nullptr);
    showEngine->resetShow();
    editor.handleEvent(WM_SIZE, 0, 0);
    showEngine->setCurrentFrame(0, false);
    editor.expandButton.setButtonState(buttonUp);
    editor.updatePictureMenu(showEngine->currentPicture);
    TimelineView* timeline = currentTimeline();
    if (timeline) {
        timeline->trackLayout = trackLayoutCollapsed;
        timeline->paint();
    }
    if (StageView* stage = currentStage()) stage->paint();
    editor.paint();  // the picture number and readouts of the empty show
}

void loadShow(EditorWindow& editor) {
    if (!showEngine || !askToSaveFirst(editor)) return;
    FileRef folder;
    readFolderMemory(folder);
    FileRef chosen{};
    if (openFileDialog(&editor, chosen, showFilter, &folder, showExtension)) {
        storeFolderMemory(chosen);
        // A file that is not a whole show leaves the show, its file and the title.
        if (loadShowFile(chosen, true) == showFileDone) editor.setEditorTitle(chosen.name);
    }
    // The menu shows the brush and lock of the picture that is current now.
    editor.updatePictureMenu(showEngine->currentPicture);
    editor.handleEvent(WM_SIZE, 0, 0);
    editor.paint();
}

void saveShow(EditorWindow& editor) {
    if (showEngine) saveThroughDialog(editor);
}

void quickSave(EditorWindow& editor) {
    if (!showEngine) return;
    if (!showEngine->showFile.name[0]) {
        saveThroughDialog(editor);
        return;
    }
    const int32_t frame = editorState.currentFrame;
    showEngine->setCurrentFrame(0, true);
    const FileRef file = showEngine->showFile;
    saveShowFile(file);  // says so itself when it fails; the title and file stay
    showEngine->setCurrentFrame(frame, true);
}
