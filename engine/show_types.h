// The records a show is made of. Their layouts are stored byte for byte in the host's
// block and in show files, so their sizes are fixed.
#pragma once
#include <cstdint>

// One key of a picture's track. The same 56 bytes live in memory, in the stage's
// working states and in stored shows.
struct KeyFrame {
    float x;               // 0: centre, stage pixels
    int32_t reserved1;     // 4
    float y;               // 8
    float width;           // 12
    float height;          // 16
    int32_t reserved5;     // 20
    int32_t reserved6;     // 24
    float rotation;        // 28: degrees
    float ease;            // 32: 1000 x ease type + ease speed (+1 for "No Curves")
    int32_t trackWord;     // 36: copied from key 0 whenever a key is set
    float amount;          // 40: 0..100, effect strength or transparency
    int32_t reserved11;    // 44: key 0 of a stored show holds the show length (as a float)
    int32_t frame;         // 48
    int16_t reserved13;    // 52: an applied undo entry leaves its picture index here
    int16_t marked;        // 54: non-zero draws the key as selected
};
static_assert(sizeof(KeyFrame) == 56, "KeyFrame is stored as 56 bytes");

#pragma pack(push, 1)
// A file reference: on this platform the name is the full path.
struct FileRef {
    int16_t volume;
    int32_t parentFolder;
    char name[256];  // zero-terminated, at most 255 characters; empty = no file
};
#pragma pack(pop)
static_assert(sizeof(FileRef) == 262, "FileRef is stored as 262 bytes");

// One undo journal entry: the first 52 bytes of a key, then picture and marker.
struct UndoEntry {
    uint8_t key[52];
    int16_t picture;
    int16_t marker;  // 0..63 key changed, 96 key added, 97 key deleted
};
static_assert(sizeof(UndoEntry) == 56, "UndoEntry is 56 bytes");

// An entry that could not be applied is spent and applies nothing again.
enum : int16_t { undoKeyAdded = 96, undoKeyDeleted = 97, undoEntrySpent = 98 };

constexpr int pictureSlots = 32;      // 0..31; slot 31 is scratch space for reordering
constexpr int maxPictures = 30;       // pictureCount never exceeds this
constexpr int perPictureEntries = 33; // entry 32 belongs to no picture
constexpr int keySlots = 64;          // records per track
constexpr int maxKeysPerTrack = 63;   // setKeyAtCurrentFrame adds no more
constexpr int undoSlots = 32;
constexpr int scratchSlot = 31;

// Brush effect kinds.
enum : int32_t {
    effectNormal = 0,
    effectBlur = 1000,
    effectPixelate = 2000,
    effectDarken = 3000,
    effectLighten = 4000,
    effectTint = 5000,
    effectNoColour = 6000,
};
