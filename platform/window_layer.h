// Starting and stopping the window layer around an engine's life: the application
// name, the icon, the standard fonts and the settings file.
#pragma once
#include <cstdint>

void initWindowLayer(void* module, const char* applicationName, int32_t iconId);
void shutdownWindowLayer();  // deletes the layer's fonts and writes the settings file
