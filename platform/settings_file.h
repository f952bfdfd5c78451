// The settings file: key=value lines, CR LF ended, held in memory as one text of at
// most 1023 characters and written back when the editor closes. Reads and writes
// touch only the text; loadSettings and saveSettings move it to and from disk.
// A key is found only at the start of a line, so "Scale" never matches "TimeScale".
#pragma once
#include <cstdint>

constexpr int32_t settingsCapacity = 1024;

// The module's one settings text and the application name it is filed under.
struct SettingsState {
    char text[settingsCapacity] = {};
    char applicationName[64] = "Trundlewick";
    char folderOverride[256] = {};  // empty: the platform's settings folder
};
extern SettingsState settings;

void setSettingsApplicationName(const char* name);  // at most 63 characters kept
void loadSettings();
void saveSettings();
// The key's value cut to capacity - 1 characters, or the default; true when found.
bool readSetting(const char* key, const char* defaultText, char* out, int32_t capacity);
// Sets or adds the key without CR or LF in the value; a change that would not fit
// into 1023 characters is dropped, and so is a key without a CR after its value.
void writeSetting(const char* key, const char* value);
int32_t readSettingNumber(const char* key, int32_t defaultNumber);
void writeSettingNumber(const char* key, int32_t number);
// The full path of the settings file: folder, application name, ".ini".
void settingsFilePath(char* out, int32_t capacity);
// Keeps the settings file in this folder (ending in a separator) instead of the
// platform's; null or empty goes back to the platform's folder. Used by tests.
void setSettingsFolder(const char* folder);
