// tests/convert/BKBlockPathTest.cpp: the block path of ConvertToEdasp and ConvertToVortex (a
// reader of one byte per character into a BK editor file) against their per-code path on the
// same inputs. The block path copies characters and single spaces between them; blank runs,
// tabs, line ends (and the Vortex look-ahead at them) and the code after each go the per-code
// way. Spans are cut short so that a block boundary falls on every position, and the readers'
// tab widths vary. The bytes written must be the same.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "convert/BlockCodecs.h"
#include "convert/Converters.h"
#include "simd/Kernels.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/Random.h"
#include "support/TempDir.h"

namespace {
struct CReaderKind { const char* szName; int nEncoding; };
const CReaderKind g_Readers[] =
{
    {"Cp1251", ENC_WIN1251}, {"Cp866", ENC_OEM866}, {"Koi8BK", ENC_BK_SET}, {"Koi8r", ENC_KOI8_R},
    {"Utf8", ENC_UTF8},      // no block path: the per-code path on both sides
};
const size_t g_Spans[] = {1, 2, 3, 4, 7, 16, SIZE_MAX};
const int g_ReaderTabs[] = {2, 4, 8};

// Words and what stands between them in a text: one space (the block path's own), two or more,
// tabs, line ends alone and in pairs, a zero byte, controls, and a space at a line's end.
std::string EdaspMix(uint32_t nSeed, size_t nLength)
{
    static const char* const s_Between[] =
    {
        " ", " ", " ", " ", "  ", "   ", "\t", " \t", "\t ", "\r\n", "\n", "\r", "\n\r", " \r\n",
        "\x0b", "\x1a", "\x01", "\x08 ", ". ", ", ", "\xab", "\xbb ", "\xb9",
    };
    static const char* const s_Words[] =
    {
        "\xcf\xf0\xe8\xe2\xe5\xf2", "\xec\xe8\xf0", "BK", "0010", "\xb8\xeb\xea\xe0", "a", "\xdf", "x",
    };
    CRandom random(nSeed);
    std::string str;
    while (str.size() < nLength)
    {
        if (random.Next(12) == 0)
        {
            str.push_back(static_cast<char>(random.Next(256)));
            continue;
        }
        str += s_Words[random.Next(sizeof(s_Words) / sizeof(s_Words[0]))];
        const char* szBetween = s_Between[random.Next(sizeof(s_Between) / sizeof(s_Between[0]))];
        str += szBetween;
        if (random.Next(40) == 0)
            str.push_back('\0');
    }
    return str;
}

struct CWriterKind { const char* szName; ERunFormat nFormat; void (*fnConvert)(CBaseFile*, CBaseFile*); };
const CWriterKind g_Writers[] = {{"Edasp", RUN_EDASP, ConvertToEdasp}, {"Vortex", RUN_VORTEX, ConvertToVortex}};
void PrintTo(const CWriterKind& writer, std::ostream* pOut) { *pOut << writer.szName; }

class BKBlockPathTest : public testing::TestWithParam<CWriterKind>
{
protected:
    std::string Convert(const CReaderKind& r, int nTab, const std::string& strIn, bool bBlocks, size_t nSpan)
    {
        BlockCopySettings() = {bBlocks, nSpan};
        WriteFileBytes(m_Dir / "in", strIn);
        {
            CWinFile reader(m_Dir / "in", r.nEncoding);
            reader.SetTab(nTab);
            CBKFile writer(m_Dir / "out", GetParam().nFormat);
            testing::internal::CaptureStdout();
            GetParam().fnConvert(&reader, &writer);
            testing::internal::GetCapturedStdout();
        }
        BlockCopySettings() = {};
        return ReadFileBytes(m_Dir / "out");
    }

    // At every kernel level this processor has.
    void ExpectSameBytes(const std::string& strIn, const std::string& strWhat)
    {
        const std::string strDefault = GetKernelLevel();
        for (const CReaderKind& r : g_Readers)
            for (const int nTab : g_ReaderTabs)
            {
                const std::string strWant = Convert(r, nTab, strIn, false, SIZE_MAX);
                for (const char* szLevel : {"avx512", "avx2", "none"})
                {
                    if (!SelectKernelLevel(szLevel))
                        continue;
                    for (const size_t nSpan : g_Spans)
                        ASSERT_EQ(Convert(r, nTab, strIn, true, nSpan), strWant)
                            << strWhat << ": " << r.szName << ", tab " << nTab << ", span " << nSpan
                            << ", kernels " << szLevel;
                }
            }
        SelectKernelLevel(strDefault.c_str());
    }

    CTempDir m_Dir;
};
} // namespace

TEST_P(BKBlockPathTest, EveryByteValueBetweenCharactersAndSpaces)
{
    std::string str;
    for (int b = 0; b < 256; ++b)
        str += "x" + std::string(1, static_cast<char>(b)) + " y " + std::string(1, static_cast<char>(b)) + "  ";
    ExpectSameBytes(str, "all byte values");
}

TEST_P(BKBlockPathTest, WordsSpacesTabsAndLineEnds)
{
    for (uint32_t nSeed = 1; nSeed <= 10; ++nSeed)
        ExpectSameBytes(EdaspMix(nSeed, 600), "mixed text " + std::to_string(nSeed));
}

// Lines ending in a word with or without a sentence's end, each next line indented 0..4
// columns: the Vortex look-ahead chooses each line end by the last character the block path
// wrote and by the indentation.
TEST_P(BKBlockPathTest, ParagraphsAfterSentenceEnds)
{
    static const char* const s_Ends[] = {".", "!", "?", ":", ";", ",", "a", "\xe0", "-"};
    CRandom random(3);
    std::string str;
    for (int nLine = 0; nLine < 300; ++nLine)
    {
        str += std::string(random.Next(5), ' ');
        for (uint32_t nWords = 1 + random.Next(6); nWords > 0; --nWords)
            str += std::string("\xf1\xeb\xee\xe2\xee") + (nWords > 1 ? " " : "");
        str += s_Ends[random.Next(sizeof(s_Ends) / sizeof(s_Ends[0]))];
        str += random.Next(4) == 0 ? "\n" : "\r\n";
    }
    ExpectSameBytes(str, "paragraphs");
}

// A space or a pair of spaces that the stream's own buffer (128 KiB) cuts: the block path must
// not take a space whose next byte it has not seen.
TEST_P(BKBlockPathTest, SpacesOnTheStreamBufferBoundary)
{
    const std::string strDefault = GetKernelLevel();
    const std::string strText = EdaspMix(7, 120000).substr(0, 120000);
    for (const std::string strEdge : {" a", "  a", " \t", "a\r\n", " \r\n"})
        for (size_t nShift = 0; nShift < 3; ++nShift)
        {
            std::string str = strText;
            str.resize(128 * 1024 - 1 - nShift, 'w');
            str += strEdge + "z\tq";
            for (const CReaderKind& r : g_Readers)
                for (const char* szLevel : {"avx512", "avx2", "none"})
                {
                    if (!SelectKernelLevel(szLevel))
                        continue;
                    ASSERT_EQ(Convert(r, 4, str, true, SIZE_MAX), Convert(r, 4, str, false, SIZE_MAX))
                        << r.szName << ", edge " << testing::PrintToString(strEdge) << ", shift " << nShift
                        << ", kernels " << szLevel;
                }
        }
    SelectKernelLevel(strDefault.c_str());
}

INSTANTIATE_TEST_SUITE_P(Writers, BKBlockPathTest, testing::ValuesIn(g_Writers),
                         [](const auto& info) { return std::string(info.param.szName); });
