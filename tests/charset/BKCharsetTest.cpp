// tests/charset/BKCharsetTest.cpp: the BK character set, every byte and code both ways.
#include <gtest/gtest.h>

#include "charset/BKCharset.h"

TEST(BKCharset, EveryTextByteSurvivesARoundTrip)   // a small domain: test all of it
{
    // Starts at 0x20 because the codes below it do not come back as themselves: byte 0x0D reads as
    // code 13, which is written as byte 0, and byte 0 reads as code 0, which is written as 0x0A.
    for (int b = 0x20; b <= 0xFF; ++b)
    {
        // These bytes read as spaces and so return as 0x20; the next test holds them to that.
        if (b >= 0x80 && b < 0xA0)
            continue;
        EXPECT_EQ(UnicodeToBK(BKToUnicode(static_cast<uint8_t>(b))), b) << b;
    }
}

TEST(BKCharset, UnusedBytesReadAsSpaces)
{
    for (int b = 0x80; b <= 0x9F; ++b)
    {
        EXPECT_EQ(BKToUnicode(static_cast<uint8_t>(b)), 0x20) << b;
        EXPECT_EQ(UnicodeToBK(BKToUnicode(static_cast<uint8_t>(b))), 0x20) << b;
    }
}

TEST(BKCharset, TableHoldsNoCharacterTwiceAndNoYo)
{
    // The table is indexed by byte minus 0x80, so index 0x20 is byte 0xA0. The 32 cells before it
    // belong to the unused bytes and are left out.
    for (int i = 0x20; i < 0x80; ++i)
    {
        EXPECT_NE(g_BKCodeTable[i], 0x0401);
        EXPECT_NE(g_BKCodeTable[i], 0x0451);
        // The black square is byte 0x7F, below the table; a cell here would give one character two
        // bytes.
        EXPECT_NE(g_BKCodeTable[i], 0x25A0);
        EXPECT_GT(g_BKCodeTable[i], 0x7F) << i;   // a short row would leave zeros
        for (int j = i + 1; j < 0x80; ++j)
            EXPECT_NE(g_BKCodeTable[i], g_BKCodeTable[j]) << i << " " << j;
    }
}

struct CBKCase { uint16_t nCode; uint8_t nByte; const char* szWhy; };
const CBKCase g_WriteCases[] =   // {code unit, BK byte written, what it checks}
{
    {0x0000, 0x0A, "code 0 is a line feed"},
    {0x000D, 0x00, "carriage return is the byte 0"},
    {0x0009, 0x09, "tab kept"},
    {0x000A, 0x0A, "line feed kept"},
    {0x0003, 0xA2, "code 3 is the heart"},
    {0x001A, 0xBE, "code 26 is the right arrow"},
    {0x0451, 0xC5, "small yo is written as small ye"},
    {0x0401, 0x20, "capital yo has no counterpart"},
    {0x007F, 0x20, "DEL has no counterpart"},
    {0x00E9, 0x20, "e acute has no counterpart"},
    {0x2014, 0x20, "em dash has no counterpart"},
    {0x25A0, 0x7F, "black square is 0x7F"},
    {0x00B6, 0xA0, "pilcrow"},
    {0x2593, 0xBF, "dark shade"},
    {0x042A, 0xFF, "capital hard sign"},
    {0xFFFF, 0x20, "the last code unit"},
};

TEST(BKCharset, WritesExpectedBytes)
{
    for (const CBKCase& c : g_WriteCases)
        EXPECT_EQ(UnicodeToBK(c.nCode), c.nByte) << c.szWhy;
}

TEST(BKCharset, ControlTableMatchesGlyphs)
{
    // Indexed by code unit, not by byte: expected[13] is 0x00 and expected[26] is 0xBE, as in
    // g_WriteCases.
    const uint8_t expected[32] = {0x0A, 0x7F, 0x7F, 0xA2, 0xB8, 0xB4, 0xA9, 0x2E,
                                  0x7F, 0x09, 0x0A, 0x2B, 0x2B, 0x00, 0x7F, 0x24,
                                  0xBE, 0xB1, 0xB3, 0x21, 0xA0, 0x24, 0x5F, 0xB3,
                                  0xB3, 0xAD, 0xBE, 0xB1, 0x5F, 0xB5, 0xB3, 0xAD};
    for (uint16_t c = 0; c < 32; ++c)
        EXPECT_EQ(UnicodeToBK(c), expected[c]) << c;
}

TEST(BKCharset, EveryCodeUnitMapsToTheFirstByteOfItsCharacter)
{
    // The counter is wider than a code unit, as a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t c = 0x80; c <= 0xFFFF; ++c)
    {
        // Small yo is looked up as small ye, so 0x0451 expects 0xC5.
        const uint16_t ch = static_cast<uint16_t>(c == 0x0451 ? 0x0435 : c);
        uint8_t expected = 0x20;
        if (ch == 0x25A0)
            expected = 0x7F;
        else
            for (int b = 0xA0; b <= 0xFF; ++b)
                if (g_BKCodeTable[b - 0x80] == ch) { expected = static_cast<uint8_t>(b); break; }
        // ASSERT ends the test at the first mismatch, where EXPECT could report thousands.
        ASSERT_EQ(UnicodeToBK(static_cast<uint16_t>(c)), expected) << std::hex << c;
    }
}

TEST(BKCharset, LowBytesReadAsThemselves)
{
    for (int b = 0; b < 0x7F; ++b)
        EXPECT_EQ(BKToUnicode(static_cast<uint8_t>(b)), b);
    EXPECT_EQ(BKToUnicode(0x7F), 0x25A0);
}
