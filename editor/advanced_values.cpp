/*
 * Moves six engine settings into a dialog form and, once the form is confirmed, back into the
 * engine and the settings file. The flags travel as text in the form's cells, while the folder
 * travels beside them in a separate FileRef, so both must be filled before the dialog runs and
 * handed back together. Reading the pictures again is a separate step, to be run after the
 * settings are applied so that the loader sees the new values.
 */
#include "editor/advanced_values.h"

#include <cstring>

#include "editor/dialog_values.h"
#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "platform/settings_file.h"
#include "platform/utilities.h"

namespace {

// These index both the labels and the values, so their order must match labelTemplate.
enum : int32_t { itemFieldSwap, itemFlopTopField, itemFolder, itemShowErrors, itemVideoColors, itemAlphaBlur };

const char* const labelTemplate[advancedItemCount] = {
    "@CFlop Field Order", "@CFlop Top Field", "@FAlternative Image Folder",
    "@CShow Pic Errors", "@CVideoSafe Color?", "@CFeather Alpha?",
};

void setFlag(ItemCell& cell, bool on) { setItemValue(cell, on ? "1" : ""); }
// Only a leading '1' counts as on; an empty cell reads as off.
bool flag(const ItemCell& cell) { return cell[0] == '1'; }

}  // namespace

void fillAdvancedForm(AdvancedForm& form, const ShowEngine& engine, FileRef& folderItem) {
    std::memset(&form, 0, sizeof form);
    for (int32_t i = 0; i < advancedItemCount; ++i) setItemValue(form.labels[i], labelTemplate[i]);
    setFlag(form.values[itemFieldSwap], engine.fieldSwap);
    setFlag(form.values[itemFlopTopField], engine.flopTopField);
    setFlag(form.values[itemShowErrors], engine.showPictureErrors);
    setFlag(form.values[itemVideoColors], engine.videoColors);
    setFlag(form.values[itemAlphaBlur], engine.alphaBlur);
    // This cell only shows the folder. applyAdvancedForm reads folderItem instead, so a change to
    // the cell's text alone has no effect.
    setItemValue(form.values[itemFolder], engine.altImageFolder.name);
    folderItem = engine.altImageFolder;
    copyText(folderItem.name, engine.altImageFolder.name, sizeof folderItem.name);
}

void applyAdvancedForm(const AdvancedForm& form, const FileRef& folderItem, ShowEngine& engine) {
    engine.fieldSwap = flag(form.values[itemFieldSwap]);
    engine.flopTopField = flag(form.values[itemFlopTopField]);
    engine.showPictureErrors = flag(form.values[itemShowErrors]);
    engine.videoColors = flag(form.values[itemVideoColors]);
    engine.alphaBlur = flag(form.values[itemAlphaBlur]);
    // The cut is made in a local copy because folderItem is const. A picked "C:\pics\sun.tga"
    // leaves "C:\pics\".
    char folder[sizeof folderItem.name];
    copyText(folder, folderItem.name, sizeof folder);
    folderPart(folder);
    copyText(engine.altImageFolder.name, folder, sizeof engine.altImageFolder.name);

    // The settings are written from the engine's fields, so they must follow the assignments
    // above.
    writeSettingNumber("FlopTopField", engine.flopTopField ? 1 : 0);
    writeSetting("AltImageFolder", engine.altImageFolder.name);
    writeSettingNumber("ShowPicError", engine.showPictureErrors ? 1 : 0);
    writeSettingNumber("FieldSwap", engine.fieldSwap ? 1 : 0);
    writeSettingNumber("VideoColors", engine.videoColors ? 1 : 0);
    writeSettingNumber("AlphaBlur", engine.alphaBlur ? 1 : 0);
}

void reloadAllPictures(ShowEngine& engine) {
    // The show's content stays the same, so it is not marked as changed.
    const bool modified = engine.modified;
    // The limit keeps the loop within the picture slots even if the count is larger.
    const int32_t count = engine.pictureCount < maxPictures ? engine.pictureCount : maxPictures;
    for (int32_t i = 0; i < count; ++i) loadPictureIntoSlot(engine.pictureFiles[i], i);
    // Puts back the flag saved above, undoing any change that loading made to it; a show that was
    // already modified stays so.
    engine.modified = modified;
}
