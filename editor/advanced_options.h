// The Advanced Options dialog of the Render menu.
#pragma once

void showAdvancedOptions();
