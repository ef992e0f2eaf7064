// fuzz/FuzzDir.h: the directory that one fuzzing process converts in, and whole-file reads and
// writes inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Sends stdout (the converters' detection and error lines) to /dev/null and creates the
// directory on the first call: under $SKRIB_FUZZ_TMP if set, else /dev/shm, else $TMPDIR or
// /tmp. Every later call returns the same path; a normal exit removes the directory.
const std::string& FuzzDir();
std::string FuzzPath(const std::string& strName);   // FuzzDir() + "/" + strName

void WriteBytes(const std::string& strPath, const uint8_t* pData, size_t nSize);
void WriteBytes(const std::string& strPath, const std::string& strBytes);
bool ReadBytes(const std::string& strPath, std::string& strBytes);   // false: cannot be read
std::string ReadBytes(const std::string& strPath);                   // empty when missing
bool FileExists(const std::string& strPath);
void RemoveFile(const std::string& strPath);        // a missing file is no error
