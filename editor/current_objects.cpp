/*
 * Gives the window pointers in currentWindows their concrete types, reading them afresh at each
 * call, so a window set to null there is seen immediately.
 */
#include "editor/current_objects.h"

#include "editor/editor_window.h"
#include "platform/win32/window_procedures.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

EditorWindow* currentEditor() { return static_cast<EditorWindow*>(currentWindows.editorWindow); }
StageView* currentStage() { return static_cast<StageView*>(currentWindows.stageView); }
TimelineView* currentTimeline() { return static_cast<TimelineView*>(currentWindows.timelineView); }
