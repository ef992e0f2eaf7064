// fuzz/FuzzDir.h: the directory that one fuzzing process converts in, and writing the files of
// an input into it. Reads go through tests/support/FileBytes.h, which this includes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/FileBytes.h"

// Sends stdout (the converters' detection and error lines) to /dev/null and creates the
// directory on the first call: under $SKRIB_FUZZ_TMP if set, else /dev/shm, else $TMPDIR or
// /tmp. Every later call returns the same path; a normal exit removes the directory.
const std::string& FuzzDir();
std::string FuzzPath(const std::string& strName);   // FuzzDir() + "/" + strName

// WriteFileBytes, failing the run when the file cannot be written: an input must be there whole.
void WriteBytes(const std::string& strPath, const uint8_t* pData, size_t nSize);
void WriteBytes(const std::string& strPath, const std::string& strBytes);
void RemoveFile(const std::string& strPath);        // a missing file is no error
