// The native window behind a Window of the layer, for the system's dialogs, menus and
// help viewer; none for no Window or one without a native window.
#pragma once
#include <windows.h>

struct Window;

HWND nativeOwner(const Window* window);
