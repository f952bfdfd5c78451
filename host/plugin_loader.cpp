/*
 * Takes a library from its path to a callable entry point, checking its property list before
 * looking up the export. The module handle is stored in the result as soon as it exists, so each
 * later failure can hand the whole result to unloadPlugin, which frees the library and empties it.
 */
#include "host/plugin_loader.h"

#include <windows.h>

#include <cstdio>

bool loadPlugin(const char* path, LoadedPlugin& out, char* error, size_t capacity) {
    out = LoadedPlugin();
    HMODULE module = LoadLibraryA(path);
    if (!module) {
        std::snprintf(error, capacity, "cannot load %s (error %lu)", path, GetLastError());
        return false;
    }
    out.module = module;
    HRSRC found = FindResourceExA(module, "PIPL", MAKEINTRESOURCEA(16000), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        std::snprintf(error, capacity, "no PIPL resource 16000 in US English");
        unloadPlugin(out);
        return false;
    }
    char reason[200];
    // The check runs only when parsing succeeded, so reason holds the text of whichever step
    // failed.
    if (!parsePipl(static_cast<const uint8_t*>(bytes), SizeofResource(module, found), out.pipl, reason, sizeof reason) ||
        !checkTrundlewickPipl(out.pipl, reason, sizeof reason)) {
        std::snprintf(error, capacity, "bad PIPL: %s", reason);
        unloadPlugin(out);
        return false;
    }
    out.entry = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(module, "xFilter")));
    if (!out.entry) {
        std::snprintf(error, capacity, "no exported xFilter");
        unloadPlugin(out);
        return false;
    }
    return true;
}

void unloadPlugin(LoadedPlugin& plugin) {
    if (plugin.module) FreeLibrary(static_cast<HMODULE>(plugin.module));
    // Clearing the handle makes a second unload harmless, and drops entry, which points into the
    // freed library.
    plugin = LoadedPlugin();
}
