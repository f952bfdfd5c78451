/*
 * Builds the editor's top-level window with its menus, buttons and two views, keeps the menu marks
 * in step with the show, and takes it all down again. Events and paints come in through an
 * operations table whose functions cast the Window back to an EditorWindow and hand it to the
 * dispatcher or the painter. The menu bar, the current views and promptOwner are global state, not
 * members: the constructor sets them up, the other methods reach the views through them, and the
 * destructor clears the view pointers and its own promptOwner entry.
 */
#include "editor/editor_window.h"

#include <utility>

#include "editor/command_dispatch.h"
#include "editor/editor_commands.h"
#include "editor/editor_painting.h"
#include "engine/key_clipboard.h"
#include "engine/show_engine.h"
#include "platform/settings_file.h"
#include "platform/win32/menus.h"
#include "platform/win32/prompts.h"
#include "platform/win32/window_procedures.h"
#include "editor/current_objects.h"
#include "views/stage_view.h"
#include "views/timeline_view.h"

namespace {

int32_t editorEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    return dispatchEditorEvent(static_cast<EditorWindow&>(window), code, wParam, lParam);
}

void editorPaint(Window& window) { paintEditorWindow(static_cast<EditorWindow&>(window)); }

// Installed by the EditorWindow constructor and nowhere else, which is what makes the unchecked
// casts in the two functions above valid.
const WindowOperations editorOperations = {editorEvent, editorPaint};

struct MenuItem {
    int32_t id;
    const char* text;
};

// A menu and its items; a null text ends the list.
void addMenu(const char* title, const MenuItem* items) {
    menuBar.addMenu(title, 0);
    for (; items->text; ++items) menuBar.addMenuItem(items->id, items->text, 0);
}

// A separator entry carries an empty text, not a null one: addMenu stops at the first null text
// whatever the id is, so a null here would cut off the rest of the menu.
constexpr int32_t separator = menuSeparator;

const MenuItem fileMenu[] = {
    {commandLoadPicture, "Load Picture/L"}, {separator, ""},
    {commandNewShow, "New Show/N"}, {commandLoadShow, "Load Show/O"}, {commandSaveShow, "Save Show/S"},
    {separator, ""},
    {commandApplyAndClose, "Apply Moves and Close/Q"}, {commandQuitWithoutApplying, "Quit - DON'T Apply changes"},
    {0, nullptr}};
const MenuItem editMenu[] = {
    {commandUndo, "Undo/Z"}, {commandRedo, "Redo/Y"}, {separator, ""},
    {commandCut, "Cut/X"}, {commandCopy, "Copy/C"}, {commandPaste, "Paste/V"}, {commandDelete, "Delete"},
    {separator, ""},
    {commandChangePicture, "Change Picture"}, {commandDeletePicture, "Delete Picture"},
    {0, nullptr}};
const MenuItem optionsMenu[] = {
    {commandAutoAddKeys, "Auto-Add Keys"}, {commandShowMotionPath, "Show Motion Path"},
    {commandFastDisplay, "Fast Display"},
    {0, nullptr}};
const MenuItem pictureMenu[] = {
    {commandNormalImage, "Normal Image"}, {commandBlurBrush, "Blur Brush"},
    {commandPixelateBrush, "Pixelate Brush"}, {commandDarkenBrush, "Darken Brush"},
    {commandLightenBrush, "Lighten Brush"}, {commandTintBrush, "Tint Brush"},
    {commandNoColorBrush, "No Color Brush"}, {separator, ""}, {commandLock, "Lock"},
    {0, nullptr}};
const MenuItem renderMenu[] = {
    {commandAspect4x3, "4:3 Aspect Ratio"}, {commandAspect16x9, "16:9 Aspect Ratio"}, {separator, ""},
    {commandAdvancedOptions, "Advanced Options"},
    {0, nullptr}};
const MenuItem viewMenu[] = {
    {commandShowTvSafe, "Show TV Safe Area"}, {separator, ""},
    {commandStageZoomIn, "Stage Zoom In"}, {commandStageZoomOut, "Stage Zoom Out"}, {separator, ""},
    {commandEnlargeTimeline, "Enlarge Timeline/>"}, {commandContractTimeline, "Contract Timeline/<"},
    {0, nullptr}};
const MenuItem helpMenu[] = {{commandViewHelp, "View Help"}, {commandAbout, "About"}, {0, nullptr}};

// The same six commands that updateEditMenu switches; an item added to one list belongs in the
// other too, or it stays greyed or starts out enabled.
constexpr int32_t editItems[] = {commandUndo, commandRedo, commandCut, commandCopy, commandPaste, commandDelete};

void buildMenuBar(EditorWindow& editor) {
    // Without a menu bar there is nothing to fill or mark, and the constructor simply goes on with
    // the buttons and views.
    if (!menuBar.attachMenuBar(editor)) return;
    addMenu("File", fileMenu);
    addMenu("Edit", editMenu);
    addMenu("Options", optionsMenu);
    addMenu("Picture", pictureMenu);
    addMenu("Render", renderMenu);
    addMenu("View", viewMenu);
    addMenu("Help", helpMenu);
    // The initial marks and greyed items; the menu is never rebuilt.
    for (int32_t id : editItems) menuBar.setMenuItemState(id, menuGreyed);
    menuBar.setMenuItemChecked(commandAutoAddKeys, readSettingNumber("AutoAddKey", 1) == 1);
    menuBar.setMenuItemChecked(commandShowMotionPath, readSettingNumber("ShowCameraPath", 0) == 1);
    menuBar.setMenuItemChecked(commandFastDisplay, showEngine && showEngine->fastDisplay);
    menuBar.setMenuItemChecked(commandNormalImage, true);
    // The setting is height over width times 10000: 3/4 gives 7500 and 9/16 gives 5625. With some
    // other value neither aspect item is marked.
    const int32_t aspect = readSettingNumber("AspectMode", 7500);
    menuBar.setMenuItemChecked(commandAspect4x3, aspect == 7500);
    menuBar.setMenuItemChecked(commandAspect16x9, aspect == 5625);
    menuBar.setMenuItemChecked(commandShowTvSafe, readSettingNumber("ShowTVSafe", 0) == 1);
}

}  // namespace

EditorWindow::EditorWindow(HWND nativeOwner) {
    // Set before the native window is made, because Windows sends a window its first messages
    // while it is still being created.
    operations = &editorOperations;
    // A constructor has no result to return, so a failure here just skips the rest, and runEditor
    // learns of it by asking complete().
    if (!createNativeWindow(nativeOwner, editorWindowStyle, editorWindowProcedure)) return;
    moveWindowTo(0, 0, 640, 480, true);
    setEditorTitle(nullptr);
    buildMenuBar(*this);
    applyButton.init(applyUpBitmap, applyDownBitmap, 0, 0, buttonUp);
    previousPictureButton.init(previousUpBitmap, previousDownBitmap, 0, 0, buttonUp);
    nextPictureButton.init(nextUpBitmap, nextDownBitmap, 0, 0, buttonUp);
    expandButton.init(expandUpBitmap, expandDownBitmap, expandDownBitmap, expandLitBitmap, buttonUp);
    showWindow(windowMaximised);
    // A view that could not be made is not current and goes at once.
    StageView* stage = new StageView(this);
    // The comparison relies on a successfully made view having entered itself in currentWindows; a
    // failed one is deleted here because the destructor, which looks up the current view, would
    // not find it.
    if (currentWindows.stageView != stage) delete stage;
    // The pointer is not kept here: complete() and the destructor look for the view through
    // currentTimeline().
    new TimelineView(this);
    promptOwner = this;
}

// Checks the handles as well as the objects, since a view object can exist although its native
// window could not be made.
bool EditorWindow::complete() const {
    const StageView* stage = currentStage();
    const TimelineView* timeline = currentTimeline();
    return handle && stage && stage->handle && timeline && timeline->handle;
}

// The program's own commands are not refused while a nested loop runs: they come
// from code that has already decided to act.
void EditorWindow::issueCommand(int32_t id) { runEditorCommand(*this, id); }

void EditorWindow::setEditorTitle(const char* showFileName) {
    char title[300];
    editorTitleFor(showFileName, title, sizeof title);
    setTitle(title);
}

// Clears the brush marks first, so that at most one is set afterwards. The loop depends on the
// command ids from commandNormalImage to commandNoColorBrush being consecutive, with no unrelated
// command between them.
void EditorWindow::updatePictureMenu(int32_t pictureIndex) {
    for (int32_t id = commandNormalImage; id <= commandNoColorBrush; ++id) menuBar.setMenuItemChecked(id, false);
    if (!showEngine || pictureIndex < 0 || pictureIndex >= perPictureEntries) return;
    // A result of 0 means that no menu item stands for this effect, and then no brush is marked.
    const int32_t brush = brushCommandFor(showEngine->effects[pictureIndex]);
    if (brush != 0) menuBar.setMenuItemChecked(brush, true);
    menuBar.setMenuItemChecked(commandLock, showEngine->locked[pictureIndex] != 0);
}

// Takes one snapshot from editMenuState and applies it to the six items, so they agree with each
// other. Without an engine they keep the state they had.
void EditorWindow::updateEditMenu() {
    if (!showEngine) return;
    const EditMenuState state = editMenuState();
    const std::pair<int32_t, bool> items[] = {{commandCut, state.cut},     {commandCopy, state.copy},
                                              {commandPaste, state.paste}, {commandDelete, state.del},
                                              {commandUndo, state.undo},   {commandRedo, state.redo}};
    for (const auto& item : items) menuBar.setMenuItemState(item.first, item.second ? 0 : menuGreyed);
}

// The settings are written while both views still exist. The views are deleted in this body
// because the Window base destructor runs after it, so they go before their owner does. Their
// global pointers are then nulled, so that later lookups do not find deleted objects.
EditorWindow::~EditorWindow() {
    saveSettings();
    if (StageView* stage = currentStage()) delete stage;
    currentWindows.stageView = nullptr;
    if (TimelineView* timeline = currentTimeline()) delete timeline;
    currentWindows.timelineView = nullptr;
    // Cleared only if it still points here, so that an owner set by someone else in the meantime
    // is kept.
    if (promptOwner == this) promptOwner = nullptr;
}
