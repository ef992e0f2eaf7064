// tests/charset/CodePageTest.cpp: code pages 866 and 1251 and KOI8-R against the C library's
// converter, every byte and every code unit.
#include <gtest/gtest.h>
#include <iconv.h>

#include "charset/CodePage.h"

namespace {
struct CPageCase
{
    const char* szName;
    const char* szIconvName;
    // The address of the getter, not a page: the page is fetched only when a test calls it.
    const CCodePage& (*fnGet)();
};
const CPageCase g_Pages[] =
{
    {"CP866", "IBM866", &CCodePage::Get866},
    {"CP1251", "CP1251", &CCodePage::Get1251},
    {"KOI8R", "KOI8-R", &CCodePage::GetKoi8r},
};

// One conversion through iconv; false when iconv rejects the input.
bool IconvOne(iconv_t cd, const char* pIn, size_t nIn, std::string& strOut)
{
    char aOut[8];
    // iconv moves the pointers and lowers the counts it is given, so it works on copies. Its input
    // parameter is not const, which is why the cast is needed; the bytes themselves are not
    // changed.
    char* pInCopy = const_cast<char*>(pIn);
    char* pOut = aOut;
    size_t nOut = sizeof(aOut);
    const size_t nResult = iconv(cd, &pInCopy, &nIn, &pOut, &nOut);
    // The call without buffers puts the descriptor back in its initial state. The tests use one
    // descriptor for all their inputs, and a rejected one must not affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // nOut now holds the room left: one UTF-16 unit leaves 6 of 8, so 2 bytes are kept.
    strOut.assign(aOut, sizeof(aOut) - nOut);
    // iconv reports an error as -1 in a size_t. Input left over counts as a rejection too.
    return nResult != static_cast<size_t>(-1) && nIn == 0;
}

class CodePageTest : public testing::TestWithParam<CPageCase> {};

TEST_P(CodePageTest, IsReady) { EXPECT_TRUE(GetParam().fnGet().IsReady()); }

TEST_P(CodePageTest, EveryByteReadsAsIconvHasIt)
{
    const CCodePage& page = GetParam().fnGet();
    // iconv_open takes the target first, then the source. Naming the byte order keeps a byte order
    // mark out of the output, which the size check of 2 below relies on.
    const iconv_t cd = iconv_open("UTF-16LE", GetParam().szIconvName);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b)
    {
        const char ch = static_cast<char>(b);
        std::string strOut;
        uint16_t nExpected = 0xFFFD;   // a byte iconv rejects
        if (IconvOne(cd, &ch, 1, strOut))
        {
            ASSERT_EQ(strOut.size(), 2u) << b;
            // Each char goes through uint8_t first, since a signed char of 0x80 or more would fill
            // the high bits with ones. Byte 0x80 of 866 gives 10 04, which becomes 0x0410.
            nExpected = static_cast<uint16_t>(static_cast<uint8_t>(strOut[0])
                                              | static_cast<uint8_t>(strOut[1]) << 8);
        }
        EXPECT_EQ(page.ToUnicode(static_cast<uint8_t>(b)), nExpected) << "byte " << b;
    }
    iconv_close(cd);
}

// No look-alikes: a unit that iconv cannot write exactly is 0x3F.
TEST_P(CodePageTest, EveryCodeUnitWritesAsIconvHasIt)
{
    const CCodePage& page = GetParam().fnGet();
    const iconv_t cd = iconv_open(GetParam().szIconvName, "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (uint32_t c = 0; c <= 0xFFFF; ++c)
    {
        if (c >= 0xD800 && c <= 0xDFFF)   // iconv waits for a pair's second half
        {
            // Half a pair is no character of its own, so the page must write the same 0x3F as for
            // a character it lacks.
            EXPECT_EQ(page.FromUnicode(static_cast<uint16_t>(c)), 0x3F) << c;
            continue;
        }
        // Low byte first, as UTF-16LE has it: 0x0410 is passed as 10 04.
        const char aIn[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        std::string strOut;
        uint8_t nExpected = 0x3F;
        if (IconvOne(cd, aIn, 2, strOut))
        {
            ASSERT_EQ(strOut.size(), 1u) << c;
            nExpected = static_cast<uint8_t>(strOut[0]);
        }
        EXPECT_EQ(page.FromUnicode(static_cast<uint16_t>(c)), nExpected) << "U+" << std::hex << c;
    }
    iconv_close(cd);
}

// The generator ends each test's name with szName instead of an index. gtest takes no hyphen
// there, hence KOI8R beside iconv's KOI8-R.
INSTANTIATE_TEST_SUITE_P(Pages, CodePageTest, testing::ValuesIn(g_Pages),
                         [](const auto& info) { return std::string(info.param.szName); });

struct CPageByteCase { const char* szWhy; bool b1251; uint8_t nByte; uint16_t ch; };
// Fixed values that do not depend on iconv, so they still hold the pages to account if its tables
// differ from one system to another.
const CPageByteCase g_PageBytes[] =   // {what, 1251 (else 866), byte, code unit}: both ways
{
    {"866 capital A",      false, 0x80, 0x0410},
    {"866 small pe",       false, 0xAF, 0x043F},
    {"866 small er",       false, 0xE0, 0x0440},
    {"866 small yo",       false, 0xF1, 0x0451},
    {"866 numero",         false, 0xFC, 0x2116},
    {"866 box corner",     false, 0xDA, 0x250C},
    {"1251 capital A",     true,  0xC0, 0x0410},
    {"1251 small ya",      true,  0xFF, 0x044F},
    {"1251 small yo",      true,  0xB8, 0x0451},
    {"1251 euro",          true,  0x88, 0x20AC},
    {"1251 em dash",       true,  0x97, 0x2014},
    {"1251 numero",        true,  0xB9, 0x2116},
};

TEST(CodePage, KnownBytesBothWays)
{
    for (const CPageByteCase& c : g_PageBytes)
    {
        const CCodePage& page = c.b1251 ? CCodePage::Get1251() : CCodePage::Get866();
        EXPECT_EQ(page.ToUnicode(c.nByte), c.ch) << c.szWhy;
        EXPECT_EQ(page.FromUnicode(c.ch), c.nByte) << c.szWhy;
    }
}

TEST(CodePage, UndefinedByteOf1251ReadsAsReplacementAndIsNeverWritten)
{
    // Reading 0x98 gives U+FFFD, but writing U+FFFD gives 0x3F, so this byte does not survive a
    // round trip.
    EXPECT_EQ(CCodePage::Get1251().ToUnicode(0x98), 0xFFFD);
    EXPECT_EQ(CCodePage::Get1251().FromUnicode(0xFFFD), 0x3F);
}

TEST(CodePage, NoBestFitForLookAlikes)
{
    EXPECT_EQ(CCodePage::Get866().FromUnicode(0x00AB), 0x3F);   // « lacks a cell in 866
    EXPECT_EQ(CCodePage::Get866().FromUnicode(0x2014), 0x3F);   // — too
    EXPECT_EQ(CCodePage::Get1251().FromUnicode(0x00E9), 0x3F);  // é is not e
    EXPECT_EQ(CCodePage::Get1251().FromUnicode(0x4E2D), 0x3F);
}

} // namespace
