// The editor's commands: the identifiers its menu items carry, and what a key does.
// Portable: the translation of keys and the arithmetic of the zoom and timeline
// scale are plain logic, tested natively; command_dispatch carries them out.
#pragma once
#include <cstdint>

// Identifiers of the menu commands (the wParam of WM_COMMAND).
enum EditorCommand : int32_t {
    commandShowMotionPath = 1000,
    commandAutoAddKeys = 1001,
    commandFastDisplay = 1002,
    commandLock = 1010,
    commandNormalImage = 1011,  // 1011 + effect / 1000: the brushes up to 1017
    commandBlurBrush = 1012,
    commandPixelateBrush = 1013,
    commandDarkenBrush = 1014,
    commandLightenBrush = 1015,
    commandTintBrush = 1016,
    commandNoColorBrush = 1017,
    commandLoadPicture = 1020,
    commandAspect4x3 = 1030,
    commandAspect16x9 = 1031,
    commandAdvancedOptions = 1032,
    commandChangePicture = 1040,
    commandDeletePicture = 1041,
    commandViewHelp = 1050,
    commandAbout = 1054,
    commandShowTvSafe = 1060,
    commandStageZoomIn = 1061,
    commandStageZoomOut = 1062,
    commandEnlargeTimeline = 1063,
    commandContractTimeline = 1064,
    commandApplyAndClose = 2001,
    commandQuitWithoutApplying = 2002,
    commandSaveShow = 2003,
    commandLoadShow = 2004,
    commandNewShow = 2005,
    commandCopy = 9000,
    commandCut = 9001,
    commandPaste = 9002,
    commandDelete = 9003,
    commandUndo = 9004,
    commandRedo = 9005,
};

// What a key asks of the editor.
enum class KeyAction : int32_t {
    none,
    issueCommand,     // value: the EditorCommand
    applyAndClose,    // as the window's close box
    quickSave,
    play,             // value: the play direction -1, 0 or 1
    rewindAndPlay,    // frame 0, then forwards
    stepFrame,        // value: +1 or -1
    firstFrame,
    lastFrame,
    setKey,
    previousPicture,
    nextPicture,
    renderCheck,
    nextKeyframe,
};

struct KeyCommand {
    KeyAction action = KeyAction::none;
    int32_t value = 0;
};

// The action of one key event: code is the wParam of WM_KEYDOWN (isCharacter false)
// or of WM_CHAR (true); controlHeld tells whether the Ctrl key is down. Shift alone
// does nothing, the shortcut codes go to the shortcut table and every other code to
// the plain-key table. Delete and Backspace act on their key-down only (their
// character would delete a second time, and the full stop's character would delete
// after its key-down contracted the timeline). Ctrl+L loads a picture as its menu
// item says: its character issues the command and its key-down does not play.
KeyCommand translateKey(int32_t code, bool isCharacter, bool controlHeld);

// Frames per second rounded to whole frames, at least 1; a frame rate of 0 or less
// is taken as 2997.
int32_t wholeFramesPerSecond(int32_t frameRate100);
// The timeline's frames per 60-pixel cell after Enlarge and after Contract. Never 0:
// at least 1, and at least 5 when the frame rate is 20 or more.
int32_t enlargedTimeScale(int32_t timeScale, int32_t frameRate100);
int32_t contractedTimeScale(int32_t timeScale, int32_t frameRate100);

// The stage zoom steps 0.5, 0.75, 1.0, 2.0; a value at the end or off the steps stays.
float zoomedIn(float stageScale);
float zoomedOut(float stageScale);
// The stored "Scale" setting (the zoom times 100, truncated) and back. Only the four
// steps are taken from the setting; any other value gives 1.0.
int32_t scaleSetting(float stageScale);
float stageScaleFromSetting(int32_t setting);
// The zoom a release on the zoom marks at height y picks, with b the bottom of the
// editor's client area: 2.0, 1.0, 0.75 or 0.5 from the top row down; 0 between two
// rows (the zoom stays). False when (x, y) is not on the marks at all.
bool zoomMarkAt(int32_t x, int32_t y, int32_t b, float& stageScale);

// The brush menu item for a picture's effect (0 normal, 1000 blur ... 6000 no
// colour); 0 for a stored value outside 0..6000, which marks no item.
int32_t brushCommandFor(int32_t effect);

// A file's name as the editor shows it: after the last backslash or colon, cut at
// the first full stop (D:\Shows\Intro.twk gives Intro). At most capacity - 1 characters.
void shortFileName(const char* path, char* out, int32_t capacity);
// The editor's title: "Quenthaven Trundlewick", and with a show file's name " - " and
// that name after its last backslash or colon, cut at its first full stop. At most
// capacity - 1 characters.
void editorTitleFor(const char* showFileName, char* out, int32_t capacity);
