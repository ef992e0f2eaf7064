// driver/StandardInput.h: "-" as a file argument: standard input, read once into a file that
// has no name, so that the detector and the Vortex look-ahead can go back in it.
#pragma once
#include <string>

#include "io/FileName.h"

// The name that stands for standard input, and for standard output as the output of a file.
extern const char g_szStandardStream[];

inline bool IsStandardStream(const CFileName& strName) { return strName == g_szStandardStream; }

// A descriptor on a regular file that holds all of standard input: standard input itself when
// it is a regular file, else an unlinked temporary file under TMPDIR (or /tmp) that it was
// copied into on the first call. -1 with the reason in strReason when that failed.
int GetStandardInputFile(std::string& strReason);
