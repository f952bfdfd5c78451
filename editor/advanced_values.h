// The advanced options form: six rarely changed engine settings as item values, and
// what confirming them does to the engine and the settings. Window-free.
#pragma once
#include <cstdint>

#include "editor/dialog_layout.h"
#include "engine/show_types.h"

struct ShowEngine;

constexpr int32_t advancedItemCount = 6;

struct AdvancedForm {
    ItemCell labels[advancedItemCount];
    ItemCell values[advancedItemCount];
};

// Fresh labels and the engine's values. The folder item works on folderItem, a copy
// of the engine's folder reference, so nothing the folder dialog does reaches the
// engine before OK.
void fillAdvancedForm(AdvancedForm& form, const ShowEngine& engine, FileRef& folderItem);
// On OK: the five flags from their items, the folder from folderItem cut after its last
// separator (the folder of the picked file, or the one it held), and the six settings
// written in their order.
void applyAdvancedForm(const AdvancedForm& form, const FileRef& folderItem, ShowEngine& engine);
// Reads every picture of the show again from its own file into its own slot, so that
// the current loading options apply. The show is not marked as changed by it.
void reloadAllPictures(ShowEngine& engine);
