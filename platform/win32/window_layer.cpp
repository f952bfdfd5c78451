// Starting the window layer reads the settings file; stopping it writes them back.
// The fonts, icon and window list join it with the window layer itself.
#include "platform/window_layer.h"

#include "platform/settings_file.h"

void initWindowLayer(void*, const char* applicationName, int32_t) {
    setSettingsApplicationName(applicationName);
    loadSettings();
}

void shutdownWindowLayer() { saveSettings(); }
