// The JPEG library is loaded at run time; without it JPEG pictures fail and every
// other format still works.
#pragma once

bool jpegLibraryAvailable();
