// The system's open-file and save-file dialogs, and the folder memory that gives the
// editor's file dialogs their starting folder.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

struct Window;

// The filter is "description|pattern|description|pattern|". The FileRef's path is the
// initial file name (a path ending in "\" loses that last character) and receives the
// chosen file's full path; its volume reference and parent folder id become 0. The
// initial folder, when given, is where the dialog starts. The default extension
// (".twk" or "twk") is added to a name typed without one. True when the user chose a
// file; otherwise the path stays as it was.
bool openFileDialog(const Window* owner, FileRef& file, const char* filter, const FileRef* initialFolder,
                    const char* defaultExtension = nullptr);
// The same with the save dialog, which asks before replacing an existing file.
bool saveFileDialog(const Window* owner, FileRef& file, const char* filter, const char* defaultExtension,
                    const FileRef* initialFolder);

// The folder memory in the settings: "InitialFolder" (at most 255 characters),
// "InitialVrefnum" and "InitialParID", shared by the picture and show dialogs.
void readFolderMemory(FileRef& folder);
// Keeps the chosen file's folder: its path up to and including the last backslash or
// colon (empty when it has none), with the file's volume reference and folder id.
void storeFolderMemory(const FileRef& chosen);

// The filter in the system's form: every "|" becomes a zero, and the list ends with
// two zeros even when the text lacks its last "|". False when it does not fit.
bool systemFilter(const char* filter, char* out, int32_t capacity);
