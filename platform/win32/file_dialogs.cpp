// File dialogs over COMDLG32.
#include "platform/win32/file_dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "platform/settings_file.h"
#include "platform/utilities.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/native_owner.h"

namespace {

// Counts the terminating zero, so a path has at most 255 characters.
constexpr int32_t pathCapacity = 256;
constexpr int32_t filterCapacity = 512;

enum class FileDialog { open, save };

bool runFileDialog(FileDialog kind, const Window* owner, FileRef& file, const char* filter,
                   const char* defaultExtension, const FileRef* initialFolder) {
    char systemList[filterCapacity];
    // A filter that does not fit leaves the buffer unset, so an empty list of two zeros takes its
    // place.
    if (!systemFilter(filter, systemList, filterCapacity)) systemList[0] = systemList[1] = 0;
    char path[pathCapacity];
    // The dialog writes into this copy, so file.name keeps its text when the user cancels, and
    // initialFolder may even point to file itself.
    copyText(path, file.name, pathCapacity);
    const size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') path[length - 1] = 0;
    // The system wants the extension without its dot; with one it would add a second.
    if (defaultExtension && defaultExtension[0] == '.') ++defaultExtension;

    OPENFILENAMEA request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = sizeof request;
    request.hwndOwner = nativeOwner(owner);
    request.lpstrFilter = systemList;
    request.lpstrFile = path;
    request.nMaxFile = pathCapacity;
    if (initialFolder && initialFolder->name[0] != 0) request.lpstrInitialDir = initialFolder->name;
    if (defaultExtension && defaultExtension[0] != 0) request.lpstrDefExt = defaultExtension;
    request.Flags = OFN_HIDEREADONLY | (kind == FileDialog::open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);

    // These are cleared before the dialog opens, so they are 0 even after a cancel.
    file.volume = 0;
    file.parentFolder = 0;
    // The guard must live through the next call, in which the system runs a message loop of its
    // own until the dialog closes.
    NestedLoopGuard guard;
    const BOOL chosen = kind == FileDialog::open ? GetOpenFileNameA(&request) : GetSaveFileNameA(&request);
    if (!chosen) return false;
    copyText(file.name, path, sizeof file.name);
    return true;
}

}  // namespace

bool systemFilter(const char* filter, char* out, int32_t capacity) {
    if (out == nullptr || capacity < 2) return false;
    const int32_t length = filter ? static_cast<int32_t>(std::strlen(filter)) : 0;
    // The text, its zero and the list's closing zero.
    if (length + 2 > capacity) return false;
    // "Shows|*.twk|" has 12 characters and needs 14 bytes: each bar becomes a zero, then two more
    // zeros follow.
    for (int32_t i = 0; i < length; ++i) out[i] = filter[i] == '|' ? 0 : filter[i];
    out[length] = 0;
    out[length + 1] = 0;
    return true;
}

// Takes the folder before the extension, while saveFileDialog takes them the other way round; both
// pass them on in the order runFileDialog expects.
bool openFileDialog(const Window* owner, FileRef& file, const char* filter, const FileRef* initialFolder,
                    const char* defaultExtension) {
    return runFileDialog(FileDialog::open, owner, file, filter, defaultExtension, initialFolder);
}

bool saveFileDialog(const Window* owner, FileRef& file, const char* filter, const char* defaultExtension,
                    const FileRef* initialFolder) {
    return runFileDialog(FileDialog::save, owner, file, filter, defaultExtension, initialFolder);
}

// When the folder name read here is empty, runFileDialog sets no starting folder.
void readFolderMemory(FileRef& folder) {
    readSetting("InitialFolder", "", folder.name, sizeof folder.name);
    folder.volume = static_cast<int16_t>(readSettingNumber("InitialVrefnum", 0));
    folder.parentFolder = readSettingNumber("InitialParID", 0);
}

void storeFolderMemory(const FileRef& chosen) {
    char folder[sizeof chosen.name];
    // folderPart cuts in place and chosen must not change, so the work is done on a copy:
    // "C:\shows\a.twk" is stored as "C:\shows\".
    copyText(folder, chosen.name, sizeof folder);
    folderPart(folder);
    writeSetting("InitialFolder", folder);
    writeSettingNumber("InitialVrefnum", chosen.volume);
    writeSettingNumber("InitialParID", chosen.parentFolder);
}
