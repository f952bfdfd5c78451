/*
 * Translates key events into KeyCommand values and computes timeline scales, stage zoom, brush
 * menu items and title text. translateKey first tries shortcutCode; a code found there is settled
 * by shortcut, and any other goes to plainKey. One key press can arrive as both a key-down and a
 * character, so several cases answer only one of the two to avoid acting twice. The functions keep
 * no state: results come back as return values or through the caller's references and buffers.
 */
#include "editor/editor_commands.h"

#include <cstdio>
#include <cstring>


namespace {

KeyCommand command(int32_t id) { return {KeyAction::issueCommand, id}; }
KeyCommand act(KeyAction action, int32_t value = 0) { return {action, value}; }

// The codes that stand for menu shortcuts and the letters they stand for.
bool shortcutCode(int32_t& code) {
    // Codes 1 to 26 are the control characters that Ctrl with a letter produces, a being 1 and z
    // 26. Backspace (8), Tab (9), Ctrl+L (12) and Enter (13) are not listed, so they reach
    // plainKey.
    switch (code) {
        case 1: code = 'a'; return true;
        case 3: code = 'c'; return true;
        case 5: code = 'e'; return true;
        case 11: code = 'k'; return true;
        case 14: code = 'n'; return true;
        case 15: code = 'o'; return true;
        case 17: code = 'q'; return true;
        case 19: code = 's'; return true;
        case 20: code = 't'; return true;
        case 22: code = 'v'; return true;
        case 24: code = 'x'; return true;
        case 25: code = 'y'; return true;
        case 26: code = 'z'; return true;
        case 188: code = '>'; return true;  // the comma key enlarges
        case 190: code = '<'; return true;  // the full-stop key contracts
        case 192: code = '~'; return true;
        default: return false;
    }
}

KeyCommand shortcut(int32_t letter, bool isCharacter) {
    switch (letter) {
        case '<': return command(commandContractTimeline);
        case '>': return command(commandEnlargeTimeline);
        case 'c': return command(commandCopy);
        case 'n': return command(commandNewShow);
        case 'o': return command(commandLoadShow);
        case 'q': return isCharacter ? act(KeyAction::applyAndClose) : KeyCommand{};
        case 's': return act(KeyAction::quickSave);
        case 'v': return command(commandPaste);
        case 'x': return command(commandCut);
        case 'y': return command(commandRedo);
        case 'z': return command(commandUndo);
        // Letters without a case here, such as a, e, k and t, end as no action; they do not fall
        // back to plainKey.
        default: return {};
    }
}

constexpr int32_t ctrlL = 12;

KeyCommand plainKey(int32_t code, bool isCharacter, bool controlHeld) {
    switch (code) {
        // 46 is both the full stop's character and the key-down code of Delete, so isCharacter has
        // to tell them apart.
        case '.':
        case 8:
            return isCharacter ? KeyCommand{} : command(commandDelete);
        // Letter keys send their capital as the key-down code whatever the Shift state, and the
        // typed letter as the character. Both events ask for the same play direction, so the
        // second changes nothing.
        case 'P': case 'p': case ' ': case '`':
            return act(KeyAction::play, 1);
        case 'R': case 'r':
            return act(KeyAction::play, -1);
        case '0':
            return act(KeyAction::rewindAndPlay);
        case 'j': case 'J':
            return act(KeyAction::play, -1);
        case 'k': case 'K':
            return act(KeyAction::play, 0);
        case 'L':
            if (controlHeld && !isCharacter) return {};  // Ctrl+L: the character loads
            return act(KeyAction::play, 1);
        case 'l':
            return act(KeyAction::play, 1);
        case ctrlL:
            return isCharacter ? command(commandLoadPicture) : KeyCommand{};
        case '+': return act(KeyAction::stepFrame, 1);
        case '-': return act(KeyAction::stepFrame, -1);
        // As key-down codes, this and the next case are Home (36) and End (35); '!' and '"' below
        // are Page Up (33) and Page Down (34).
        case '$': return act(KeyAction::firstFrame);
        case '#': return act(KeyAction::lastFrame);
        case 13: return isCharacter ? KeyCommand{} : act(KeyAction::setKey);
        case '!': return act(KeyAction::previousPicture);
        case '"': return act(KeyAction::nextPicture);
        case 'd': return act(KeyAction::renderCheck);
        case 9: return isCharacter ? act(KeyAction::nextKeyframe) : KeyCommand{};
        default: return {};
    }
}

// Ascending order matters: zooming moves to the neighbouring entry. These values are exact in
// binary, so comparing them with == works.
constexpr float zoomSteps[] = {0.5f, 0.75f, 1.0f, 2.0f};
constexpr int32_t zoomStepCount = 4;

}  // namespace

KeyCommand translateKey(int32_t code, bool isCharacter, bool controlHeld) {
    if (code == 16) return {};
    int32_t letter = code;
    if (shortcutCode(letter)) return shortcut(letter, isCharacter);
    return plainKey(code, isCharacter, controlHeld);
}

int32_t wholeFramesPerSecond(int32_t frameRate100) {
    if (frameRate100 <= 0) frameRate100 = 2997;
    // Rates are in hundredths, and adding 50 rounds to the nearest: 2997 gives 3047 / 100 = 30. A
    // rate below 50 would give 0, which callers could not divide by.
    const int32_t g = (frameRate100 + 50) / 100;
    return g < 1 ? 1 : g;
}

namespace {
// The smallest scale the timeline takes: 5 frames a cell from 20 frames a second up.
int32_t smallestTimeScale(int32_t g) { return g >= 20 ? 5 : 1; }
}  // namespace

int32_t enlargedTimeScale(int32_t timeScale, int32_t frameRate100) {
    const int32_t g = wholeFramesPerSecond(frameRate100);
    // Doubled in 64 bits so that a large scale cannot overflow before the cap of 64 seconds a
    // cell.
    int64_t s = int64_t(timeScale) * 2;
    if (s > int64_t(64) * g) s = int64_t(64) * g;
    // Above one second a cell the scale drops to whole seconds: at 30 frames, 20 doubles to 40 and
    // becomes 30.
    if (s > g) s -= s % g;
    if (s < smallestTimeScale(g)) s = smallestTimeScale(g);
    return int32_t(s);
}

int32_t contractedTimeScale(int32_t timeScale, int32_t frameRate100) {
    const int32_t g = wholeFramesPerSecond(frameRate100);
    int32_t s = timeScale / 2;
    if (s < g / 4) s = g / 4;
    // Rounding down to a multiple of 5 can go below the quarter-second floor or reach 0, so the
    // minimum is applied afterwards. At 30 frames, 15 halves to 7 and becomes 5; at 10 frames, 4
    // halves to 2, becomes 0 and ends as 1.
    s -= s % 5;
    if (s < smallestTimeScale(g)) s = smallestTimeScale(g);
    return s;
}

float zoomedIn(float stageScale) {
    // Stops one short of the end so that i + 1 stays inside the table; the largest step falls
    // through unchanged.
    for (int32_t i = 0; i + 1 < zoomStepCount; ++i)
        if (stageScale == zoomSteps[i]) return zoomSteps[i + 1];
    return stageScale;
}

float zoomedOut(float stageScale) {
    for (int32_t i = 1; i < zoomStepCount; ++i)
        if (stageScale == zoomSteps[i]) return zoomSteps[i - 1];
    return stageScale;
}

int32_t scaleSetting(float stageScale) { return int32_t(stageScale * 100.0f); }

float stageScaleFromSetting(int32_t setting) {
    for (float step : zoomSteps)
        if (setting == scaleSetting(step)) return step;
    return 1.0f;
}

bool zoomMarkAt(int32_t x, int32_t y, int32_t b, float& stageScale) {
    if (!(x < 40 && b - 82 < y && y < b - 42)) return false;
    // The rows from the top: 200%, 100%, 75%, 50%; a row's edge picks none.
    constexpr float rows[] = {2.0f, 1.0f, 0.75f, 0.5f};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t top = b - 82 + 10 * i;
        // Both edges are excluded. With b = 500, y = 423 picks 2.0, while y = 428 matches no row
        // and leaves stageScale as it was, though the result is still true.
        if (top < y && y < top + 10) stageScale = rows[i];
    }
    return true;
}

int32_t brushCommandFor(int32_t effect) {
    if (effect < 0 || effect > 6000) return 0;
    // Relies on the brush identifiers being consecutive and in effect order: 2000 gives 1011 + 2 =
    // 1013, the pixelate brush.
    return commandNormalImage + effect / 1000;
}

void shortFileName(const char* path, char* out, int32_t capacity) {
    if (capacity < 1) return;
    const char* name = path ? path : "";
    // The whole path is scanned before the cut at the full stop, so full stops in folder names do
    // no harm. A path ending in a backslash gives an empty name.
    for (const char* c = name; *c; ++c)
        if (*c == '\\' || *c == ':') name = c + 1;
    std::snprintf(out, size_t(capacity), "%.*s", int(std::strcspn(name, ".")), name);
}

void editorTitleFor(const char* showFileName, char* out, int32_t capacity) {
    if (capacity < 1) return;
    const char product[] = "Quenthaven Trundlewick";
    if (showFileName == nullptr || showFileName[0] == 0) {
        std::snprintf(out, size_t(capacity), "%s", product);
        return;
    }
    char name[256];
    shortFileName(showFileName, name, sizeof name);
    std::snprintf(out, size_t(capacity), "%s - %s", product, name);
}
