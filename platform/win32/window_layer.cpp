// Starting and stopping the window layer around an engine's life: the module and
// icon the window classes use, the application name, the standard fonts, the list of
// the layer's own windows and the settings file.
#include "platform/window_layer.h"

#include <cstring>

#include "platform/settings_file.h"
#include "platform/win32/fonts.h"
#include "platform/win32/window.h"

void initWindowLayer(void* module, const char* applicationName, int32_t iconId) {
    windowLayer.module = module;
    windowLayer.iconId = iconId;
    createStandardFonts();
    const char* name = applicationName != nullptr ? applicationName : "";
    std::strncpy(windowLayer.applicationName, name, sizeof windowLayer.applicationName - 1);
    windowLayer.applicationName[sizeof windowLayer.applicationName - 1] = 0;
    clearOwnWindows();
    setSettingsApplicationName(windowLayer.applicationName);
    loadSettings();
}

void shutdownWindowLayer() {
    deleteStandardFonts();
    saveSettings();
}
