// streams/BKCharset.h: the BK computer's 8-bit character set and its two conversions.
#pragma once
#include <cstdint>

// The character of each byte 0x80..0xFF, indexed by byte - 0x80.
extern const uint16_t g_BKCodeTable[128];
// The BK byte written for each code unit 0..31.
extern const uint8_t g_CtrlToBK[32];

uint16_t BKToUnicode(uint8_t b);
uint8_t UnicodeToBK(uint16_t ch);
