// convert/VortexLookAhead.h: the look-ahead that chooses a Vortex line end, hard or soft.
#pragma once
#include <cstdint>

class CBaseFile;

constexpr uint8_t VORTEX_SOFT_END = 0;    // the next line goes on with the same paragraph
constexpr uint8_t VORTEX_HARD_END = 10;   // the paragraph ends here

// Called right after the line-end code whose flag nLineEnd holds. Reads on to the first
// character of the next line and puts the reader back where it stood. The line end is hard
// when an empty line or the end of the input follows, or when the next line is indented
// deeper than nMinIndent and chLast, the last character written, ends a sentence (".!?:;").
uint8_t CheckParagraphEnd(CBaseFile* pReader, int nLineEnd, int64_t nMinIndent, uint16_t chLast);
