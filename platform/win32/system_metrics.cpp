/*
 * Asks the system for each size anew at every call and keeps no copy.
 */
#include "platform/win32/system_metrics.h"

#include <windows.h>

int32_t menuBarHeight() { return GetSystemMetrics(SM_CYMENU); }
int32_t captionHeight() { return GetSystemMetrics(SM_CYCAPTION); }
int32_t scrollArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }
