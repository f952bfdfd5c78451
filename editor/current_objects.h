// The editor and its two views while an editor runs; null otherwise. Any file of the
// editor reaches them through these, never through a copy of its own.
#pragma once

struct EditorWindow;
struct StageView;
struct TimelineView;

EditorWindow* currentEditor();
StageView* currentStage();
TimelineView* currentTimeline();
