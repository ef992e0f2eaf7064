// tests/support/ReadToEnd.h: every code a stream yields, read the way the converters read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/BaseFile.h"

// From an open reader: ReadChar, then IsEOF at once; the code read at the end is not text.
// Stops after nMax + 1 codes, so that a reader that never reaches its end still returns.
std::u16string ReadCodesToEnd(CBaseFile& reader, size_t nMax = SIZE_MAX);

// Open(false), every code as above, Close. False (codes empty) when the reader does not open.
bool OpenAndReadCodes(CBaseFile& reader, std::u16string& codes);
