// Tests never touch the user's real settings file: the settings folder points at a
// fresh temporary folder of the test program's own, on both targets.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/settings_file.h"

inline void useTemporarySettingsFolder() {
    static std::string folder;
    if (folder.empty()) {
        std::filesystem::path path = std::filesystem::temp_directory_path() / "trundlewick-test-settings";
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        folder = path.string();
        const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
        if (folder.back() != separator) folder += separator;
    }
    setSettingsFolder(folder.c_str());
    std::remove((folder + "Trundlewick.ini").c_str());
    settings.text[0] = 0;
}
