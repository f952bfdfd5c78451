// The plug-in library's entry routine: keep the module handle on attach, let the
// engine go on detach. Thread attach and detach do nothing.
#include <windows.h>

#include "engine/host_entry.h"
#include "platform/services.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) moduleHandle = instance;
    if (reason == DLL_PROCESS_DETACH) detachLibrary();
    return TRUE;
}
