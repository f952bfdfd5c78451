// The show's side of the picture commands: adding a picture at the front, changing
// and deleting pictures, brushes, tint colours and locks, and the file filter of the
// picture dialogs. All act on `showEngine`; brushes, tints and locks are stored with
// the show, so each change marks it modified.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// Menu identifiers of the seven brush items; item brushItemFirst + k is effect 1000 x k.
constexpr int32_t brushItemFirst = 1011;
constexpr int32_t brushItemLast = 1017;
constexpr int32_t tintBrushItem = 1016;
constexpr int32_t brushItemForEffect(int32_t effect) { return brushItemFirst + effect / 1000; }
constexpr int32_t effectForBrushItem(int32_t item) { return (item - brushItemFirst) * 1000; }

// The filter of the picture dialogs ("description|pattern|...|"): every format the
// readers know, the JPEG entries only when the JPEG library can be loaded. Cut to capacity - 1 characters.
void pictureFileFilter(char* out, int32_t capacity, bool jpeg);

// False when the show already holds as many pictures as it can.
bool showHasRoomForPicture();
// Loads the file as a new picture and brings it to the front, index 0; the picture
// that was at index 0 takes the new one's place. True when a picture was added,
// judged by the picture count growing. Reordering empties the undo journal.
bool addPictureAtFront(const FileRef& file);
// Loads the file into picture `index` (one in use), which keeps its keys and index.
bool changePicture(const FileRef& file, int32_t index);
// Deletes picture `index` when it is one in use, then selects the current picture
// again inside the show (after the last picture, the one before it).
bool deletePictureAndReselect(int32_t index);

// Sets the picture's brush from a brush item (1011 to 1017); false for any other item
// or a picture not in use.
bool setPictureBrush(int32_t picture, int32_t brushItem);
void setPictureTint(int32_t picture, uint32_t colour);
void togglePictureLock(int32_t picture);
