#include "editor/advanced_options.h"

void showAdvancedOptions() {}
