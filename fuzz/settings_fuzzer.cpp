// The settings text over a fuzzed settings file. The input up to its first zero byte
// is the file; after it come a key and a value of the fuzzer's own, zero-separated.
// Every key the program uses is read as text and as a number and written back, and
// so is the fuzzer's key. What must hold: the text stays terminated within its 1023
// characters, a value that was taken reads back as written (without line breaks)
// while the rest of the text stays as it was, a change that was not taken changes
// nothing, and a saved text loads again unchanged.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/settings_file.h"

namespace {

const char* const programKeys[] = {
    "AspectMode", "FieldSwap", "VideoColors", "AlphaBlur", "FlopTopField", "FrameRate",
    "AutoAddKey", "AltImageFolder", "ShowPicError", "ShowCameraPath", "ShowTVSafe", "Scale",
    "TimeScale", "InitialFolder", "InitialVrefnum", "InitialParID",
};

void checkText() { fuzzCheck(strnlen(settings.text, settingsCapacity) < settingsCapacity); }

std::string withoutLineBreaks(const std::string& value) {
    std::string clean;
    for (char c : value)
        if (c != '\r' && c != '\n') clean += c;
    return clean;
}

void writeAndCheck(const std::string& key, const std::string& value) {
    const std::string before = settings.text;
    writeSetting(key.c_str(), value.c_str());
    checkText();
    const std::string after = settings.text;
    if (after == before) return;  // not taken: nothing changed
    char read[settingsCapacity];
    fuzzCheck(readSetting(key.c_str(), "", read, sizeof read));
    const std::string clean = withoutLineBreaks(value);
    fuzzCheck(read == clean);
    // Only the value changed, or one line was added at the end (after a line break
    // that a last line without one gets first).
    const size_t valueAt = after.find(key + "=" + clean);
    fuzzCheck(valueAt != std::string::npos);
    fuzzCheck(after.size() <= before.size() + key.size() + clean.size() + 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        ready = true;
        fuzzing::quietMessages();
        setSettingsFolder(fuzzing::processFolder().c_str());
    }
    const uint8_t* end = data + size;
    const uint8_t* fileEnd = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (!fileEnd) fileEnd = end;
    const std::string keyAndValue(reinterpret_cast<const char*>(fileEnd), static_cast<size_t>(end - fileEnd));
    const size_t split = keyAndValue.find('\0', 1);
    const std::string key = keyAndValue.size() > 1 ? keyAndValue.substr(1, split == std::string::npos ? split : split - 1).c_str() : "";
    const std::string value = split != std::string::npos ? keyAndValue.substr(split + 1).c_str() : "";

    char path[512];
    settingsFilePath(path, sizeof path);
    fuzzCheck(fuzzing::processFolder() + "Trundlewick.ini" == path);
    fuzzing::writeInput("Trundlewick.ini", data, static_cast<size_t>(fileEnd - data));
    settings.text[0] = 0;
    loadSettings();
    checkText();
    fuzzCheck(std::strstr(settings.text, "Trundlewick") != nullptr);

    char text[settingsCapacity];
    for (const char* programKey : programKeys) {
        readSetting(programKey, "default", text, sizeof text);
        readSetting(programKey, "default", text, 8);  // a short buffer cuts the value
        fuzzCheck(std::strlen(text) < 8);
        const int32_t number = readSettingNumber(programKey, 42);
        if (readSetting(programKey, "", text, sizeof text)) {
            const std::string old = text;
            writeAndCheck(programKey, old);
            if (old.find('\n') == std::string::npos) fuzzCheck(readSettingNumber(programKey, 42) == number);
        }
        const std::string before = settings.text;
        writeSettingNumber(programKey, number);
        checkText();
        if (before != settings.text) fuzzCheck(readSettingNumber(programKey, 42) == number);
    }
    if (!key.empty()) {
        writeAndCheck(key, value);
        readSettingNumber(key.c_str(), -1);
    }

    // Saved and loaded again, the text is the same, unless a value that was changed
    // held the only mention of the application: then loading starts afresh.
    const std::string saved = settings.text;
    saveSettings();
    settings.text[0] = 0;
    loadSettings();
    fuzzCheck(settings.text == (saved.find("Trundlewick") != std::string::npos ? saved : "[Trundlewick]\r\n"));
    return 0;
}
