// On Linux the window layer has no windows: starting it reads the settings file and
// stopping it writes the settings back.
#include "platform/window_layer.h"

#include "platform/settings_file.h"

void initWindowLayer(void*, const char* applicationName, int32_t) {
    setSettingsApplicationName(applicationName);
    loadSettings();
}

void shutdownWindowLayer() { saveSettings(); }
