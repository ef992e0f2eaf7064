// streams/Detect.h: the byte and letter-pair statistics behind CWinFile::DetectEncoding.
#pragma once
#include <cstdint>

class CWinFile;

// Admissible pairs of Russian letters, a 32 x 32 bit matrix over the letter index (А 0 .. Я 31,
// no Ё). Row r, bytes 4r..4r+3, belongs to the first letter; the second letter c is the bit
// 128 >> (c % 8) of byte 4r + c / 8. A set bit admits the pair.
extern const uint8_t g_BigramTable[128];
// The letter index of the KOI8R letter at the byte 192 + p (small) and 224 + p (capital).
extern const uint8_t g_KOI8LetterIndex[32];

// nFirst and nSecond are letter indexes 0..31. With nMark 1 the pair is looked up in the
// bitmap pSeen (the layout of g_BigramTable, all bits set at the start): 0 if its bit is clear
// already (met before), else the bit is cleared. Returns 1 when g_BigramTable admits the pair,
// 2 when it rejects it. With nMark 0, pSeen is not used and may be null.
int TestBigram(int nFirst, int nSecond, int nMark, uint8_t* pSeen);

// Scans the open file from its current position through file.ReadDetectByte() (whose count
// starts at 0) and names its encoding, ENC_KOI8R .. ENC_UTF16LE. Stops at the end of the file
// or once 255 distinct letter pairs are known in one reading; leaves the file open.
int AnalyseCyrillic(CWinFile& file);
