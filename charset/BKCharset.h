// charset/BKCharset.h: the BK computer's 8-bit character set and its two conversions.
#pragma once
#include <cstdint>

// The character of each byte 0x80..0xFF, indexed by byte - 0x80.
extern const uint16_t g_BKCodeTable[128];
// The BK byte written for each code unit 0..31.
extern const uint8_t g_CtrlToBK[32];

// Both conversions as tables, built from the two above when the program starts.
class CBKConversion
{
public:
    CBKConversion();
    uint16_t ToUnicode(uint8_t b) const { return m_ToUnicode[b]; }
    uint8_t ToBK(uint16_t ch) const { return m_ToBK[ch]; }
    const uint8_t* GetToBKTable() const { return m_ToBK; }
    const uint16_t* GetToUnicodeTable() const { return m_ToUnicode; }

private:
    uint16_t m_ToUnicode[256];
    uint8_t m_ToBK[0x10000];   // 0x20 for a character that the set lacks
};
extern const CBKConversion g_BKConversion;

// 0..0x7E as they are, 0x7F as ■ (U+25A0), 0x80..0xFF by g_BKCodeTable.
inline uint16_t BKToUnicode(uint8_t b) { return g_BKConversion.ToUnicode(b); }
// 0x20 for a character that the set lacks; ё is written as е.
inline uint8_t UnicodeToBK(uint16_t ch) { return g_BKConversion.ToBK(ch); }
