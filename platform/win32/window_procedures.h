// One window procedure per window kind, each looking only at its kind's current
// object. A message that arrives while the reference is null (during construction,
// for example the moves and sizes of creation and first showing) reaches only the
// system's default processing.
#pragma once
#include <windows.h>

#include "platform/win32/window.h"

// The current objects of the three kinds. A view clears its reference first thing in
// its constructor and sets it as the last step; the host entry sets the editor's right
// after construction and clears it right after destruction.
struct CurrentWindows {
    Window* editorWindow;
    Window* stageView;
    Window* timelineView;
};
extern CurrentWindows currentWindows;

// Hand the message to the kind's current object (its result is not used), then, in
// every case, to the default processing, whose result they return: paint messages are
// validated after paint ran, a close destroys the window after its handler saw it,
// keys and commands are never swallowed.
LRESULT CALLBACK editorWindowProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK stageViewProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK timelineViewProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam);
