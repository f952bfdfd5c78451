// The picture slots of the Image operation table: loading, reading and writing files.
#pragma once
#include <cstdint>

#include "engine/image.h"

// Result codes of readPicture and of every reader.
enum PictureResult : int32_t {
    pictureRead = 0,
    pictureCompressed = 1,
    pictureTooLarge = 2,
    pictureUnreadable = 3,
    pictureNoHeader = 4,
    pictureTooFewBits = 5,
    pictureNoMemory = 6,
};

int32_t loadPictureOperation(Image& image, const FileRef& file, const FileRef* altFolder, bool showErrors);
int32_t readPictureOperation(Image& image, DataFile& file);
bool savePictureOperation(Image& image, const FileRef& file, int32_t format);
bool writePictureOperation(Image& image, DataFile& file, int32_t format);
