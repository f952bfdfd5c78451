// Linux has no editor: a Setup there keeps the show as it is.
#include "editor/editor_run.h"

int32_t runEditor(void*, bool) { return editorNotOpened; }
