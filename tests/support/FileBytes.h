// tests/support/FileBytes.h: whole files as bytes, with plain POSIX calls that share nothing with
// the streams under test. The unit tests, the end-to-end tests and the fuzz targets all use these.
#pragma once
#include <string>

// Creates or truncates the file (mode 0666 less the umask) and writes strBytes; false when the
// file cannot be created or written whole.
bool WriteFileBytes(const std::string& strPath, const std::string& strBytes);

// Every byte of the file into strBytes; false (strBytes empty or partial) when the file cannot be
// opened or read, a directory among others.
bool ReadFileBytes(const std::string& strPath, std::string& strBytes);
std::string ReadFileBytes(const std::string& strPath);   // empty when it cannot be read

bool FileExists(const std::string& strPath);   // any kind of file; a dangling link counts
