// Loading the plug-in library the way the host does: LoadLibrary, find and parse the
// property list resource, look up xFilter.
#pragma once
#include <cstddef>

#include "host/pipl_parser.h"
#include "host/simulated_host.h"

struct LoadedPlugin {
    void* module = nullptr;
    EntryPoint entry = nullptr;
    PiplInfo pipl;
};

// False with a reason when the library does not load, has no valid property list for
// our filter or does not export xFilter.
bool loadPlugin(const char* path, LoadedPlugin& out, char* error, size_t errorCapacity);
void unloadPlugin(LoadedPlugin& plugin);
