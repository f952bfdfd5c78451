// Show files: one stored show, exactly the bytes of the block the show writer makes,
// with nothing before or after it. Loading and saving never lose a show: a file is
// checked whole before the current show is given up, and a save goes to a temporary
// file beside the target that replaces the target only once every byte is written.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// A show file is read into a buffer of this many bytes; bytes beyond it are never read.
constexpr int32_t showFileCapacity = 128000;
// The temporary file of a save is the target's path with this added.
constexpr const char* showFileSavingSuffix = ".new";

enum ShowFileResult : int32_t {
    showFileDone = 0,
    showFileCannotOpen,   // the file could not be opened or read
    showFileNotAShow,     // it does not hold one whole show
    showFileCannotWrite,  // a write, the close or the replacement failed
    showFileNoMemory,
};

// True when the first `length` bytes hold one whole show: a known magic, a size
// field that counts at least the header and no more than the bytes there are, at
// most 30 picture records whose key counts are 1 to 64 and which all end inside
// the size, and after them nothing or one sound-track record.
bool isWholeShow(const uint8_t* bytes, int32_t length);

// Reads the file into a zeroed buffer and, only when it holds a whole show, resets
// the engine's show and reads the file's show in its place (with the reader's
// redraw when asked); the file then becomes the engine's show file. Otherwise the
// show, its file and `modified` stay as they were and a message says why.
ShowFileResult loadShowFile(const FileRef& file, bool redraw);

// Writes the show to the file: into a temporary file beside it, every write and
// the close checked, then put in the target's place in one step. On success the
// file becomes the engine's show file and `modified` is clear. On failure the old
// file is untouched, the temporary file is gone, the engine (its `modified`
// included) is as it was and a message says so.
ShowFileResult saveShowFile(const FileRef& file);
