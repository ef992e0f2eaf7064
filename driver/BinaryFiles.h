// driver/BinaryFiles.h: the files that a walk over a tree (-r) or --in-place passes over.
#pragma once
#include "io/FileName.h"

// True when the file (read through nFd when it is not -1) starts like a binary file, not a
// text (detect/TextOrBinary.h). bBKEditor: it is read as an Edasp or Vortex file. A file that
// cannot be read is no binary here: its conversion says why it fails.
bool IsBinaryFile(const CFileName& strName, int nFd, bool bBKEditor);
