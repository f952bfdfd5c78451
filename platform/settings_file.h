// The settings file: key=value lines, CR LF ended, held in memory as one text of at
// most 1023 characters and written back when the editor closes.
#pragma once
#include <cstdint>

constexpr int32_t settingsCapacity = 1024;

// The module's one settings text and the application name it is filed under.
struct SettingsState {
    char text[settingsCapacity] = {};
    char applicationName[64] = "Trundlewick";
};
extern SettingsState settings;

void setSettingsApplicationName(const char* name);
void loadSettings();
void saveSettings();
bool readSetting(const char* key, const char* defaultText, char* out, int32_t capacity);
void writeSetting(const char* key, const char* value);
int32_t readSettingNumber(const char* key, int32_t defaultNumber);
void writeSettingNumber(const char* key, int32_t number);
// The full path of the settings file (the platform decides the folder).
void settingsFilePath(char* out, int32_t capacity);
