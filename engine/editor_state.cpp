// The one editor state of the process. It is zero until an editor or the engine
// fills it: frame 0, no views, no hooks.
#include "engine/editor_state.h"

EditorState editorState;
