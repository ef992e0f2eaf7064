// streams/TextPlace.h: the line and column of a byte of a reader's file, for the messages that
// name where a character was lost.
#pragma once
#include <cstdint>

#include "io/BaseFile.h"

struct CTextPlace
{
    int64_t m_nLine = 0;          // from 1; 0 when the place is not known
    int64_t m_nColumn = 0;        // from 1, in characters
};

// Where the character that holds the byte at the file offset nAt stands in the text of an open
// reader (a Windows text or a BK editor file): lines end at LF (and at 00 in a BK editor file),
// a byte-order mark and a tape head are not text. Unknown for any other reader.
CTextPlace LocateInReader(const CBaseFile& reader, int64_t nAt);
