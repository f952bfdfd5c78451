// Tests never touch the user's real settings file: on Linux they point the settings
// folder at a fresh temporary folder; under Wine the prefix is the build tree's own.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/settings_file.h"

inline void useTemporarySettingsFolder() {
#if !defined(_WIN32)
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/trundlewick-settings-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made ? made : "/tmp";
    }
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::string file = folder + "/Trundlewick.ini";
    std::remove(file.c_str());
#endif
    settings.text[0] = 0;
}
