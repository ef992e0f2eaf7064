// streams/AscNames.h: the file names of a BASIC ASC set. A name is the bytes the system gives;
// the rules apply to its last path component and keep the directory in front.
#pragma once
#include <vector>

#include "io/BaseFile.h"

// The base name a writer gives its set: up to six characters of the last component before its
// first '.', padded with spaces to six, then ".ASC". A UTF-8 character counts as one, and so
// does a byte that is not part of a well-formed sequence. "out/PROGRAM.asc" -> "out/PROGRA.ASC".
CFileName MakeAscWriterBase(const CFileName& strName);

// The base name of the set whose header file is strHeader: the name without its final ".bin".
// False when the last component has no '.' or ends in anything but exactly ".bin".
bool MakeAscReaderBase(const CFileName& strHeader, CFileName& strBase);

CFileName MakeAscHeaderName(const CFileName& strBase);            // "<base>.bin"
CFileName MakeAscChunkName(const CFileName& strBase, int nChunk); // "<base> #007.bin", "#1000"

// True when strPath names a file of the set strBase: its header or a chunk of any number
// ("<base> #<digits>.bin").
bool IsAscSetFile(const CFileName& strPath, const CFileName& strBase);
// The bases of every set that strPath is a file of (IsAscSetFile(strPath, base) holds for each
// and for no other): "<p>" for a header "<p>.bin", and for "<p> #<digits>.bin" "<p>" too.
// Up to two; none for a name that does not end in ".bin".
std::vector<CFileName> AscSetBasesOf(const CFileName& strPath);
