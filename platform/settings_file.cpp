// The settings text and its file. The file is read and written byte for byte; a file
// whose path does not fit into a FileRef is treated as one that cannot be opened.
#include "platform/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"

SettingsState settings;

static constexpr int32_t maxTextLength = settingsCapacity - 1;

void setSettingsApplicationName(const char* name) {
    copyText(settings.applicationName, name, sizeof(settings.applicationName));
}

void setSettingsFolder(const char* folder) {
    copyText(settings.folderOverride, folder, sizeof(settings.folderOverride));
}

static void folderOfSettings(char* out, int32_t capacity) {
    if (settings.folderOverride[0] != 0)
        copyText(out, settings.folderOverride, capacity);
    else
        settingsFolder(out, capacity);
}

void settingsFilePath(char* out, int32_t capacity) {
    if (out == nullptr || capacity <= 0) return;
    folderOfSettings(out, capacity);
    const int32_t used = static_cast<int32_t>(std::strlen(out));
    std::snprintf(out + used, static_cast<size_t>(capacity - used), "%s.ini",
                  settings.applicationName);
}

// The settings file's reference; false when its path is too long for one.
static bool settingsFileRef(FileRef& ref) {
    char path[512];
    settingsFilePath(path, sizeof(path));
    if (std::strlen(path) >= sizeof(ref.name)) return false;
    ref = fileRefFor(path);
    return true;
}

void loadSettings() {
    FileRef ref;
    DataFile file;
    if (settingsFileRef(ref) && openFile(file, ref, openRead)) {
        const int32_t got = readBytes(file, settings.text, maxTextLength);
        settings.text[got > 0 ? got : 0] = 0;
        closeFile(file);
    }
    if (std::strstr(settings.text, settings.applicationName) == nullptr)
        std::snprintf(settings.text, sizeof(settings.text), "[%s]\r\n", settings.applicationName);
}

void saveSettings() {
    FileRef ref;
    if (!settingsFileRef(ref)) return;
    char folder[512];
    folderOfSettings(folder, sizeof(folder));
    std::error_code failed;  // a folder that cannot be made fails the open below
    std::filesystem::create_directories(folder, failed);
    DataFile file;
    if (!openFile(file, ref, openWrite)) return;  // cannot be created: skipped
    writeBytes(file, settings.text, static_cast<int32_t>(std::strlen(settings.text)));
    closeFile(file);
}

// A key is a name on one line before its "=": one holding a line break or "="
// would split or join lines of the file, and is never read or written.
static bool usableKey(const char* key) {
    return key != nullptr && key[0] != 0 && std::strpbrk(key, "\r\n=") == nullptr;
}

// Where the value of the key starts (just after its "="), or null. The key must
// begin a line, so a key that ends another key's name is not found inside it.
static char* findValue(const char* key) {
    if (!usableKey(key)) return nullptr;
    const size_t keyLength = std::strlen(key);
    for (char* at = std::strstr(settings.text, key); at != nullptr;
         at = std::strstr(at + 1, key)) {
        const bool lineStart = at == settings.text || at[-1] == '\n';
        if (lineStart && at[keyLength] == '=') return at + keyLength + 1;
    }
    return nullptr;
}

bool readSetting(const char* key, const char* defaultText, char* out, int32_t capacity) {
    const char* value = (key != nullptr && key[0] != 0) ? findValue(key) : nullptr;
    const char* end = value != nullptr ? std::strchr(value, '\r') : nullptr;
    if (end == nullptr) {
        copyText(out, defaultText, capacity);
        return false;
    }
    if (out != nullptr && capacity > 0) {
        const int32_t length = static_cast<int32_t>(end - value);
        const int32_t n = length < capacity - 1 ? length : capacity - 1;
        std::memcpy(out, value, static_cast<size_t>(n));
        out[n] = 0;
    }
    return true;
}

void writeSetting(const char* key, const char* value) {
    if (!usableKey(key)) return;
    // The value loses its line breaks; one that still exceeds the text cannot fit.
    char clean[settingsCapacity];
    size_t valueLength = 0;
    for (const char* in = value != nullptr ? value : ""; *in != 0; ++in) {
        if (*in == '\r' || *in == '\n') continue;
        if (valueLength == static_cast<size_t>(maxTextLength)) return;
        clean[valueLength++] = *in;
    }
    clean[valueLength] = 0;
    const size_t textLength = std::strlen(settings.text);

    char* start = findValue(key);
    if (start != nullptr) {
        char* end = std::strchr(start, '\r');
        if (end == nullptr) return;  // a last line without CR cannot be changed
        const size_t oldLength = static_cast<size_t>(end - start);
        if (textLength - oldLength + valueLength > static_cast<size_t>(maxTextLength)) return;
        std::memmove(start + valueLength, end, std::strlen(end) + 1);
        std::memcpy(start, clean, valueLength);
        return;
    }
    const size_t keyLength = std::strlen(key);
    // A new key starts a line of its own: a last line without its line break (cut at
    // the size limit, or edited by hand) gets one first, or the key would join it.
    const char* lineBreak = textLength > 0 && settings.text[textLength - 1] != '\n' ? "\r\n" : "";
    const size_t breakLength = std::strlen(lineBreak);
    if (textLength + breakLength + keyLength + 1 + valueLength > static_cast<size_t>(maxTextLength - 2)) return;
    std::snprintf(settings.text + textLength, sizeof(settings.text) - textLength, "%s%s=%s\r\n", lineBreak,
                  key, clean);
}

int32_t readSettingNumber(const char* key, int32_t defaultNumber) {
    char fallback[16];
    std::snprintf(fallback, sizeof(fallback), "%ld", static_cast<long>(defaultNumber));
    char value[settingsCapacity];
    readSetting(key, fallback, value, sizeof(value));
    // long is 32 bits on Windows and 64 on Linux: clamp so both read the same number.
    long long number = std::strtoll(value, nullptr, 10);
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    return static_cast<int32_t>(number);
}

void writeSettingNumber(const char* key, int32_t number) {
    char text[16];
    std::snprintf(text, sizeof(text), "%ld", static_cast<long>(number));
    writeSetting(key, text);
}
