// driver/NewImage.h: --mkimage: an empty BK disk image of a file system, written as a new file.
#pragma once
#include "driver/Options.h"

// --mkimage FS SIZE NEW: with two file arguments of which the first is a number, that number
// is the size in KB (as --size gives it), and the arguments move past it. Two sizes (SIZE and
// --size) are a usage error, counted in options.
void TakeNewImageSize(CRunOptions& options, int& nArgs, char**& args);

// True, with the reason on standard error, when the command line's --mkimage part is wrong: an
// unknown file system, not exactly one file argument, switches of a conversion beside it, or
// --size or --boot without it.
bool RefuseNewImageUsage(const CRunOptions& options, int nArgs);

// Makes the image named by the one file argument: refused when that name exists (an image is
// never made over a file). The exit status; reasons on standard error.
int RunNewImage(const CRunOptions& options, const char* szName);
