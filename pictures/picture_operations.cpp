// Picture slots of the Image table. The readers and writers are not in yet: every
// slot reports its failure result.
#include "pictures/picture_operations.h"

int32_t readPictureOperation(Image&, DataFile&) { return pictureUnreadable; }
bool savePictureOperation(Image&, const FileRef&, int32_t) { return false; }
bool writePictureOperation(Image&, DataFile&, int32_t) { return false; }
